/*
 * Builds the six-byte register-write frame for a time-control row, and the log line for its send.
 * frame() maps the row's command code to an item and a 16-bit value; the row's gateway and
 * register bytes fill the rest.
 */
#include "timecontrolcommand.h"

#include "dalicommand.h"
#include "protocol.h"
#include "timingcodes.h"
#include "timingentry.h"

#include <QCoreApplication>

namespace lumaro {

std::optional<QByteArray> TimeControlCommand::frame(const TimingEntry &row)
{
    quint8 item = 0;
    int value = 0;
    // Codes kOff..kLastPercent are sent as the percentage itself. Codes from kFirstScene up to
    // just below kFirstSequenceOff become GO TO SCENE for scene cd − kFirstScene; for example,
    // kFirstScene + 3 gives scene 3. Any other code gets no frame.
    if (row.cd >= TimingCodes::kOff && row.cd <= TimingCodes::kLastPercent) {
        item = protocol::item::LevelPercent;
        value = row.cd;
    } else if (row.cd >= TimingCodes::kFirstScene && row.cd < TimingCodes::kFirstSequenceOff) {
        item = protocol::item::DaliCommand;
        value = dali::cmd::goToScene(row.cd - TimingCodes::kFirstScene);
    } else {
        return std::nullopt;
    }
    QByteArray out;
    out.append(char(row.gd));
    out.append(char(protocol::function::WriteRegister));
    out.append(char(row.sd));
    out.append(char(item));
    // The value goes out high byte first.
    out.append(char(value >> 8));
    out.append(char(value & 0xFF));
    return out;
}

QString TimeControlCommand::logText(const TimingEntry &row, Source source)
{
    const bool broadcast = isBroadcast(row);
    const char *tail = nullptr;
    if (source == Source::DayTable)
        tail = broadcast ? QT_TRANSLATE_NOOP("messageView", " time control ... OK?\r\n")
                         : QT_TRANSLATE_NOOP("messageView", " time control ...  ");
    else
        tail = broadcast ? QT_TRANSLATE_NOOP("messageView", " Sequence control ... OK?\r\n")
                         : QT_TRANSLATE_NOOP("messageView", " Sequence control ...  ");
    return row.name + u'-' + row.timeText + u'-' + row.commandText + QCoreApplication::translate("messageView", tail);
}

}  // namespace lumaro
