#pragma once

#include "requester.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace lumaro {

struct DeviceContext;
class ScanResults;

// What the gear dialog does, without its widgets, in one of three modes:
// - add from scan: puts found gear that the project does not have yet into it, with the type,
//   version, physical minimum and groups read from the gear (one gear, or all of them in a chain);
// - change ID: gives a found gear a new short address on its bus through the gateway's DALI frame
//   register (the IEC 62386-102 addressing commands, the gear picked by its random address);
// - edit: changes a gear's name, location and remark; nothing is sent.
// Every exchange is one request at a time, each step waiting for its answer or its time-out.
// Requester 226 of the link while it is open, and the background status poll is disabled for as
// long. The dialog calls tick() every kTickMs for the short waits between the steps.
class AddSlave final : public QObject, public Requester
{
    Q_OBJECT
public:
    enum class Mode { AddFromScan = 0, ChangeId = 1, Edit = 2 };
    // What the dialog is doing: waiting for the user, a step of adding a gear, the change of a
    // short address, the short wait before it closes, closed.
    enum class State { Idle, Adding, Changing, Closing, Closed };
    // Request tags: the register item (or the step) each request asks for.
    enum Tag { ReadGearTag = 68, DaliCommandTag = 100, DaliAnswerTag = 101, Dt8ProbeTag = 132,
               Dt8ColourTypeTag = 134 };

    static constexpr int kTickMs = 10;
    static constexpr int kStepDelayMs = 50;        // between the steps of adding and between gear
    static constexpr int kDaliAnswerDelayMs = 200; // the gear's backward frame takes its time
    static constexpr int kCloseDelayMs = 100;      // after a changed address
    static constexpr int kAnswerMarginMs = 100;
    static constexpr uint8_t kDefaultColourType = 2;   // colour temperature

    // `text`: "A5T01" (short address and the device type the gateway reported) in the scan
    // modes, the gear's section "M3A17" in edit mode. `results` is the scan window's, null in
    // edit mode.
    AddSlave(DeviceContext &context, Mode mode, const QString &text, ScanResults *results,
             QObject *parent = nullptr);
    ~AddSlave() override;

    Mode mode() const { return m_mode; }
    State state() const { return m_state; }
    int gateway() const { return m_gateway; }
    QString title() const;
    QString buttonText() const;
    bool isButtonEnabled() const { return m_buttonEnabled; }
    // The texts fields (name, location, remark) take input.
    bool areTextsEnabled() const;

    // The "ID:" list and its selection. Selecting a gear to add presets its name.
    const QStringList &idList() const { return m_ids; }
    QString selectedId() const { return m_selectedId; }
    void selectId(const QString &id);

    // "All add (n)" in add mode, "Mandatory" in change-ID mode; hidden in edit mode.
    QString checkText() const;
    bool isCheckVisible() const { return m_mode != Mode::Edit; }
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked);

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString location() const { return m_location; }
    void setLocation(const QString &location) { m_location = location; }
    QString remark() const { return m_remark; }
    void setRemark(const QString &remark) { m_remark = remark; }

    // The "Add", "Change" or "Edit" button.
    void press();
    void tick();
    // The dialog is closing (by its own decision or the user's): gives the link and the status
    // poll back and asks for the gateway's subtree and gear list to be refreshed. Once.
    void close();

    void onAnswer(int tag, const Frame &answer) override;
    void onTimeout(int tag) override;

    // "M3A17" -> {3, 17}; nothing when the text names no gear.
    static std::optional<std::pair<int, int>> parseGearKey(const QString &key);

signals:
    // The edited gear's new name: relabel the selected tree node.
    void relabelRequested(const QString &name);
    // Name, location or remark of a gear changed: the gear list rewrites that row's texts.
    void gearTextsChanged(int gateway, int address);
    // The dialog closed: rebuild the gateway's subtree and refill its gear list.
    void subtreeRefreshRequested(int gateway);
    void gearListRefillRequested(int gateway);
    // Lists, texts or the button changed.
    void changed();
    // The dialog is done and closes.
    void finished();

private:
    // One exchange of the change of a short address: a forward frame through the DALI frame
    // register, or the read of the backward frame.
    struct FrameStep {
        bool readAnswer = false;
        uint8_t command = 0;
        uint8_t data = 0;
        uint8_t control = 0;
        int delayMs = 0;   // before it is sent
    };
    // What a step of adding sends next.
    enum class AddStep { Dt8Probe, Dt8ColourType, ReadGear };

    void fillScanIds();
    static int addressOfId(const QString &id);
    QString gearId(int address) const;
    int entryType(int address) const;

    void startAdding();
    void sendAddStep();
    void addAnswer(int tag, const Frame &answer);
    void storeGear(const Frame &answer, int count);
    void addFailed(const QString &logText);
    // The gateway answered but the gear could not be read.
    void gearFailed(const QString &logText);
    void gearAdded();
    // "All add": the next gear of the list that this chain has not passed by yet.
    void nextOfChain();

    void startChange();
    void sendFrameStep();
    void frameAnswer(int tag, const Frame &answer);
    void nextFrameStep();
    void endChange();

    // Queues one request and starts its guard; false when the link refused it.
    bool send(int tag, const QByteArray &request, int waitMs, const QString &description);
    void logResult(const QString &text);
    void release();

    DeviceContext &m_ctx;
    const Mode m_mode;
    QPointer<ScanResults> m_results;
    State m_state = State::Idle;
    int m_gateway = 0;
    int m_address = -1;        // of the gear the dialog was opened for
    bool m_buttonEnabled = true;
    QStringList m_ids;
    QString m_selectedId;
    bool m_checked = false;
    QString m_name;
    QString m_location;
    QString m_remark;
    bool m_released = false;

    // The request in flight: its tag, and the ticks after which it counts as unanswered even
    // when the link never reports it (the port was closed under it).
    std::optional<int> m_awaited;
    int m_guardTicks = 0;
    // Ticks until the next scheduled action (a step to send, the close).
    int m_delayTicks = 0;

    // Adding.
    AddStep m_addStep = AddStep::ReadGear;
    int m_addAddress = -1;
    int m_addType = 0;
    std::optional<uint8_t> m_colourType;
    // Gear of the running "All add" chain that could not be read.
    QStringList m_passedBy;

    // Changing the short address.
    QList<FrameStep> m_frameSteps;
    int m_frameIndex = 0;
    int m_newAddress = -1;
    bool m_changeFailed = false;
    bool m_changeChecked = false;
};

}  // namespace lumaro
