/*
 * Checks that ProfileFile edits INI-style bytes in place and changes only the bytes it must. It
 * also checks that the edited text parses to the same data as the same edit made on a CCfgData
 * copy. In edits(), each row of edits_data builds a ProfileFile from the bytes, applies one Edit
 * through the ProfileFile overload of apply, and compares the whole text byte for byte.
 * editsReadBackAsTheCopyWould runs a grid of sections, keys and edit kinds over unusual files. It
 * compares the re-parsed result with a CCfgData edited through the other apply overload. Both
 * overloads switch on the same Edit value, so one row means the same edit on both sides.
 */
#include "ccfgdata.h"
#include "profilefile.h"

#include <QTest>

using lumaro::CCfgData;
using lumaro::ProfileFile;

namespace {

// The three edits both apply overloads understand; it travels through QTest data columns, which is
// why it is registered as a metatype below.
enum class Edit { Set, RemoveKey, RemoveSection };

// A file read directly: its last line counts even without a line end.
CCfgData readDirectly(const QByteArray &text)
{
    CCfgData data;
    // The appended CRLF ends the last line, so loadBytes counts that line even when the text
    // itself has no final line end.
    data.loadBytes(text + "\r\n");
    return data;
}

// Passes on ProfileFile's own report of whether the text changed; edits() checks that report
// against the byte comparison, but only for the two removals.
bool apply(ProfileFile &file, Edit edit, const QByteArray &section, const QByteArray &key,
           const QByteArray &value)
{
    switch (edit) {
    case Edit::Set: return file.setValue(section, key, value);
    case Edit::RemoveKey: return file.removeKey(section, key);
    case Edit::RemoveSection: return file.removeSection(section);
    }
    // Reached only for a value outside the three enumerators, since every case returns.
    return false;
}

// The CCfgData counterpart has no result to pass on. It builds the expected data that the
// ProfileFile edit is judged against.
void apply(CCfgData &data, Edit edit, const QByteArray &section, const QByteArray &key,
           const QByteArray &value)
{
    switch (edit) {
    case Edit::Set: data.set(section, key, value); break;
    case Edit::RemoveKey: data.deleteKey(section, key); break;
    case Edit::RemoveSection: data.deleteSection(section); break;
    }
}

}  // namespace

// Without this, Edit could not be used with QTest::addColumn or QFETCH.
Q_DECLARE_METATYPE(Edit)

class TestProfileFile : public QObject
{
    Q_OBJECT

private slots:
    void edits_data();
    void edits();
    void editsReadBackAsTheCopyWould_data();
    void editsReadBackAsTheCopyWould();
};

