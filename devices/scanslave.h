#pragma once

#include "gatewaylink.h"
#include "requester.h"
#include "scanresults.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace lumaro {

struct DeviceContext;

// What the scan window does, without its widgets: it makes one gateway find and address the
// DALI control gear on its bus (the gateway does the addressing; this class starts it, watches
// it every two seconds and reads the gateway's list of found gear), queries every found gear
// directly, marks doubtful rows red, and flashes gear so that the installer finds them.
//
// Requester 224 of the link while it exists; the background status poll is disabled for as
// long. Every exchange is one answer-driven sequence: one request at a time, each waiting for
// its answer, its time-out or the sequence's own wait ("COMTIMEOUT" + 100 ms, counted in ticks).
// The window calls tick() every kTickMs while needsTicks() and forwards the user's actions.
class ScanSlave final : public QObject, public Requester
{
    Q_OBJECT
public:
    enum class ScanMode { Expand, Anew, Location };
    Q_ENUM(ScanMode)
    enum class FlashMode { InstallationTest, AddressingTest, FlowingLight, RunningLight, TestSelectId };
    enum class FlashBox { None, OffMax, MinMax };

    // The one step of the running sequence; Idle when none runs.
    enum class Step {
        Idle,
        Starting,          // start request sent
        Scanning,          // the one-second clock runs
        PollingState,      // scan-state request sent; the clock waits for its answer
        PrepareDue,        // 10 ms after the scan ended
        Preparing,         // prepare reading sent
        CountDue,          // 10 ms after its answer
        Counting,          // count of results sent
        ResultsDue,        // 50 ms after the count
        ReadingResult,     // one next-result request sent
        QueryingType,      // the device type of row m_row asked for
        QueryingRandom,    // its random address asked for
        CheckDue,          // 200 ms after the last row
        ManualTypeDue,     // 200 ms after a row was added by hand
        ManualRandomDue,   // 500 ms after its device type was asked for
        ManualCheckDue,    // 500 ms after its random address was asked for
    };

    // Request tags.
    enum Tag {
        OffTag = 0,
        MaxTag = 5,
        MinTag = 6,
        DeviceTypeTag = 66,
        RandomAddressTag = 78,
        ScanControlTag = 234,
        PrepareTag = 236,
        CountTag = 238,
        NextResultTag = 240,
        ScanStateTag = 254,
    };

    // Values of the gateway's scan register.
    static constexpr uint8_t kExpandValue = 0xA5;
    static constexpr uint8_t kAnewValue = 0xAA;
    static constexpr uint8_t kStopValue = 0xFF;

    static constexpr int kTickMs = 10;
    static constexpr int kProgressMax = 60;
    // The gateway gives up within 15 minutes; past the fifteenth minute the window does too.
    static constexpr int kLastMinute = 14;
    static constexpr int kSequenceMarginMs = 100;
    static constexpr int kPrepareDelayMs = 10;
    static constexpr int kResultsDelayMs = 50;
    static constexpr int kCheckDelayMs = 200;
    static constexpr int kManualTypeDelayMs = 200;
    static constexpr int kManualStepMs = 500;
    static constexpr int kIntervalStepMs = 500;
    static constexpr int kIntervalCount = 6;
    static constexpr int kDefaultIntervalIndex = 1;

    // What the window enables and checks besides the texts.
    struct Controls {
        bool scan = true;
        bool add = true;
        bool changeId = true;
        bool readLast = true;
        bool readLastChecked = false;
        bool flashBoxes = true;
        bool intervalList = true;
        bool modeList = true;
        bool selectId = false;
    };

    ScanSlave(DeviceContext &context, int gateway, QObject *parent = nullptr);
    ~ScanSlave() override;

    int gateway() const { return m_gateway; }
    // "M3": the one entry of "Gateway ID:".
    QString gatewayId() const;
    // M%dA%d for 0..63: the address list beside "Location".
    QStringList addressIds() const;
    ScanResults &results() { return m_results; }
    const ScanResults &results() const { return m_results; }
    // "Manual add ID" is shown only when the settings allow adding IDs by hand.
    bool isManualAddAvailable() const;
    bool isManualAddEnabled() const { return m_step == Step::Idle && !m_closed; }

    // ---- scan modes ----
    ScanMode scanMode() const { return m_scanMode; }
    // "Known danger, still operate": enables the "Anew" and "Location" buttons.
    bool isDangerConfirmed() const { return m_dangerConfirmed; }
    void setDangerConfirmed(bool confirmed);
    // A mode button: asks its questions; a No keeps (and checks) "Expand".
    void chooseMode(ScanMode mode);
    bool isAddressListEnabled() const { return m_scanMode == ScanMode::Location; }
    int locationAddress() const { return m_locationAddress; }
    void setLocationAddress(int address);

    // ---- scanning and reading ----
    // "Scan": asks, then starts the gateway's scan in the chosen mode.
    void scan();
    // "Read the last scan results" checked: reads what the gateway found last time.
    void readLastResults();
    Step step() const { return m_step; }
    bool isScanRunning() const;
    // "%02d:%02d" while scanning, "A5" after a row was clicked.
    QString statusText() const { return m_statusText; }
    // "%dpcs": the rows of the list.
    QString countText() const { return m_countText; }
    int progress() const { return m_progress; }
    const Controls &controls() const { return m_controls; }

