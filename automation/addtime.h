#pragma once

#include "tableform.h"
#include "timingentry.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace lumaro {

class ProjectStore;
class Prompter;

// What the entry editor does, without its widgets: the fields of one timing entry, the device
// tree it chooses the target from, the value a command carries, and the checks before the entry
// is handed to the table view. The window CAddTime owns it; the table view decides the mode and
// takes the finished entry.
class AddTime
{
public:
    enum class Mode { Add, Edit, Insert };
    static constexpr int kWeekdays = 7;

    // A node of the editor's device tree: the root (gateway 0), a gateway (target 80), or a
    // group, "CG" or gear of a gateway.
    struct Node {
        QString label;
        int gateway = 0;
        int target = 80;
        QList<Node> children;
    };

    AddTime(const ProjectStore &store, Prompter &prompter, const QString &tableId, Mode mode,
            const TimingEntry &edited = {}, TableForm form = TableForm::Project);

    // The time control's tables ignore the weekdays and keep sequence times in whole seconds
    // up to 59:59.
    TableForm form() const { return m_form; }
    bool showsWeekdays() const { return !m_sequence && m_form == TableForm::Project; }
    QString secondsRangeText() const;
    QString secondsAccuracyText() const;

    Mode mode() const { return m_mode; }
    bool isSequence() const { return m_sequence; }
    QString title() const;
    QString acceptText() const;

    // The tree of the project's gateways, groups and gear; the editor shows it 50 ms after opening.
    Node buildTree() const;
    // Edit mode: the entry's values, once the tree is there.
    void loadEdited();
    void selectNode(const Node &node);

    int gateway() const { return m_gateway; }
    int target() const { return m_target; }
    int command() const { return m_command; }
    void setCommand(int code);
    int hour() const { return m_hour; }
    int minute() const { return m_minute; }
    void setClock(int hour, int minute);
    QString secondsText() const { return m_seconds; }
    void setSecondsText(const QString &text) { m_seconds = text; }
    bool sequenceOff() const { return m_sequenceOff; }
    void setSequenceOff(bool off) { m_sequenceOff = off; }
    bool weekday(int day) const { return m_week[size_t(day)]; }
    void setWeekday(int day, bool on) { m_week[size_t(day)] = on; }

    // The value button and text, shown for commands 125..127.
    bool hasValue() const;
    QString valueButtonText() const;
    QString valueText() const { return m_valueText; }
    const std::array<quint8, TimingEntry::kValueBytes> &valueBytes() const { return m_value; }

    // Where the pickers start, and what they hand back.
    struct TcStart {
        QString section;  // the target's project section (its COOLEST and WARMEST)
        int mirek = 0;
        int level = 0;
    };
    TcStart tcStart() const;
    void takeTc(int mirek, int level);
    void takeRgbw(int red, int green, int blue, int white, int control);
    int fadeTimeStart() const { return m_valueText.toInt(); }
    void takeFadeTime(int value);

    // The checks and the finished entry (name derived); none, after telling the user why, when
    // a value is missing or the sequence time is out of range.
    std::optional<TimingEntry> accept();

private:
    const ProjectStore &m_store;
    Prompter &m_prompter;
    Mode m_mode;
    bool m_sequence;
    TableForm m_form;
    TimingEntry m_edited;

    int m_gateway = 0;
    int m_target = 80;
    int m_command = 0;
    int m_hour = 0;
    int m_minute = 0;
    QString m_seconds;
    bool m_sequenceOff = false;
    std::array<bool, kWeekdays> m_week{true, true, true, true, true, true, true};
    QString m_valueText;
    std::array<quint8, TimingEntry::kValueBytes> m_value{};
};

}  // namespace lumaro
