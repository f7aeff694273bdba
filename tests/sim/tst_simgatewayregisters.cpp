// The gateway's own registers on the simulated line: network parameters, reboot, the clock that
// runs on, the timing switch and the timing state, as Lumaro's gateway list reads and writes them;
// the gateway settings of the property window and the command debug frame.

#include "frame.h"
#include "protocol.h"
#include "simline.h"

#include <QTest>

using lumaro::Frame;
using namespace lumaro::sim;
namespace reg = lumaro::protocol::reg;
namespace ex = lumaro::protocol::exception;

namespace {

// Builds a request from hex text and appends its checksum. QByteArray::fromHex skips characters
// that are not hex digits, so the spaces some rows put between fields never reach the frame.
QByteArray frame(const char *hex)
{
    return Frame::withChecksum(QByteArray::fromHex(hex)).bytes();
}

// The answer without its checksum, as hex.
QByteArray answerHex(SimLine &line, const char *requestHex)
{
    // handleRequest gives an empty array while the gateway stays silent, as it does when rebooting
    // or after a password change. That case is returned as an empty result rather than sliced.
    const QByteArray a = line.handleRequest(frame(requestHex));
    // Otherwise the last two bytes, the checksum, are dropped and the rest comes back as
    // lower-case hex, which is why every expected answer is written in lower case.
    return a.isEmpty() ? QByteArray() : a.first(a.size() - 2).toHex();
}

// Each test and each data row starts from a fresh line with one gateway at address 1, so no
// register state carries over between them.
SimLine oneGateway()
{
    SimLine line;
    line.addGateway(SimGateway(1));
    return line;
}

}  // namespace

class TestSimGatewayRegisters : public QObject
{
    Q_OBJECT
private slots:
    void networkParameters();
    void rebootSilencesForAWhile();
    void clock_data();
    void clock();
    void clockRunsOn();
    void timingSwitch_data();
    void timingSwitch();
    void settingsReadBackWhatWasWritten_data();
    void settingsReadBackWhatWasWritten();
    void rebootAndBroadcastCrossShareARegister();
    void passwordChangeDropsOffTheLine();
    void debugFrame_data();
    void debugFrame();
};

void TestSimGatewayRegisters::networkParameters()
{
    SimLine line = oneGateway();
    // Ten registers from 50CA come back in one answer whose byte count 0x14 is 20, two bytes per
    // register.
    QCOMPARE(answerHex(line, "014350CA000A"), QByteArray("014314c0a80164c0a80101ffffff0001f6001a2b3c4d01"));
    // The ten registers are one block; reading past it is refused.
    QCOMPARE(answerHex(line, "014350DC0002"), QByteArray("01c302"));
    // A fresh gateway reads 0000 at 50FE. The reboot test sets the flags to 0x24 and reads that
    // same register to see them survive.
    QCOMPARE(answerHex(line, "014350FE0001"), QByteArray("0143020000"));
}

void TestSimGatewayRegisters::rebootSilencesForAWhile()
{
    SimLine line = oneGateway();
    line.gateway(1)->setStatusFlags(0x24);
    // Writing 2 to 50E6 is refused: the function byte comes back with its top bit set (0x46
    // becomes 0xc6) and code 03, and no reboot starts. Writing 1 is echoed in full and does start
    // one.
    QCOMPARE(answerHex(line, "014650E60002"), QByteArray("01c603"));
    QCOMPARE(answerHex(line, "014650E60001"), QByteArray("014650e60001"));
    QVERIFY(line.gateway(1)->isRebooting());
    // While rebooting, the gateway gives no answer at all, which answerHex turns into an empty
    // array.
    QCOMPARE(answerHex(line, "014350FE0001"), QByteArray());
    // Silence lasts exactly kRebootMs: 10 ms short of it there is still nothing, and the last 10
    // ms bring the gateway back.
    line.advance(SimGateway::kRebootMs - 10);
    QCOMPARE(answerHex(line, "014350FE0001"), QByteArray());
    line.advance(10);
    // Back with its flags as they were.
    QCOMPARE(answerHex(line, "014350FE0001"), QByteArray("0143020024"));
}

