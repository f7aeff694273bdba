// upda-pack: makes firmware upgrade files (.upda) from plain images, and checks them.
//
//   upda-pack [--pad] MODEL IMAGE OUT.upda
//   upda-pack --unpack FILE.upda OUT.bin

#include "upgradefile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

using lumaro::UpgradeFile;

namespace {

// pack() fills the last block with this byte under --pad and reports how many bytes it added.
constexpr char kPadByte = char(0xFF);   // erased flash

// Looks strings up in the context "UpdaPack", the same context the QT_TRANSLATE_NOOP markers name,
// so the marked strings are found at run time.
QString text(const char *source)
{
    return QCoreApplication::translate("UpdaPack", source);
}

// Returns 1 so that callers can return its result straight out of main() as the exit status.
int fail(const QString &message)
{
    std::fprintf(stderr, "upda-pack: %s\n", qPrintable(message));
    return 1;
}

// Success reports go to standard output, apart from the errors on standard error.
void say(const QString &message)
{
    std::fprintf(stdout, "%s\n", qPrintable(message));
}

// Decimal or 0x hexadecimal, 0..255.
bool parseModel(const QString &value, uint8_t *model)
{
    // A "0x" prefix in either case selects base 16 for the rest. For example, "0x80" and "128"
    // both give 128, while "256" and "0x100" fail the range check; on refusal *model is left
    // unchanged.
    bool ok = false;
    const uint v = value.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? value.mid(2).toUInt(&ok, 16)
                                                                               : value.toUInt(&ok, 10);
    if (!ok || v > 0xFF)
        return false;
    *model = uint8_t(v);
    return true;
}

// QSaveFile writes to a temporary file and replaces `path` only at commit(), so a failed or short
// write leaves any existing file there untouched.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

QString hex(uint value, int digits)
{
    // Only the digits are upper-cased, because the prefix is added afterwards: hex(0x79, 2) gives
    // "0x79" and hex(0xA, 4) gives "0x000A".
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// args holds MODEL, IMAGE and OUT.upda. Every check that can fail runs before the output is
// written, and each failure returns 1.
int pack(const QStringList &args, bool pad)
{
    uint8_t model = 0;
    if (!parseModel(args[0], &model))
        return fail(text(QT_TRANSLATE_NOOP("UpdaPack", "MODEL must be a number from 0 to 255 (decimal, or hexadecimal with 0x): %1"))
                        .arg(args[0]));
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly))
        return fail(text(QT_TRANSLATE_NOOP("UpdaPack", "cannot read %1: %2")).arg(args[1], in.errorString()));
    // The size is checked before reading, so an input that is too large is refused without being
    // loaded.
    if (in.size() > UpgradeFile::kMaxImageBytes)
        return fail(text(QT_TRANSLATE_NOOP("UpdaPack", "%1 has %2 bytes; an image holds at most %3")).arg(args[1]).arg(in.size())
                        .arg(UpgradeFile::kMaxImageBytes));
    QByteArray image = in.readAll();
    // A read that returns fewer bytes than the file's size counts as unreadable.
    if (image.size() != in.size())
        return fail(text(QT_TRANSLATE_NOOP("UpdaPack", "cannot read %1: %2")).arg(args[1], in.errorString()));
    if (image.isEmpty())
        return fail(text(QT_TRANSLATE_NOOP("UpdaPack", "%1 is empty")).arg(args[1]));
    // For example, a 100-byte image leaves rest 4; --pad then adds 28 bytes of 0xFF, giving 128
    // bytes in 4 blocks.
    const qsizetype rest = image.size() % UpgradeFile::kBlockBytes;
    if (rest != 0) {
        if (!pad)
            return fail(text(QT_TRANSLATE_NOOP("UpdaPack", "%1 has %2 bytes, not a multiple of %3; use --pad to fill the "
                                                           "last block with 0xFF"))
                            .arg(args[1]).arg(image.size()).arg(UpgradeFile::kBlockBytes));
        image.append(UpgradeFile::kBlockBytes - rest, kPadByte);
        if (image.size() > UpgradeFile::kMaxImageBytes)
            return fail(text(QT_TRANSLATE_NOOP("UpdaPack", "%1 has %2 bytes; an image holds at most %3")).arg(args[1])
                            .arg(image.size()).arg(UpgradeFile::kMaxImageBytes));
    }
    // load() refuses names without this extension, so a file with any other name could not be
    // used.
    if (!UpgradeFile::hasUpgradeExtension(args[2]))
        return fail(text(QT_TRANSLATE_NOOP("UpdaPack", "the upgrade file's name must end in .upda: %1")).arg(args[2]));

    // make() cannot return an empty array here, because the image was checked above to be
    // non-empty, a whole number of blocks and within the limit.
    const QByteArray file = UpgradeFile::make(model, image);
    QString error;
    if (!writeFile(args[2], file, &error))
        return fail(text(QT_TRANSLATE_NOOP("UpdaPack", "cannot write %1: %2")).arg(args[2], error));
    // The written bytes are read back through fromBytes(), which unscrambles them and computes the
    // image size, block count and CRC that the summary reports.
    const UpgradeFile check = UpgradeFile::fromBytes(file, model);
    say(text(QT_TRANSLATE_NOOP("UpdaPack", "%1: model %2, image %3 bytes (%4 blocks%5), CRC %6"))
            .arg(args[2], hex(model, 2))
            .arg(check.imageSize())
            .arg(check.blockCount())
            .arg(rest != 0 ? text(QT_TRANSLATE_NOOP("UpdaPack", ", %1 bytes of 0xFF added")).arg(UpgradeFile::kBlockBytes - rest)
                           : QString())
            .arg(hex(check.checksum(), 4)));
    return 0;
}