// Each row: the file, one edit, and the file after it, byte for byte.
void TestProfileFile::edits_data()
{
    // The value column is ignored by both removals, and the key column is also ignored by
    // RemoveSection.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("after");

    // Shared input with a leading comment, an indented key with extra spaces and a trailing
    // comment, a blank line, and a comment before [T]; several rows expect one spot changed or
    // nothing at all.
    const QByteArray settings = "; settings\r\n[S]\r\n  LANGUAGE =  0   ; 1 = Chinese\r\nA=1\r\n\r\n; next\r\n[T]\r\nB=2\r\n";
    QTest::newRow("value replaced in place, spacing and comment kept")
        << settings << Edit::Set << QByteArray("S") << QByteArray("LANGUAGE") << QByteArray("1")
        << QByteArray("; settings\r\n[S]\r\n  LANGUAGE =  1   ; 1 = Chinese\r\nA=1\r\n\r\n; next\r\n[T]\r\nB=2\r\n");
    // C=3 lands right after A=1, the last key of [S], so the blank line and "; next" stay with
    // [T].
    QTest::newRow("new key after the section's last key, before the comment of the next")
        << settings << Edit::Set << QByteArray("S") << QByteArray("C") << QByteArray("3")
        << QByteArray("; settings\r\n[S]\r\n  LANGUAGE =  0   ; 1 = Chinese\r\nA=1\r\nC=3\r\n\r\n; next\r\n[T]\r\nB=2\r\n");
    // A section that does not exist is appended after everything, with the key under it.
    QTest::newRow("new section at the end")
        << settings << Edit::Set << QByteArray("U") << QByteArray("K") << QByteArray("v")
        << settings + "[U]\r\nK=v\r\n";
    // Setting B to the value 2 it already has must leave every byte as it was.
    QTest::newRow("same value: nothing changes")
        << settings << Edit::Set << QByteArray("T") << QByteArray("B") << QByteArray("2") << settings;
    // Any write gives an unterminated last line its line end, whether the new text goes after it
    // or replaces its value.
    QTest::newRow("last line without line end: other key added after it")
        << QByteArray("[S]\r\nA=1") << Edit::Set << QByteArray("S") << QByteArray("B") << QByteArray("2")
        << QByteArray("[S]\r\nA=1\r\nB=2\r\n");
    QTest::newRow("last line without line end: its key changed")
        << QByteArray("[S]\r\nA=1") << Edit::Set << QByteArray("S") << QByteArray("A") << QByteArray("2")
        << QByteArray("[S]\r\nA=2\r\n");
    QTest::newRow("last line without line end: new section")
        << QByteArray("[S]\r\nA=1") << Edit::Set << QByteArray("T") << QByteArray("A") << QByteArray("2")
        << QByteArray("[S]\r\nA=1\r\n[T]\r\nA=2\r\n");
    // Here the expected text ends in two CRLFs instead of one, with the comment's last byte left
    // as it was.
    QTest::newRow("last line ends in a GBK lead byte: one line end more")
        << QByteArray("[S]\r\nA=1 ;\x81") << Edit::Set << QByteArray("S") << QByteArray("A") << QByteArray("2")
        << QByteArray("[S]\r\nA=2 ;\x81\r\n\r\n");
    // The new line follows the file's LF line ends instead of the CRLF used elsewhere.
    QTest::newRow("LF file stays LF")
        << QByteArray("[S]\nA=1\n") << Edit::Set << QByteArray("S") << QByteArray("B") << QByteArray("2")
        << QByteArray("[S]\nA=1\nB=2\n");
    // With no bytes to copy the style from, the header and key are written with CRLF.
    QTest::newRow("empty file") << QByteArray() << Edit::Set << QByteArray("S") << QByteArray("A")
                                << QByteArray("1") << QByteArray("[S]\r\nA=1\r\n");
    // Only what follows the last = is the value: setting K to c turns a=b into a=c.
    QTest::newRow("K=a=b: the value after the last =")
        << QByteArray("[S]\r\nK=a=b\r\n") << Edit::Set << QByteArray("S") << QByteArray("K") << QByteArray("c")
        << QByteArray("[S]\r\nK=a=c\r\n");
    // A key line without = is treated as the key and gains =1.
    QTest::newRow("FLAG without =") << QByteArray("[S]\r\nFLAG\r\n") << Edit::Set << QByteArray("S")
                                    << QByteArray("FLAG") << QByteArray("1") << QByteArray("[S]\r\nFLAG=1\r\n");
    // The empty value before " ;c" is filled, and the space and comment stay behind it.
    QTest::newRow("K= empty value") << QByteArray("[S]\r\nK= ;c\r\n") << Edit::Set << QByteArray("S")
                                    << QByteArray("K") << QByteArray("5") << QByteArray("[S]\r\nK=5 ;c\r\n");
    // Only the last K line changes; the earlier K=1 is left as it was.
    QTest::newRow("repeated key: the last one counts")
        << QByteArray("[S]\r\nK=1\r\nK=2\r\n") << Edit::Set << QByteArray("S") << QByteArray("K") << QByteArray("3")
        << QByteArray("[S]\r\nK=1\r\nK=3\r\n");
    // The key goes into the second [S] block, after L=1, not into the first.
    QTest::newRow("repeated section: the last one counts")
        << QByteArray("[S]\r\nK=1\r\n[T]\r\n[S]\r\nL=1\r\n") << Edit::Set << QByteArray("S") << QByteArray("K")
        << QByteArray("2") << QByteArray("[S]\r\nK=1\r\n[T]\r\n[S]\r\nL=1\r\nK=2\r\n");
    // The byte order mark stays at the front and does not hide the first header.
    QTest::newRow("byte order mark kept, first section found")
        << QByteArray("\xEF\xBB\xBF[S]\r\nK=1\r\n") << Edit::Set << QByteArray("S") << QByteArray("K")
        << QByteArray("2") << QByteArray("\xEF\xBB\xBF[S]\r\nK=2\r\n");
    // Editing L must leave K's two-byte value exactly as it was.
    QTest::newRow("GBK <81 5D> in a value") << QByteArray("[S]\r\nK=\x81\x5d\r\nL=1\r\n") << Edit::Set
                                            << QByteArray("S") << QByteArray("L") << QByteArray("2")
                                            << QByteArray("[S]\r\nK=\x81\x5d\r\nL=2\r\n");

    // The whole LANGUAGE line goes, including its own comment; the other comment lines stay.
    QTest::newRow("key removed, comments kept")
        << settings << Edit::RemoveKey << QByteArray("S") << QByteArray("LANGUAGE") << QByteArray()
        << QByteArray("; settings\r\n[S]\r\nA=1\r\n\r\n; next\r\n[T]\r\nB=2\r\n");
    // Both K lines are removed, and A=0 between them stays.
    QTest::newRow("every line of a repeated key removed")
        << QByteArray("[S]\r\nK=1\r\nA=0\r\nK=2\r\n") << Edit::RemoveKey << QByteArray("S") << QByteArray("K")
        << QByteArray() << QByteArray("[S]\r\nA=0\r\n");
    // When the key shares a line with its header, the header and the comment ";c" stay on that
    // line.
    QTest::newRow("key on its header's line") << QByteArray("[S]K=1 ;c\r\nA=0\r\n") << Edit::RemoveKey
                                              << QByteArray("S") << QByteArray("K") << QByteArray()
                                              << QByteArray("[S];c\r\nA=0\r\n");
    // The text is unchanged, so edits() also expects removeKey to return false.
    QTest::newRow("missing key: nothing changes") << settings << Edit::RemoveKey << QByteArray("T")
                                                  << QByteArray("A") << QByteArray() << settings;
    // [S] and its keys go, but the blank line and "; next" in front of [T] are kept.
    QTest::newRow("section removed, the next one's comment kept")
        << settings << Edit::RemoveSection << QByteArray("S") << QByteArray() << QByteArray()
        << QByteArray("; settings\r\n\r\n; next\r\n[T]\r\nB=2\r\n");
    // Both [S] blocks are removed, including the last one, which has no final line end.
    QTest::newRow("every header of a repeated section removed")
        << QByteArray("[S]\r\nK=1\r\n[T]\r\nB=2\r\n[S]\r\nL=1") << Edit::RemoveSection << QByteArray("S")
        << QByteArray() << QByteArray() << QByteArray("[T]\r\nB=2\r\n");
    // From the shared header line, only [S] and the keys under it go; [T] keeps its own line, now
    // ended with CRLF.
    QTest::newRow("[T][S] keeps [T]") << QByteArray("[T][S]K=1\r\nL=2\r\n[U]\r\n") << Edit::RemoveSection
                                      << QByteArray("S") << QByteArray() << QByteArray()
                                      << QByteArray("[T]\r\n[U]\r\n");
}