void TestSimGatewayRegisters::clock_data()
{
    QTest::addColumn<QByteArray>("write");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("read");
    // In this row 0018 is year 24, followed by month 03, day 05, 0E (14) hours, 07 minutes, 09
    // seconds and weekday 02, as the row name reads them.
    QTest::newRow("Tuesday 2024-03-05 14:07:09") << QByteArray("01504FE600040800180305 0E070902")
                                                 << QByteArray("01504fe60004") << QByteArray("0143080018030 50e070902");
    // A refused write leaves the clock where a fresh gateway starts it, so the read shows 0018 01
    // 01 00 00 00 01 in both refused rows.
    QTest::newRow("31 February refused") << QByteArray("01504FE60004080018021F0E070902")
                                         << QByteArray("01d003") << QByteArray("01430800180101 00000001");
    QTest::newRow("hour 24 refused") << QByteArray("01504FE6000408001803051800000 2")
                                     << QByteArray("01d003") << QByteArray("01430800180101 00000001");
}

void TestSimGatewayRegisters::clock()
{
    QFETCH(QByteArray, write);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, read);
    SimLine line = oneGateway();
    QCOMPARE(answerHex(line, write.constData()), answer);
    // The expected text goes through fromHex and back through toHex, so its spaces vanish and its
    // letters match the lower case that answerHex returns.
    QCOMPARE(answerHex(line, "01434FE60004"), QByteArray::fromHex(read).toHex());
}

void TestSimGatewayRegisters::clockRunsOn()
{
    SimLine line = oneGateway();
    // 2024-12-31 23:59:58 told as a Saturday (6), in truth a Tuesday: the gateway counts on from
    // what it is told, Sunday being 0.
    QCOMPARE(answerHex(line, "01504FE60004080018 0C1F173B3A06"), QByteArray("01504fe60004"));
    // After 999 ms the seconds still read 3A (58): the clock shows whole seconds only.
    line.advance(999);
    QCOMPARE(answerHex(line, "01434FE60004"), QByteArray("01430800180c1f173b3a06"));
    // At 3000 ms in total the clock has rolled over into 0019 01 01 at 00:00:01, and the weekday
    // has counted on from 6 to 0.
    line.advance(2001);
    QCOMPARE(answerHex(line, "01434FE60004"), QByteArray("0143080019010100000100"));
    // A whole day later the date reads 01 02 and the weekday 01.
    line.advance(86400 * 1000);
    QCOMPARE(answerHex(line, "01434FE60004"), QByteArray("0143080019010200000101"));
}

void TestSimGatewayRegisters::timingSwitch_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("refused");
    QTest::newRow("timing on") << QList<int>{1} << 0x01 << false;
    // A one-digit value switches timing itself (1 sets state bit 0, 0 clears it). A two-digit
    // value names a sequence in its tens and on or off in its units, so 11 and 41 set bits 1 and
    // 4. Bit 0 is then cleared, leaving 0x12.
    QTest::newRow("sequences 1 and 4 on, then timing off") << QList<int>{1, 11, 41, 0} << 0x12 << false;
    QTest::newRow("sequence 2 on and off again") << QList<int>{21, 20} << 0x00 << false;
    QTest::newRow("2 means nothing") << QList<int>{2} << 0x00 << true;
    QTest::newRow("sequence 5 does not exist") << QList<int>{51} << 0x00 << true;
    QTest::newRow("12 means nothing") << QList<int>{12} << 0x00 << true;
}

void TestSimGatewayRegisters::timingSwitch()
{
    QFETCH(QList<int>, values);
    QFETCH(int, state);
    QFETCH(bool, refused);
    SimLine line = oneGateway();
    bool anyRefused = false;
    for (const int v : values) {
        // The answers are not compared byte for byte. One exception among them is enough to count
        // the row as refused, and the state is checked afterwards either way.
        const QByteArray a = line.handleRequest(Frame::withChecksum(Frame::writeRegister(1, reg::TimingSwitch, uint16_t(v))).bytes());
        anyRefused |= Frame::parse(a).isException();
    }
    QCOMPARE(anyRefused, refused);
    // The state is read as one register, and the expected answer is the state as two hex digits
    // after "01430200". For example, 0x12 gives "0143020012".
    QCOMPARE(answerHex(line, "01434EF80001"), QByteArray("01430200") + QByteArray::number(state, 16).rightJustified(2, '0'));
    // The switch itself cannot be read.
    QCOMPARE(answerHex(line, "01434EF60001"), QByteArray("01c302"));
}

