/*
 * Keeps the four list indexes of one gateway function's slave-control link, loads them from the
 * gateway's project section at construction, and exchanges them with the gateway as a two-register
 * record. read() and save() queue a frame through the link under this object's requester id. The
 * link later calls onAnswer with the tag; onAnswer checks the gateway and the tag, takes the
 * record into the selections on a read, writes them back to the project and logs success or
 * failure. Every write to the selections goes through clampToList, so a value outside its list
 * becomes that list's "None". The constructor registers with the link and the destructor
 * unregisters, which bounds the time the link may call this object.
 */
#include "associatedcontrol.h"

#include "devicecontext.h"
#include "frame.h"
#include "gatewaylink.h"
#include "logsink.h"
#include "projectstore.h"
#include "protocol.h"
#include "requesterid.h"
#include "softwaresettings.h"

#include <QCoreApplication>
#include <algorithm>

namespace lumaro {

namespace {
constexpr const char *kContext = "CAssociatedControl";
// Project keys of the four fields in Field order; %1 takes the function index, so index 2 with
// OnCommand gives "T2ACOnCommand".
constexpr std::array<const char *, AssociatedControl::FieldCount> kKeys = {"T%1ACOnAddr", "T%1ACOnCommand",
                                                                           "T%1ACOffAddr", "T%1ACOffCommand"};
// Default when a key is missing or unreadable; it lies past the end of both lists, so clampToList
// turns it into "None".
constexpr int kAbsent = 255;
// Read answer: address, function, byte count, then the record's four bytes.
constexpr int kFirstRecordByte = 3;
// A read answer must hold 3 header bytes + 4 record bytes + 2 checksum bytes = 9 bytes before the
// record is taken.
constexpr int kChecksumBytes = 2;
// One byte per field, so the record is as long as the field count.
constexpr int kRecordBytes = AssociatedControl::FieldCount;
constexpr int kRegisterStep = 4;   // records lie four bytes apart

QString translated(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

int listSize(AssociatedControl::Field f)
{
    return AssociatedControl::isAddress(f) ? AssociatedControl::kAddressCount : AssociatedControl::kCommandCount;
}

// A value the list has no entry for shows as its last entry, "None".
int clampToList(AssociatedControl::Field f, int value)
{
    // With the 82-entry address list, 255 and -1 both become 81 ("None"), while 5 stays 5.
    return value < 0 || value >= listSize(f) ? listSize(f) - 1 : value;
}
}  // namespace

// The index is clamped to 0..kFunctions-1, so the key names and the register stay within the five
// records; the gateway is used as given.
AssociatedControl::AssociatedControl(DeviceContext &context, int gateway, int index, QObject *parent)
    : QObject(parent), m_ctx(context), m_gateway(gateway), m_index(std::clamp(index, 0, kFunctions - 1))
{
    for (int f = 0; f < FieldCount; ++f) {
        bool ok = false;
        // A missing key yields the "255" default; text that is not a number leaves ok false, and
        // the field falls back to kAbsent and so to "None".
        const int value = m_ctx.store.read(ProjectFile::Db, section(), keyOf(Field(f)), QString::number(kAbsent))
                              .trimmed()
                              .toInt(&ok);
        m_selection[size_t(f)] = clampToList(Field(f), ok ? value : kAbsent);
    }
    // From here on, the link hands this object the answers to requests sent under this requester
    // id.
    m_ctx.link.registerRequester(requester::AssociatedControl, this);
}

AssociatedControl::~AssociatedControl()
{
    m_ctx.link.unregisterRequester(requester::AssociatedControl);
}

QString AssociatedControl::title() const
{
    if (m_index == 0)
        return translated(QT_TRANSLATE_NOOP("CAssociatedControl", "Link to slave control - Timing"));
    return translated(QT_TRANSLATE_NOOP("CAssociatedControl", "Link to slave control - Sequence %1")).arg(m_index);
}

uint16_t AssociatedControl::recordRegister() const
{
    // Example: index 3 gives LinkedControls + 12.
    return uint16_t(protocol::reg::LinkedControls + kRegisterStep * m_index);
}

QStringList AssociatedControl::addressTexts()
{
    QStringList texts;
    // Gear addresses come first, then groups, then "CG", with "None" last; clampToList relies on
    // "None" being the last entry.
    for (int a = 0; a < protocol::target::GearCount; ++a)
        texts << QStringLiteral("A%1").arg(a);
    for (int g = 0; g < protocol::target::GroupCount; ++g)
        texts << QStringLiteral("G%1").arg(g);
    texts << QStringLiteral("CG") << translated(QT_TRANSLATE_NOOP("CAssociatedControl", "None"));
    return texts;
}

QStringList AssociatedControl::commandTexts()
{
    QStringList texts;
    // One translated pattern is reused, and each scene number is filled into it.
    const QString scene = translated(QT_TRANSLATE_NOOP("CAssociatedControl", "Scene %1"));
    for (int s = 0; s < protocol::target::SceneCount; ++s)
        texts << scene.arg(s);
    texts << translated(QT_TRANSLATE_NOOP("CAssociatedControl", "Off,0%"))
          << translated(QT_TRANSLATE_NOOP("CAssociatedControl", "Max,1%-100%"))
          << translated(QT_TRANSLATE_NOOP("CAssociatedControl", "None"));
    return texts;
}

void AssociatedControl::select(Field f, int index)
{
    m_selection[size_t(f)] = clampToList(f, index);
}

QString AssociatedControl::section() const
{
    // For example, gateway 4 gives section "M4"; all five functions keep their keys in that
    // section.
    return QStringLiteral("M%1").arg(m_gateway);
}

QString AssociatedControl::keyOf(Field f) const
{
    return QString::fromLatin1(kKeys[size_t(f)]).arg(m_index);
}

void AssociatedControl::storeSelections()
{
    // Each field is stored as its list index in decimal.
    for (int f = 0; f < FieldCount; ++f)
        m_ctx.store.writeThrough(ProjectFile::Db, section(), keyOf(Field(f)), QString::number(m_selection[size_t(f)]));
}

bool AssociatedControl::send(int tag, const QByteArray &request, const char *logText)
{
    // The log line gets the section first and the title second, for example "M4 Read Link to slave
    // control - Timing  ...  ".
    const QString description = translated(logText).arg(section(), title());
    // The wait is kWaitFactor times the configured com timeout. The result is true only when the
    // link queued the request.
    return m_ctx.link.send(requester::AssociatedControl, tag, request, kWaitFactor * m_ctx.settings.comTimeout,
                           description)
           == GatewayLink::SendResult::Queued;
}

bool AssociatedControl::read()
{
    return send(ReadTag, Frame::readRegisters(uint8_t(m_gateway), recordRegister(), kRecordRegisters),
                QT_TRANSLATE_NOOP("CAssociatedControl", "%1 Read %2  ...  "));
}

bool AssociatedControl::save()
{
    QByteArray record;
    // One byte per selection in Field order; the largest index, 81, fits in one byte.
    for (const int s : m_selection)
        record.append(char(s));
    // The project keeps what the user saved, whatever the gateway answers.
    storeSelections();
    return send(SaveTag, Frame::writeRegisters(uint8_t(m_gateway), recordRegister(), record),
                QT_TRANSLATE_NOOP("CAssociatedControl", "%1 Save %2  ...  "));
}

void AssociatedControl::logResult(const char *text)
{
    // The result text is appended and then written out at once.
    m_ctx.log.appendPending(translated(text));
    m_ctx.log.writePending();
}

void AssociatedControl::onAnswer(int tag, const Frame &answer)
{
    // Answers of another gateway belong to another window's request.
    if (answer.address() != m_gateway || (tag != ReadTag && tag != SaveTag))
        return;
    const char *const success = QT_TRANSLATE_NOOP("CAssociatedControl", "Success.\r\n");
    const char *const failure = QT_TRANSLATE_NOOP("CAssociatedControl", "Failure.\r\n");
    // A save counts as successful when the answer's function code is WriteRegisters; the answer's
    // content is not examined.
    if (tag == SaveTag) {
        logResult(answer.function() == protocol::function::WriteRegisters ? success : failure);
        return;
    }
    // Anything other than a ReadRegisters answer of at least 9 bytes is logged as a failure and
    // leaves the selections unchanged.
    if (answer.function() != protocol::function::ReadRegisters
        || answer.size() < kFirstRecordByte + kRecordBytes + kChecksumBytes) {
        logResult(failure);
        return;
    }
    for (int f = 0; f < FieldCount; ++f)
        m_selection[size_t(f)] = clampToList(Field(f), uint8_t(answer.bytes().at(kFirstRecordByte + f)));
    // The project is updated before the signal, so a listener reading the project or the
    // selections sees the same values.
    storeSelections();
    emit selectionChanged();
    logResult(success);
}

}  // namespace lumaro