int unpack(const QStringList &args)
{
    // kAnyModel accepts every model byte, so WrongModel cannot occur here and has no detail text
    // below.
    const UpgradeFile file = UpgradeFile::load(args[0], UpgradeFile::kAnyModel);
    if (!file.isValid()) {
        const char *why = "";
        switch (file.error()) {
        case UpgradeFile::Error::WrongExtension: why = QT_TRANSLATE_NOOP("UpdaPack", "the name does not end in .upda"); break;
        case UpgradeFile::Error::NoImage: why = QT_TRANSLATE_NOOP("UpdaPack", "no image after the four header bytes"); break;
        case UpgradeFile::Error::Unreadable: why = QT_TRANSLATE_NOOP("UpdaPack", "the file cannot be read"); break;
        case UpgradeFile::Error::TooLarge: why = QT_TRANSLATE_NOOP("UpdaPack", "the image is too large"); break;
        case UpgradeFile::Error::BadSize: why = QT_TRANSLATE_NOOP("UpdaPack", "the image is not a multiple of 32 bytes"); break;
        case UpgradeFile::Error::BadChecksum: why = QT_TRANSLATE_NOOP("UpdaPack", "the checksum does not match the image"); break;
        case UpgradeFile::Error::WrongModel:
        case UpgradeFile::Error::None: break;
        }
        // The message shared by several refusals is followed, in parentheses, by the check that
        // actually failed.
        return fail(QStringLiteral("%1: %2 (%3)").arg(args[0], file.errorText(), text(why)));
    }
    QString error;
    // The plain, unscrambled image is written, so packing and then unpacking gives back the
    // original image plus any padding.
    if (!writeFile(args[1], file.image(), &error))
        return fail(text(QT_TRANSLATE_NOOP("UpdaPack", "cannot write %1: %2")).arg(args[1], error));
    say(text(QT_TRANSLATE_NOOP("UpdaPack", "%1: model %2, image %3 bytes (%4 blocks), CRC %5; image written to %6"))
            .arg(args[0], hex(file.model(), 2))
            .arg(file.imageSize())
            .arg(file.blockCount())
            .arg(hex(file.checksum(), 4), args[1]));
    return 0;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("upda-pack"));

    QCommandLineParser parser;
    parser.setApplicationDescription(text(QT_TRANSLATE_NOOP(
        "UpdaPack",
        "Makes a firmware upgrade file (.upda) for the gateway model MODEL from the plain image IMAGE, "
        "or, with --unpack, checks an upgrade file and writes its plain image.\n\n"
        "MODEL is the model byte, decimal or hexadecimal with 0x: 120 (0x78) ARVO-LN-B, 121 (0x79) "
        "ARVO-LN-BA, 128 (0x80) ARVO-LN-A. The image must be a whole number of 32-byte blocks; "
        "--pad fills the last block with 0xFF instead of refusing the image.\n\n"
        "gateway-sim reads the new firmware version from the image: an image that begins with the "
        "text VER= and one to three digits (1..255), such as VER=17, gives the gateway that version "
        "after the upgrade; any other image counts the gateway's version up by one.")));
    parser.addHelpOption();
    QCommandLineOption padOption(QStringLiteral("pad"),
                                 text(QT_TRANSLATE_NOOP("UpdaPack", "Fill the last block of the image with 0xFF.")));
    QCommandLineOption unpackOption(QStringLiteral("unpack"),
                                    text(QT_TRANSLATE_NOOP("UpdaPack", "Check FILE.upda and write its plain image to OUT.bin.")));
    parser.addOption(padOption);
    parser.addOption(unpackOption);
    parser.addPositionalArgument(QStringLiteral("MODEL"), text(QT_TRANSLATE_NOOP("UpdaPack", "Model byte (or FILE.upda with --unpack).")));
    parser.addPositionalArgument(QStringLiteral("IMAGE"), text(QT_TRANSLATE_NOOP("UpdaPack", "Plain image (or OUT.bin with --unpack).")));
    parser.addPositionalArgument(QStringLiteral("OUT.upda"), text(QT_TRANSLATE_NOOP("UpdaPack", "Upgrade file to write.")));
    // process() ends the program itself on --help or on an unknown option.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // The help lists three positional arguments, but --unpack uses only the first two, as
    // FILE.upda and OUT.bin.
    if (parser.isSet(unpackOption)) {
        if (parser.isSet(padOption))
            return fail(text(QT_TRANSLATE_NOOP("UpdaPack", "--pad makes no sense with --unpack")));
        if (args.size() != 2)
            return fail(text(QT_TRANSLATE_NOOP("UpdaPack", "usage: upda-pack --unpack FILE.upda OUT.bin")));
        return unpack(args);
    }
    if (args.size() != 3)
        return fail(text(QT_TRANSLATE_NOOP("UpdaPack", "usage: upda-pack [--pad] MODEL IMAGE OUT.upda")));
    return pack(args, parser.isSet(padOption));
}