QTEST_GUILESS_MAIN(TestSimGatewayRegisters)
#include "tst_simgatewayregisters.moc"

void TestSimGatewayRegisters::settingsReadBackWhatWasWritten_data()
{
    QTest::addColumn<QByteArray>("write");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("readBack");
    // Each row writes and compares the echo or refusal, then reads the register back after the
    // pause below.
    QTest::newRow("linkage 43 E7") << QByteArray("014650E243E7") << QByteArray("014650e243e7")
                                   << QByteArray("014350E20001") << QByteArray("01430243e7");
    QTest::newRow("groups 0 and 15") << QByteArray("014650E08001") << QByteArray("014650e08001")
                                     << QByteArray("014350E00001") << QByteArray("0143028001");
    QTest::newRow("broadcast 0x80") << QByteArray("014650E60080") << QByteArray("014650e60080")
                                    << QByteArray("014350E60001") << QByteArray("0143020080");
    // As the rows read it, the high nibble of the RS485 register is the parity, the next nibble
    // the stop bits and the low byte the baud index. The factory value 0103 is parity 0, 1 stop
    // bit, index 3.
    QTest::newRow("RS485 even, 1 stop, 19200") << QByteArray("014650E42105") << QByteArray("014650e42105")
                                              << QByteArray("014350E40001") << QByteArray("0143022105");
    // Baud index 7, parity 3 and stop bits 0 or 3 do not exist; the setting stays at the factory one.
    QTest::newRow("RS485 baud 7") << QByteArray("014650E40107") << QByteArray("01c603")
                                  << QByteArray("014350E40001") << QByteArray("0143020103");
    QTest::newRow("RS485 parity 3") << QByteArray("014650E43103") << QByteArray("01c603")
                                    << QByteArray("014350E40001") << QByteArray("0143020103");
    QTest::newRow("RS485 stop 0") << QByteArray("014650E40003") << QByteArray("01c603")
                                  << QByteArray("014350E40001") << QByteArray("0143020103");
    // The password goes in as three registers, six data bytes, with function 0x50. The read of
    // 4CE6 returns the same six bytes once the gateway is back on the line.
    QTest::newRow("password") << QByteArray("01504CE6000306414243313233") << QByteArray("01504ce60003")
                              << QByteArray("01434CE60003") << QByteArray("014306414243313233");
    // Only all three registers at once.
    QTest::newRow("password one register") << QByteArray("01464CE64142") << QByteArray("01c603")
                                           << QByteArray("01434CE60003") << QByteArray("014306303030303030");
    QTest::newRow("password not printable") << QByteArray("01504CE600030641424331320020") << QByteArray("01d003")
                                            << QByteArray("01434CE60003") << QByteArray("014306303030303030");
}

void TestSimGatewayRegisters::settingsReadBackWhatWasWritten()
{
    QFETCH(QByteArray, write);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, readBack);
    SimLine line = oneGateway();
    QCOMPARE(answerHex(line, write.constData()), answer);
    // A password write takes the gateway off the line for kDefaultPasswordRestartMs, so every row
    // waits that long before the read-back.
    line.advance(SimGateway::kDefaultPasswordRestartMs);
    QCOMPARE(answerHex(line, read.constData()), readBack);
}

void TestSimGatewayRegisters::rebootAndBroadcastCrossShareARegister()
{
    SimLine line = oneGateway();
    // Writing 0x80 to 50E6 stores the broadcast setting and starts no reboot, while the same
    // register takes 1 as a reboot.
    QCOMPARE(answerHex(line, "014650E60080"), QByteArray("014650e60080"));
    QVERIFY(!line.gateway(1)->isRebooting());
    // 1 reboots and leaves the broadcast setting as it was.
    QCOMPARE(answerHex(line, "014650E60001"), QByteArray("014650e60001"));
    QVERIFY(line.gateway(1)->isRebooting());
    // Once the reboot is over the register reads 0080 again: the 1 that triggered it was never
    // stored.
    line.advance(SimGateway::kRebootMs);
    QCOMPARE(answerHex(line, "014350E60001"), QByteArray("0143020080"));
    QCOMPARE(answerHex(line, "014650E60000"), QByteArray("014650e60000"));
    QCOMPARE(answerHex(line, "014350E60001"), QByteArray("0143020000"));
}

