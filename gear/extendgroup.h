#pragma once

#include "dimmingtarget.h"
#include "expandmember.h"
#include "expandsendbuffer.h"
#include "extendgroupprint.h"
#include "requester.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace lumaro {

struct DeviceContext;

// The extended group shown in the main window's view: its members (read from Expand\E<n>.epc),
// their check marks, the scene captions, and the commands that go to every checked member one
// after the other. The PC carries the group's command itself because a DALI group ends at its
// gateway's bus: each frame waits for the link to be idle with an empty transmit ring, and for
// the answer to the previous frame or a pause of 500 ms, so a group command never fills the ring.
//
// One object for the program: the view opens a group in it, and the send buffer, like the
// remembered levels, outlives the group shown. Requester 250 while it exists. Driven by tick()
// every 10 ms while a send runs (CExtendGroup runs a TickDriver; tests call it).
class ExtendGroup final : public QObject, public Requester
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 10;
    static constexpr int kMaxMembers = 256;
    static constexpr int kSceneCount = 16;
    static constexpr int kTicksPerPauseUnit = 10;  // one unit = 100 ms
    static constexpr int kPauseUnits = 5;
    static constexpr int kPollPauseSeconds = 8;
    static constexpr int kRequestTag = 250;

    enum class Icon { Gear, Group, Gateway, AllDevice };
    enum class Command { Up, Off, Down, Min, Max };
    enum class AddResult { Added, AlreadyMember, Full, NotWritten };

    struct Row {
        ExpandMember member;
        QString name;
        Icon icon = Icon::Gateway;
        bool checked = false;
    };

    explicit ExtendGroup(DeviceContext &context, QObject *parent = nullptr);
    ~ExtendGroup() override;

    // Shows a group: reads its member file (a missing one is created empty) and its scene names.
    // `key` is the section ("E3"), `label` the tree label ("Exp3#E3").
    void open(const QString &key, const QString &label);
    // The scene captions again from the project file (after the name dialog).
    void reloadSceneNames();
    const QString &key() const { return m_key; }
    const QString &label() const { return m_label; }
    QString memberFilePath() const;

    const QList<Row> &rows() const { return m_rows; }
    int rowCount() const { return int(m_rows.size()); }
    bool containsId(const QString &id) const;
    void setChecked(int row, bool checked);
    // The "Name" header: checks every row when none is checked, clears them all otherwise.
    void toggleAll();
    // The list's context menu. `row` is the selected row, -1 for none; asks first.
    bool deleteRow(int row);
    // Appends a member and rewrites the member file; the add dialog tells the user why not.
    AddResult addMember(const ExpandMember &member);

    QString sceneName(int scene) const;
    QString headerText() const;
    QString totalText() const;
    // The last level sent to the open group since the program started, 0 before any.
    int rememberedLevel() const;

    // The view's controls: each sends one frame to every checked member.
    void recallScene(int scene);
    void dimTo(int level);
    // "0%", "25%", "50%", "75%", "100%": index 0..4.
    void percentButton(int index);
    void command(Command c);
    void storeScene(int scene);
    void removeFromScene(int scene);
    // Any request: kind and value fill bytes 3 and 5 of gw, 0x46, target, kind, 0x00, value.
    void sendToMembers(uint8_t kind, int value, const QString &message);
    // "stop": the frames not sent yet are dropped; the next tick finishes.
    void stop();

    bool isSending() const { return m_sending; }
    int progressMaximum() const { return m_progressMax; }
    int progressValue() const { return m_progress; }
    int pauseTicks() const { return m_pauseTicks; }
    const ExpandSendBuffer &buffer() const { return m_buffer; }

    // What the printout of the open group shows, dated today.
    ExtendGroupPrint::Content printContent() const;

    // The dimming window for a member row: gateway GD, target SD, caption the ID, and the
    // description the part of the name after its last "\".
    DimmingTarget dimmingTarget(int row) const;

    void tick();
    // For a TickDriver: the ticks ahead that only count a pause down, and counting them at once.
    int quietTicks() const;
    void skipTicks(int ticks);

    void onAnswer(int tag, const Frame &answer) override;
    void onTimeout(int tag) override;

    // The icon for a member: "AllDevice" when GD is 0, else by its target code.
    static Icon iconOf(const ExpandMember &member);
    // Gateway 0..16 and a target code 0..80: rows naming anything else are never sent to.
    static bool isSendable(const ExpandMember &member);
    static QString levelLogText(int percentIndex);

signals:
    void rowsChanged();
    void checksChanged();
    void sceneNamesChanged();
    // The main window's first status pane.
    void statusMessage(const QString &text);
    // The progress bar and "stop" are shown while true.
    void sendingChanged(bool sending);
    void progressChanged(int value);
    void levelChanged(int level);
    // Before a send starts or a pause ends from outside a tick (a TickDriver must wake).
    void scheduleChanging();
    // An answer (or time-out) of the frame in flight ended the pause: the next tick may send at
    // once, as soon as the link has finished with the answer.
    void answered();

private:
    QString nameOf(const ExpandMember &member) const;
    void writeMembers();
    void finish(bool sent);
    void showProgressText();
    void endPause();

    DeviceContext &m_ctx;
    QString m_key;
    QString m_label;
    QList<Row> m_rows;
    QStringList m_sceneNames;
    QHash<QString, int> m_levels;

    ExpandSendBuffer m_buffer;
    bool m_sending = false;
    int m_pauseTicks = 0;
    int m_progressMax = 0;
    int m_progress = 0;
    QString m_sendKey;   // the group whose frames are in the buffer
};

}  // namespace lumaro
