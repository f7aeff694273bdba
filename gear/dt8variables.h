#pragma once

#include "propertypage.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <array>

namespace lumaro {

class Dt8Editor;

// The "Colour" page of the gear property sheet for DT8 colour gear: the colour temperature
// limits, the gear features and colour status, the colour type features and the colour assigned
// to each channel, with a decoded remark each. The rows shown follow the page mask ("TC" and
// "RGBW" boxes). A value is read from a single gear in two steps: its selector is written to
// item 0x84, and 100 ms after the answer item 0x86 is read. A changed value is written with its
// selector to item 0x84. The values are kept in the project as DT8VER_<number>. Requester 357
// while it exists.
//
// The window calls tick() every kTickMs while isTicking(); quietTicks() tells how many of them
// only count down, and scheduleChanging() comes before a change from outside the ticks.
class Dt8Variables final : public PropertyPage
{
    Q_OBJECT
public:
    enum Tag { WriteTag = 131, SelectTag = 132, ReadTag = 134 };
    enum class State { Idle, Selecting, Waiting, Reading, Writing };
    enum class Editor { None, Mirek, AutoActive, ChannelColour };
    static constexpr int kTcMask = 32;
    static constexpr int kRgbwMask = 128;
    static constexpr int kTickMs = 10;
    static constexpr int kSelectDelayMs = 100;

    struct Row {
        int number;
        const char *name;
        const char *defaultValue;
        bool readWrite;
        int relatedMask;
    };
    static const std::array<Row, 12> &rows();

    Dt8Variables(DeviceContext &context, const CurrentTarget &target, QObject *parent = nullptr);

    bool isTcChecked() const { return m_tc; }
    bool isRgbwChecked() const { return m_rgbw; }
    void setTcChecked(bool checked);
    void setRgbwChecked(bool checked);
    int pageMask() const { return (m_tc ? kTcMask : 0) | (m_rgbw ? kRgbwMask : 0); }
    // The numbers of the rows the page mask shows, in table order.
    QList<int> visibleRows() const;

    static QString nameOf(int number);
    static bool isReadWrite(int number);
    QString value(int number) const { return m_values.value(number); }
    QString remark(int number) const { return remarkOf(number, value(number)); }
    // The decoded value of a row; empty for an empty value.
    static QString remarkOf(int number, const QString &value);

    // "Read" and a double click: a single gear only.
    bool canRead() const { return isGear(); }
    // "Setting": read-write rows only.
    static bool canSet(int number) { return isReadWrite(number); }
    static Editor editorOf(int number);
    State state() const { return m_state; }

    void read(int number);
    // Asks `editor` for the row's new value and writes it. False when nothing is written (a row
    // that cannot be set, or the user cancelled).
    bool setting(int number, Dt8Editor &editor);

    void tick();
    bool isTicking() const { return m_state == State::Waiting; }
    int quietTicks() const;
    void skipTicks(int ticks);

    void onAnswer(int tag, const Frame &answer) override;

signals:
    void scheduleChanging();
    // The page mask changed: the list shows other rows.
    void rowsChanged();

private:
    static const Row *rowOf(int number);
    static QString keyOf(int number);
    void sendValueRead();
    void setValue(int number, const QString &value);

    bool m_tc = true;
    bool m_rgbw = true;
    QHash<int, QString> m_values;
    State m_state = State::Idle;
    int m_row = -1;        // of the read in progress
    int m_writeRow = -1;   // of the last write
    int m_waitTicks = 0;
};

}  // namespace lumaro