void TestSimGatewayRegisters::passwordChangeDropsOffTheLine()
{
    SimLine line = oneGateway();
    // The restart time is shortened to 3000 ms for this gateway, so the test can step to 10 ms
    // before it and then past it.
    line.gateway(1)->setPasswordRestartMs(3000);
    QCOMPARE(answerHex(line, "01504CE6000306414243313233"), QByteArray("01504ce60003"));
    // The gateway is already silent right after echoing the write.
    QCOMPARE(answerHex(line, "01434CE60003"), QByteArray());
    line.advance(2990);
    QCOMPARE(answerHex(line, "01434CE60003"), QByteArray());
    line.advance(10);
    QCOMPARE(answerHex(line, "01434CE60003"), QByteArray("014306414243313233"));
}

void TestSimGatewayRegisters::debugFrame_data()
{
    QTest::addColumn<QByteArray>("send");
    QTest::addColumn<QByteArray>("firstResult");
    QTest::addColumn<QByteArray>("finalResult");
    QTest::addColumn<int>("level");
    // Gear 3 at level 200: QUERY ACTUAL LEVEL (0xA0) of short address 3 (address byte 0x07).
    QTest::newRow("query data") << QByteArray("015050620003060000 07A0 0082") << QByteArray("0143020000")
                                << QByteArray("014302a5c8") << 200;
    QTest::newRow("query of nobody") << QByteArray("015050620003060000 09A0 0082") << QByteArray("0143020000")
                                     << QByteArray("0143025500") << 200;
    // QUERY CONTROL GEAR PRESENT, a YES.
    QTest::newRow("query yes/no") << QByteArray("015050620003060000 0791 0083") << QByteArray("0143020000")
                                  << QByteArray("014302a5ff") << 200;
    // RECALL MAX LEVEL is a control command: no result to wait for.
    QTest::newRow("control") << QByteArray("015050620003060000 0705 0080") << QByteArray("0143025500")
                             << QByteArray("0143025500") << 254;
    // A direct arc power level on the 16-bit frame (address byte 0x06 = short address 3).
    QTest::newRow("arc level") << QByteArray("015050620003060000 0664 0080") << QByteArray("0143025500")
                               << QByteArray("0143025500") << 100;
    // A 24-bit frame is for input devices; the control gear do not take it.
    QTest::newRow("eDALI query") << QByteArray("015050620003060000 07A0 0092") << QByteArray("0143020000")
                                 << QByteArray("0143025500") << 200;
}

void TestSimGatewayRegisters::debugFrame()
{
    QFETCH(QByteArray, send);
    QFETCH(QByteArray, firstResult);
    QFETCH(QByteArray, finalResult);
    QFETCH(int, level);
    SimLine line = oneGateway();
    // A default gear with only its level set to 200 is put at short address 3. Its limits are not
    // narrowed, so RECALL MAX reaches 254.
    SimGear gear;
    gear.setActualLevel(200);
    line.gateway(1)->addGear(3, gear);
    const QByteArray request = send.replace(" ", "");
    // The debug frame write is echoed as the function-0x50 header for register 5062 and count
    // 0003.
    QCOMPARE(answerHex(line, request.constData()), QByteArray("015050620003"));
    QCOMPARE(answerHex(line, "014350680001"), firstResult);
    // The result register is read once straight after the send and once after
    // kDefaultDebugResultDelayMs.
    line.advance(SimGateway::kDefaultDebugResultDelayMs);
    QCOMPARE(answerHex(line, "014350680001"), finalResult);
    // One more second lets any fade end before the level is checked. The queries and the 24-bit
    // frame leave it at 200, RECALL MAX takes it to 254, and arc level 0x64 takes it to 100.
    line.advance(1000);
    QCOMPARE(int(line.gateway(1)->gear(3)->actualLevel()), level);
}
