// gateway-sim with --fast-bus, end to end: the demo's gateway 3 addresses its new gear while the
// test polls its state over the pseudo-terminal, then lists them, the shared address and the
// misreported type among them, as the scan window reads them. Every wait is for an event, with a
// generous limit.

#include "frame.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSerialPort>
#include <QTest>

using lumaro::Frame;

namespace {
constexpr int kWaitMs = 10000;

QByteArray frame(const QByteArray &hex)
{
    return Frame::withChecksum(QByteArray::fromHex(hex)).bytes();
}
}  // namespace

class TestGatewaySimScan : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void expandScanOfTheDemo();
    void cleanupTestCase();

private:
    // Sends one request and waits for its answer of `size` bytes; returns it without the
    // checksum, as hex.
    QByteArray exchange(const QByteArray &hex, int size);

    QProcess m_sim;
    QSerialPort m_port;
    QByteArray m_received;
};

void TestGatewaySimScan::initTestCase()
{
    m_sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_sim.start(QStringLiteral(GATEWAY_SIM_PATH), {QStringLiteral("--fast-bus"), QStringLiteral("50")});
    QVERIFY2(m_sim.waitForStarted(kWaitMs), qPrintable(m_sim.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(m_sim.canReadLine(), kWaitMs);
    m_port.setPortName(QString::fromLocal8Bit(m_sim.readLine()).trimmed());
    QVERIFY(m_port.open(QIODevice::ReadWrite));
    m_port.setBaudRate(QSerialPort::Baud9600);
    connect(&m_port, &QSerialPort::readyRead, this, [this] { m_received += m_port.readAll(); });
}

QByteArray TestGatewaySimScan::exchange(const QByteArray &hex, int size)
{
    m_received.clear();
    m_port.write(frame(hex));
    if (!QTest::qWaitFor([&] { return m_received.size() >= size; }, kWaitMs))
        return QByteArray("no answer");
    return m_received.first(m_received.size() - 2).toHex();
}

void TestGatewaySimScan::expandScanOfTheDemo()
{
    QCOMPARE(exchange("034650EA00A5", 8), QByteArray("034650ea00a5"));
    // About half a minute of bus time on a real bus, well under a second at fifty times the
    // speed; poll as the scan window does, only more often.
    QElapsedTimer clock;
    clock.start();
    QByteArray state;
    do {
        QTest::qWait(100);
        state = exchange("034350FE0001", 7);
    } while (state == "0343020005" && clock.elapsed() < 60000);
    QCOMPARE(state, QByteArray("0343020000"));

    QCOMPARE(exchange("034650EC0000", 8), QByteArray("034650ec0000"));
    QCOMPARE(exchange("034350EE0001", 7), QByteArray("0343020012"));
    QByteArrayList results;
    for (int k = 0; k < 18; ++k)
        results.append(exchange("034350F00001", 7).mid(6));
    QCOMPARE(results.first(), QByteArray("0006"));   // M3A0, an LED module
    QCOMPARE(results[8], QByteArray("0808"));        // M3A8, a colour strip
    QCOMPARE(results[12], QByteArray("0c06"));       // the gateway's type of the DT8 downlight
    QCOMPARE(results[14], QByteArray("0eff"));       // the shared address: type unknown
    QCOMPARE(results[16], QByteArray("1006"));
    QCOMPARE(results.last(), QByteArray("28e4"));      // M3A40, the key panel

    // The gear answer for themselves, except the two that share address 14.
    QCOMPARE(exchange("03430C420001", 7), QByteArray("0343020008"));
    QCOMPARE(exchange("03430E420001", 5), QByteArray("03c304"));
    QCOMPARE(exchange("03430E4E0002", 5), QByteArray("03c304"));
}

void TestGatewaySimScan::cleanupTestCase()
{
    m_port.close();
    if (m_sim.state() != QProcess::NotRunning) {
        m_sim.terminate();
        if (!m_sim.waitForFinished(kWaitMs))
            m_sim.kill();
    }
}

QTEST_GUILESS_MAIN(TestGatewaySimScan)
#include "tst_gatewaysimscan.moc"
