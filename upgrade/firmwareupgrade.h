#pragma once

#include "requester.h"
#include "upgradefile.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

namespace lumaro {

class GatewayLink;
class LogSink;
class Prompter;
class StatusPoll;
struct SoftwareSettings;

// Replaces the firmware of one gateway from an upgrade file: the file's checks, then the start
// request with the model and the image size, the image in 32-byte blocks (block-scrambled, 10 ms
// apart), the check with size and CRC, the reset, and the gateway's ten-second self-check. Each
// step is tried up to four times, each attempt waiting at most 5 s for an accepting answer.
// Requester 370 while it exists; the background status poll is disabled for as long.
//
// An answer-driven sequence on the user-interface thread: an accepted answer sends the next
// request from the answer handler; the waits, the pause between blocks and the self-check are
// counted by tick() every 10 ms (CUpdataDlg runs a TickDriver). The window shows the status
// text, the percentage and the progress (0..120) and forwards its choices and buttons.
class FirmwareUpgrade final : public QObject, public Requester
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 10;
    static constexpr int kAttempts = 4;
    static constexpr int kStepWaitMs = 5000;
    static constexpr int kBlockPauseMs = 10;
    static constexpr int kSelfCheckMs = 10000;
    static constexpr int kSelfCheckStepMs = 500;
    static constexpr int kProgressMax = 120;
    static constexpr int kGateways = 16;

    // Request tags of the four steps.
    static constexpr int kStartTag = 0x30;
    static constexpr int kBlockTag = 0x31;
    static constexpr int kCheckTag = 0x32;
    static constexpr int kResetTag = 0x33;

    // The gateway models the window offers, in list order.
    struct Model {
        const char *name;
        uint8_t byte;
    };
    static constexpr std::array<Model, 3> kModels{{{"ARVO-LN-B", 0x78}, {"ARVO-LN-BA", 0x79}, {"ARVO-LN-A", 0x80}}};
    static constexpr int kPreselectedModel = 2;

    enum class Step { Idle, Start, Block, Check, Reset, SelfCheck };
    enum class Result { None, Running, Complete, Failed };

    FirmwareUpgrade(GatewayLink &link, LogSink &log, Prompter &prompter, const SoftwareSettings &settings,
                    StatusPoll &poll, QObject *parent = nullptr);
    ~FirmwareUpgrade() override;

    // The window's choices: the gateway 1..16, the model (index into kModels, -1 none), the file.
    void setGateway(int address);
    int gateway() const { return m_gateway; }
    void setModelIndex(int index);
    int modelIndex() const { return m_modelIndex; }
    // A file chosen in the picker: its image size is remembered and the progress starts at 0 %.
    void setFile(const QString &path);
    const QString &file() const { return m_path; }
    // File size less the four header bytes, as the picker saw it (-1 before a file was chosen).
    qint64 chosenImageSize() const { return m_chosenSize; }

    // "Update": checks the choices, warns the user not to cut the power, checks the file and
    // runs the steps. False when a run is going on or the choices are refused.
    bool update();
    // "Cancel" or closing the window: ends a run at once, without a message. The gateway is left
    // in whatever state it reached.
    void stop();

    bool isRunning() const { return m_result == Result::Running; }
    bool canUpdate() const { return !isRunning(); }
    Step step() const { return m_step; }
    Result result() const { return m_result; }
    // The attempt of the current step, 1..4.
    int attempt() const { return m_attempt; }
    // The offset of the block being sent.
    int blockOffset() const { return m_offset; }
    // Requests handed to the link in the current or last run (those it refused included).
    int requestsSent() const { return m_sent; }
    QString statusText() const { return m_status; }
    QString percentText() const { return m_percent; }
    int progress() const { return m_progress; }

    // Every 10 ms: waits, the pause between blocks, the self-check.
    void tick();
    // For a TickDriver: ticks ahead that only count down, and counting them at once.
    int quietTicks() const;
    void skipTicks(int ticks);

    void onAnswer(int tag, const Frame &answer) override;

    static QString gatewayText(int address);
    static QString modelText(int index);

    // The requests of the four steps, without checksum.
    static QByteArray startRequest(int gateway, uint8_t model, int imageSize);
    static QByteArray blockRequest(int gateway, int offset, QByteArrayView scrambledBlock);
    static QByteArray checkRequest(int gateway, int imageSize, uint16_t checksum);
    static QByteArray resetRequest(int gateway);
    // Whether an answer accepts the request of a step: its function byte with bit 6 masked off,
    // the byte count and "Y".
    static bool accepts(Step step, const Frame &answer);

signals:
    // Status text, percentage, progress or the running state changed.
    void changed();
    // The schedule of tick() is about to change from outside a tick.
    void scheduleChanging();

private:
    void begin();
    void enter(Step step);
    void sendAttempt();
    void acceptAnswer();
    void finish(Result result, const QString &reason = QString());
    void setStatus(const QString &text);
    void setPercent(int percent);
    static int tagOf(Step step);
    static Step stepOfTag(int tag);
    QString descriptionOf(Step step) const;
    int stepWaitTicks() const;

    GatewayLink &m_link;
    LogSink &m_log;
    Prompter &m_prompter;
    const SoftwareSettings &m_settings;
    StatusPoll &m_poll;

    int m_gateway = 1;
    int m_modelIndex = kPreselectedModel;
    QString m_path;
    qint64 m_chosenSize = -1;

    UpgradeFile m_file;
    Step m_step = Step::Idle;
    Result m_result = Result::None;
    int m_attempt = 0;
    int m_offset = 0;
    int m_sent = 0;
    int m_waitLeft = 0;       // ticks until the attempt in flight is given up
    int m_pauseLeft = 0;      // ticks until the next block goes out
    int m_selfCheckTicks = 0;
    QString m_status;
    QString m_percent;
    int m_progress = 0;
};

}  // namespace lumaro
