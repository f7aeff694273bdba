// The gear items that the dimming window and the property pages use, through frames on the
// simulated line and in virtual time: a fade seen by the status poll, the percentage item, the
// variables, scenes and groups written and read back in both numberings.
#include "frame.h"
#include "simline.h"

#include <QTest>

using namespace lumaro;
using namespace lumaro::sim;

namespace {
// Gateway 1 with an LED gear at short address 5 (minimum 85, fade rate 7, no fade).
SimLine fixture()
{
    SimLine line;
    SimGateway gw(1);
    gw.addGear(5).setActualLevel(150);
    line.addGateway(gw);
    return line;
}

// Sends a request given in hex (checksum appended) and gives the answer in hex without its
// checksum, so that rows read as the frames do.
QByteArray ask(SimLine &line, const QByteArray &hex)
{
    const QByteArray answer = line.handleRequest(Frame::withChecksum(QByteArray::fromHex(hex)).bytes());
    return answer.isEmpty() ? QByteArray() : answer.chopped(2).toHex();
}

SimGear &gear(SimLine &line)
{
    return *line.gateway(1)->gear(5);
}

QByteArray hex(const char *s)
{
    return QByteArray::fromHex(s).toHex();
}
}  // namespace

// A level and status read after a given time: status byte, actual level.
struct Sample {
    int atMs;
    int status;
    int level;
};
Q_DECLARE_METATYPE(QList<Sample>)

class TestSimGearItems : public QObject
{
    Q_OBJECT
private slots:
    void fadeSeenByTheStatusPoll_data();
    void fadeSeenByTheStatusPoll();
    void percentage_data();
    void percentage();
    void variablesBothNumberings();
    void scenesBothNumberings();
    void groupMembership();
    void refusedWritesChangeNothing_data();
    void refusedWritesChangeNothing();
};

void TestSimGearItems::fadeSeenByTheStatusPoll_data()
{
    QTest::addColumn<int>("fadeTime");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<Sample>>("samples");
    // Status 0x14: lamp on and fade running; 0x04: lamp on, fade over.
    QTest::newRow("fade time 4 (2 s), 150 to 250")
        << 4 << 150 << 250 << QList<Sample>{{0, 0x14, 150}, {500, 0x14, 175}, {1000, 0x14, 200}, {1999, 0x14, 250}, {2000, 0x04, 250}};
    QTest::newRow("fade time 1 (0.7 s), 250 down to 100")
        << 1 << 250 << 100 << QList<Sample>{{0, 0x14, 250}, {354, 0x14, 175}, {707, 0x04, 100}};
    QTest::newRow("from off: ignites at the minimum and fades up")
        << 4 << 0 << 185 << QList<Sample>{{0, 0x14, 85}, {1000, 0x14, 135}, {2000, 0x04, 185}};
    QTest::newRow("to off: down to the minimum, then off")
        << 4 << 185 << 0 << QList<Sample>{{1000, 0x14, 135}, {1999, 0x14, 85}, {2000, 0x00, 0}};
    // With fade time 0 every variable holds its reset value: status bit 5 (reset state) too.
    QTest::newRow("fade time 0: at once") << 0 << 150 << 250 << QList<Sample>{{0, 0x24, 250}};
}

void TestSimGearItems::fadeSeenByTheStatusPoll()
{
    QFETCH(int, fadeTime);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<Sample>, samples);
    SimLine line = fixture();
    gear(line).setActualLevel(uint8_t(from));
    // Fade time through its variable item, the level through direct arc power.
    const QByteArray setFadeTime = "01 46 05 36 00" + QByteArray::number(fadeTime, 16).rightJustified(2, '0');
    QCOMPARE(ask(line, setFadeTime), hex(setFadeTime));
    QCOMPARE(gear(line).fadeTime(), fadeTime);
    ask(line, "01 46 05 2C 00" + QByteArray::number(to, 16).rightJustified(2, '0'));
    int now = 0;
    for (const Sample &s : samples) {
        line.advance(s.atMs - now);
        now = s.atMs;
        const QByteArray answer = ask(line, "01 43 05 4A 00 02");
        QCOMPARE(answer.left(6), hex("01 43 04"));
        QCOMPARE(answer.mid(8, 2).toInt(nullptr, 16), s.status);
        QCOMPARE(answer.mid(12, 2).toInt(nullptr, 16), s.level);
    }
}

void TestSimGearItems::percentage_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("readBack");
    QTest::newRow("25 % is 203") << 25 << 203 << 25;
    QTest::newRow("0 % switches off") << 0 << 0 << 0;
    QTest::newRow("1 % is 85") << 1 << 85 << 1;
    QTest::newRow("100 % is 254") << 100 << 254 << 100;
    // 47 % and 48 % share level 227: the lower percentage reads back.
    QTest::newRow("48 % reads back 47") << 48 << 227 << 47;
}

void TestSimGearItems::percentage()
{
    QFETCH(int, percent);
    QFETCH(int, level);
    QFETCH(int, readBack);
    SimLine line = fixture();
    const QByteArray value = QByteArray::number(percent, 16).rightJustified(4, '0');
    QCOMPARE(ask(line, "01 46 05 3A" + value), hex("01 46 05 3A" + value));
    QCOMPARE(int(gear(line).actualLevel()), level);
    QCOMPARE(ask(line, "01 43 05 3A 00 01"), hex("01 43 02 00" + QByteArray::number(readBack, 16).rightJustified(2, '0')));
}