    // ---- the list ----
    // A click on a row: its address in the status text; the row of the "Addressing test".
    void selectRow(int row);
    int selectedRow() const { return m_selectedRow; }
    // "Add" and "Change ID": the checks, then the gear dialog.
    void add();
    void changeId();
    // "Manual add ID": asks; true when the manual-ID dialog is to be opened.
    bool confirmManualAdd();
    // The manual-ID dialog appended this row: it is queried and checked.
    void manualRowAdded(int row);

    // ---- flashing ----
    static QStringList intervalTexts();
    int intervalIndex() const { return m_intervalIndex; }
    void setIntervalIndex(int index);
    int intervalMs() const { return (m_intervalIndex + 1) * kIntervalStepMs; }
    static QStringList flashModeTexts();
    FlashMode flashMode() const { return m_flashMode; }
    void setFlashMode(FlashMode mode);
    QString flashModeDescription() const;
    // "Select ID": the addresses that are not in the result table.
    const QList<int> &selectIdAddresses() const { return m_selectIdAddresses; }
    QStringList selectIdTexts() const;
    void setSelectIdIndex(int index);
    int selectIdIndex() const { return m_selectIdIndex; }
    // One of the two exclusive boxes "OFF + Max level" and "Min level + Max level".
    void setFlashBox(FlashBox box, bool checked);
    FlashBox flashBox() const { return m_flashBox; }
    bool isFlashing() const { return m_flashBox != FlashBox::None; }

    // "OK" (and the close box): during a running scan the stop request goes out; otherwise the
    // gateway's subtree and the gear list are refreshed. Ends every sequence and the flashing.
    void close();
    bool isClosed() const { return m_closed; }

    void tick();
    // Something counts ticks: a sequence runs or the flashing does.
    bool needsTicks() const;

    void onAnswer(int tag, const Frame &answer) override;
    void onTimeout(int tag) override;

signals:
    // Any state the window shows changed.
    void changed();
    // A mode question was answered No: the window checks "Expand" again.
    void scanModeChanged(lumaro::ScanSlave::ScanMode mode);
    // The flashing moved the selection to this row.
    void rowSelected(int row);
    // "Add" (mode 0) or "Change ID" (mode 1) of the gear at "A%dT%02X".
    void gearDialogRequested(int mode, const QString &text);
    // Closed without a running scan: refresh the gateway's subtree and refill the gear list.
    void refreshRequested(int gateway);
    void finished();

private:
    enum class Origin { Scan, ReadLast };

    int answerWaitMs() const;
    int sequenceWaitMs() const { return answerWaitMs() + kSequenceMarginMs; }
    void log(const QString &text);
    void setStep(Step step, int countdownMs = 0);
    // Queues one request; a refusal ends the sequence with the step's failure.
    bool send(int tag, const QByteArray &payload, const QString &description, bool userAction = false);
    void refused(int tag, GatewayLink::SendResult result, bool userAction);
    void prepareExchange();
    void resetControls();
    void fillSelectId();
    void endFlashing();

    void startAnswered();
    void secondTick();
    void sendScanState();
    void sendPrepare();
    void sendCount();
    void sendNextResult();
    void resultRead(const Frame &answer);
    void queryRow();
    void sendRowQuery(int tag, int row);
    void rowAnswered(int tag, int row, const Frame &answer);
    void checkResults();
    // Steps 1 and 2 of the check for one row; returns {ID marked, Model marked}.
    std::pair<bool, bool> checkRow(int row);
    void countdownDone();

    void timeoutFailure(int tag, bool endSequence);
    void responseFailure(int tag);
    void linkClosed();
    void release();

    void flashStep();
    void sendFlash(int tag, int target);
    void sendLowStep(int target);

    DeviceContext &m_ctx;
    const int m_gateway;
    ScanResults m_results;
    Controls m_controls;
    Step m_step = Step::Idle;
    int m_countdownMs = 0;
    // The tag the sequence's request in flight carries, or -1.
    int m_awaitTag = -1;
    Origin m_origin = Origin::Scan;
    bool m_closed = false;
    bool m_released = false;

    ScanMode m_scanMode = ScanMode::Expand;
    bool m_dangerConfirmed = false;
    int m_locationAddress = 0;

    QString m_statusText;
    QString m_countText;
    int m_progress = 0;
    int m_seconds = 0;
    int m_minutes = 0;
    int m_clockTicks = 0;
    int m_secondMs = 0;

    int m_resultCount = 0;
    int m_resultsRead = 0;
    int m_row = 0;
    int m_manualRow = -1;
    int m_selectedRow = -1;

    int m_intervalIndex = kDefaultIntervalIndex;
    FlashMode m_flashMode = FlashMode::AddressingTest;
    FlashBox m_flashBox = FlashBox::None;
    QList<int> m_selectIdAddresses;
    int m_selectIdIndex = -1;
    int m_flashCountdownMs = 0;
    bool m_maximumNext = true;
    int m_flashRow = -1;
};

}  // namespace lumaro