void TestProfileFile::edits()
{
    QFETCH(QByteArray, file);
    QFETCH(Edit, edit);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, after);

    ProfileFile text(file);
    const bool changed = apply(text, edit, section, key, value);
    QCOMPARE(text.text(), after);
    // Set rows do not check the return value; removal rows expect true exactly when the bytes
    // differ.
    if (edit != Edit::Set)
        QCOMPARE(changed, file != after);
}

// Whatever the file looks like, an edit changes what is read from it exactly as the same edit
// changes a copy read from it: the one key, and nothing else.
void TestProfileFile::editsReadBackAsTheCopyWould_data()
{
    // Only the file varies per row; the edits come from the loops in the test.
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("comments, spacing, K=a=b, FLAG, repeats, [U][S], no last line end")
        << QByteArray("; c\r\n[S]\r\n  A = 1 ;x\r\nB=2=3\r\nFLAG\r\n[T]K=1\r\n[S]\r\nC=1\r\nC=2\r\n[U][S]\r\nD=4");
    QTest::newRow("byte order mark, LF and CR, GBK <81 5D>")
        << QByteArray("\xEF\xBB\xBF[S]\nA=\x81\x5d\nB=1\rC=2");
    // Covers a key that appears before any header, and a line carrying two headers.
    QTest::newRow("key before any section, [S][T]")
        << QByteArray("A=1\r\n[S]\r\nB=1\r\n[S][T]\r\nX=1\r\n");
    // Covers malformed headers and a line with an empty key.
    QTest::newRow("[S without ], [ ], =3") << QByteArray("[T]\r\n[S\r\nA=1\r\n[ ]\r\nB=2\r\n=3\r\n");
    QTest::newRow("GBK lead byte before CR") << QByteArray("[S]\r\nA=\x81\rB\r\nC=1\r\n");
    QTest::newRow("LF file ending in a GBK lead byte in a comment") << QByteArray("[S]\nA=1\n;\x81");
    QTest::newRow("empty") << QByteArray();
}

void TestProfileFile::editsReadBackAsTheCopyWould()
{
    QFETCH(QByteArray, file);
    // Parsed once and copied for every edit, so each combination starts from the same data.
    const CCfgData before = readDirectly(file);
    // 4 sections × 8 keys × 3 edits gives 96 combinations per row; the name NEW appears in no
    // file, so it exercises adding.
    for (const QByteArray section : {"S", "T", "U", "NEW"}) {
        for (const QByteArray key : {"A", "B", "C", "D", "K", "X", "FLAG", "NEW"}) {
            for (Edit edit : {Edit::Set, Edit::RemoveKey, Edit::RemoveSection}) {
                // A fresh ProfileFile each time, so edits never pile up across combinations.
                ProfileFile text(file);
                apply(text, edit, section, key, "v");
                CCfgData expected = before;
                apply(expected, edit, section, key, "v");
                // The failure message names the section, key and numeric edit kind, and shows the
                // edited text.
                const QByteArray what = section + '/' + key + " edit " + QByteArray::number(int(edit)) + ":\n"
                    + text.text();
                // Whole-data equality, so any stray change to another key or section fails too.
                QVERIFY2(readDirectly(text.text()) == expected, what.constData());
                // The copies, which drop a last line without a line end, read an edited key too.
                if (edit == Edit::Set) {
                    // Loaded without the extra line end that readDirectly adds.
                    CCfgData copy;
                    copy.loadBytes(text.text());
                    // find is tested before its result is dereferenced.
                    QVERIFY2(copy.find(section, key) && *copy.find(section, key) == "v", what.constData());
                }
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