void TestSimGearItems::variablesBothNumberings()
{
    SimLine line = fixture();
    // The Variables page: six registers from 0x2E (max 240, min 100, power-on MASK, system
    // failure 120, fade time 15, fade rate 7) and read back alike.
    QCOMPARE(ask(line, "01 50 05 2E 00 06 0C 00F0 0064 00FF 0078 000F 0007"), hex("01 50 05 2E 00 06"));
    QCOMPARE(ask(line, "01 43 05 2E 00 06"), hex("01 43 0C 00F0 0064 00FF 0078 000F 0007"));
    QCOMPARE(int(gear(line).maxLevel()), 240);
    QCOMPARE(int(gear(line).powerOnLevel()), 255);
    // The General page: one at a time at the even items 46..56.
    const QByteArray values[] = {"00F0", "0064", "00FF", "0078", "000F", "0007"};
    for (int k = 0; k < 6; ++k) {
        const QByteArray it = QByteArray::number(46 + 2 * k, 16);
        QCOMPARE(ask(line, "01 43 05" + it + "00 01"), hex("01 43 02" + values[k]));
    }
    // Written one at a time, read back as six.
    for (const char *w : {"01 46 05 2E 00 C8", "01 46 05 30 00 5A", "01 46 05 32 00 96", "01 46 05 38 00 01"})
        QCOMPARE(ask(line, w), hex(w));
    QCOMPARE(ask(line, "01 43 05 2E 00 06"), hex("01 43 0C 00C8 005A 0096 0078 000F 0001"));
}

void TestSimGearItems::scenesBothNumberings()
{
    SimLine line = fixture();
    // The Sence page: sixteen registers from 0x0C; scene 1 and 15 MASK.
    const QByteArray scenes = "0000 00FF 0055 0064 0078 0080 0090 00A0 00B0 00C0 00D0 00E0 00F0 00FE 0001 00FF";
    QCOMPARE(ask(line, "01 50 05 0C 00 10 20" + scenes), hex("01 50 05 0C 00 10"));
    QCOMPARE(ask(line, "01 43 05 0C 00 10"), hex("01 43 20" + scenes));
    QCOMPARE(int(gear(line).scene(13)), 254);
    // One at a time at 12 + 2n.
    QCOMPARE(ask(line, "01 43 05 0E 00 01"), hex("01 43 02 00FF"));
    QCOMPARE(ask(line, "01 43 05 2A 00 01"), hex("01 43 02 00FF"));
    QCOMPARE(ask(line, "01 43 05 18 00 01"), hex("01 43 02 0090"));
    QCOMPARE(ask(line, "01 46 05 0E 00 2A"), hex("01 46 05 0E 00 2A"));
    // 0x0100 removes the gear from scene 2.
    QCOMPARE(ask(line, "01 46 05 10 01 00"), hex("01 46 05 10 01 00"));
    QCOMPARE(ask(line, "01 43 05 0C 00 03"), hex("01 43 06 0000 002A 00FF"));
    // A recalled scene takes its level over the fade time.
    ask(line, "01 46 05 00 00 1D");   // GO TO SCENE 13
    QCOMPARE(int(gear(line).actualLevel()), 254);
}

void TestSimGearItems::groupMembership()
{
    SimLine line = fixture();
    QCOMPARE(ask(line, "01 43 05 48 00 01"), hex("01 43 02 0000"));
    // The Group page's sixteen writes: ADD TO GROUP 0 and 15, REMOVE FROM GROUP 3.
    for (const char *w : {"01 46 05 00 00 60", "01 46 05 00 00 6F", "01 46 05 00 00 63", "01 46 05 00 00 73"})
        QCOMPARE(ask(line, w), hex(w));
    QCOMPARE(ask(line, "01 43 05 48 00 01"), hex("01 43 02 8001"));
    // The whole membership in one write: groups 2 and 9, the others removed.
    QCOMPARE(ask(line, "01 46 05 48 02 04"), hex("01 46 05 48 02 04"));
    QCOMPARE(ask(line, "01 43 05 48 00 01"), hex("01 43 02 0204"));
    // The group target reaches its member and no one else.
    ask(line, "01 46 49 2C 00 64");   // group 9 to 100
    QCOMPARE(int(gear(line).actualLevel()), 100);
    ask(line, "01 46 40 2C 00 C8");   // group 0: no longer a member
    QCOMPARE(int(gear(line).actualLevel()), 100);
}

void TestSimGearItems::refusedWritesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("variables: fade rate 0x0100") << QByteArray("01 50 05 2E 00 06 0C 00F0 0064 00FF 0078 000F 0100")
                                                 << QByteArray("01 D0 03");
    QTest::newRow("variables: seven registers run into the percentage, eight past it")
        << QByteArray("01 50 05 2E 00 08 10 00F0 0064 00FF 0078 000F 0007 0032 0000") << QByteArray("01 D0 02");
    QTest::newRow("percentage 101") << QByteArray("01 46 05 3A 00 65") << QByteArray("01 C6 03");
    QTest::newRow("scenes: scene 15 given 0x0200")
        << QByteArray("01 50 05 0C 00 10 20" + QByteArray(15 * 4, '0') + "0200") << QByteArray("01 D0 03");
    QTest::newRow("variables of a group cannot be read") << QByteArray("01 43 41 2E 00 06") << QByteArray("01 C3 02");
}

void TestSimGearItems::refusedWritesChangeNothing()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    SimLine line = fixture();
    QCOMPARE(ask(line, request), hex(answer));
    QCOMPARE(ask(line, "01 43 05 2E 00 06"), hex("01 43 0C 00FE 0055 00FE 00FE 0000 0007"));
    QCOMPARE(ask(line, "01 43 05 0C 00 02"), hex("01 43 04 00FF 00FF"));
    QCOMPARE(int(gear(line).actualLevel()), 150);
}

QTEST_MAIN(TestSimGearItems)
#include "tst_simgearitems.moc"
