/*
 * Keeps the list of units found by discovery and routes each datagram from the units' port by the
 * kind of request sent last. Discovery answers become rows, upgrade answers go to the upgrade
 * sink, and everything else is dropped. Because send() records the kind before every send,
 * starting a scan during an upgrade stops upgrade answers from reaching the sink. Row texts are
 * drawn from UnitRecord fields and from FinderFiles' model names. setParameters() checks the
 * entered texts, builds a SetParametersRequest and sends it.
 */
#include "unitfinder.h"

#include "finderfiles.h"
#include "findergbk.h"
#include "prescanscript.h"
#include "finderprompter.h"
#include "setparametersrequest.h"

#include <QCoreApplication>

namespace tessaro {

namespace {

// This table is indexed by Column, so its order must match the enum; a width of 0 keeps Software
// IP and Type hidden.
const UnitFinder::ColumnInfo kColumns[UnitFinder::ColumnCount] = {
    {QT_TRANSLATE_NOOP("Tessaro", "Net Name"), 95},
    {QT_TRANSLATE_NOOP("Tessaro", "MAC"), 90},
    {QT_TRANSLATE_NOOP("Tessaro", "IP"), 90},
    {QT_TRANSLATE_NOOP("Tessaro", "Port"), 60},
    {QT_TRANSLATE_NOOP("Tessaro", "Software IP"), 0},
    {QT_TRANSLATE_NOOP("Tessaro", "Modbus ID"), 100},
    {QT_TRANSLATE_NOOP("Tessaro", "Net Gateway"), 90},
    {QT_TRANSLATE_NOOP("Tessaro", "Subnet Mask"), 90},
    {QT_TRANSLATE_NOOP("Tessaro", "Type"), 0},
    {QT_TRANSLATE_NOOP("Tessaro", "Version"), 40},
    {QT_TRANSLATE_NOOP("Tessaro", "Model"), 90},
};

}  // namespace

QString withNumber(const QString &text, qint64 number)
{
    QString out = text;
    // Only the first %d is replaced: withNumber("Find:%d of %d", 3) gives "Find:3 of %d", and a
    // text without %d comes back unchanged.
    const qsizetype at = out.indexOf(QLatin1String("%d"));
    if (at >= 0)
        out.replace(at, 2, QString::number(number));
    return out;
}

const UnitFinder::ColumnInfo &UnitFinder::column(int column)
{
    // There is no range check, so column must be in 0..ColumnCount-1.
    return kColumns[column];
}

UnitFinder::UnitFinder(DatagramPort &port, FinderPrompter &prompter, PrescanRunner &prescan, const FinderFiles &files,
                       QObject *parent)
    : QObject(parent), m_port(port), m_prompter(prompter), m_prescan(prescan), m_files(files)
{
    // The port holds a single callback; the destructor clears it so that the port does not call
    // into a destroyed finder.
    m_port.received = [this](const DatagramPort::Datagram &datagram) { received(datagram); };
}

UnitFinder::~UnitFinder()
{
    m_port.received = nullptr;
}

void UnitFinder::scan(Ipv4 target, bool extended)
{
    m_prescan.run();
    // Sending sets m_last to Discovery, so any answer that arrives after this is listed only if it
    // parses as a UnitRecord.
    send(RequestKind::Discovery, discoveryRequest(extended), target);
    m_units.clear();
    // A mark on a row that no longer exists would open the setting window for nothing.
    m_marked = -1;
    emit listCleared();
}

bool UnitFinder::send(RequestKind kind, const QByteArray &bytes, Ipv4 address)
{
    m_last = kind;
    if (m_port.send(bytes, address, kUnitPort))
        return true;
    // An upgrade step that cannot be sent is an attempt without an answer: the transfer tries
    // again and ends with its own message, instead of stopping at a box for every attempt.
    if (kind != RequestKind::Upgrade)
        m_prompter.warn(withNumber(tr("Send data failed ! %d"), -1));
    return false;
}

void UnitFinder::received(const DatagramPort::Datagram &datagram)
{
    if (datagram.sourcePort != kUnitPort)
        return;
    // Longer datagrams are cut to kMaxDatagramSize bytes before they are parsed or passed to the
    // sink.
    const QByteArray bytes = datagram.bytes.left(kMaxDatagramSize);
    switch (m_last) {
    case RequestKind::Discovery:
        addUnit(bytes);
        break;
    case RequestKind::Upgrade:
        if (m_upgradeSink)
            m_upgradeSink(bytes);
        break;
    case RequestKind::None:
    case RequestKind::SetParameters:
        break;
    }
}

void UnitFinder::addUnit(const QByteArray &answer)
{
    UnitRecord unit;
    if (UnitRecord::parse(answer, &unit) != UnitRecord::Error::None)
        return;
    // Units are deduplicated by MAC: a second answer from a unit already listed is dropped, and
    // its first row stays as it was.
    for (const UnitRecord &known : std::as_const(m_units))
        if (known.mac == unit.mac)
            return;
    m_units.append(unit);
    // The new row is always the last one, at index count() - 1.
    emit unitAdded(int(m_units.size()) - 1);
}

QString UnitFinder::text(int row, int column) const
{
    // row must be in 0..count()-1.
    const UnitRecord &u = m_units.at(row);
    switch (Column(column)) {
    case NetName:
        return fromGbk(u.name);
    case Mac:
        return macText(u.mac);
    case Ip:
        return dotted(u.ip);
    case Port:
        return QString::number(u.port);
    case SoftwareIp:
        return dotted(u.softwareIp);
    case ModbusId:
        return QString::number(u.modbusId);
    case NetGateway:
        return dotted(u.gateway);
    case SubnetMask:
        return dotted(u.mask);
    case Type:
        return u.typeText();
    case Version:
        return QString::number(u.version);
    case Model:
        // The model name is looked up from the unit's type in FinderFiles.
        return m_files.modelName(u.type);
    case ColumnCount:
        break;
    }
    return QString();
}

QStringList UnitFinder::rowTexts(int row) const
{
    QStringList texts;
    for (int c = 0; c < ColumnCount; ++c)
        texts << text(row, c);
    return texts;
}

void UnitFinder::select(int row)
{
    if (row >= 0 && row < count())
        m_marked = row;
}

int UnitFinder::requireMarkedRow()
{
    // The mark is checked against the current count again, because scan() resets it to -1 and
    // empties the list.
    if (m_marked >= 0 && m_marked < count())
        return m_marked;
    m_prompter.warn(tr("Please select the device you want to set."));
    return -1;
}

UnitFinder::SetOutcome UnitFinder::setParameters(int row, const Settings &settings)
{
    if (row < 0 || row >= count())
        return SetOutcome::Refused;
    const UnitRecord &unit = m_units.at(row);

    // Each entry pairs an entered text with its label for the warning and the request field it
    // fills; the first text that fails to parse stops with that field's warning.
    struct AddressField {
        const QString &text;
        const char *label;
        Ipv4 *out;
    };
    SetParametersRequest request;
    const AddressField addresses[] = {
        {settings.ip, QT_TRANSLATE_NOOP("Tessaro", "IP:"), &request.ip},
        {settings.gateway, QT_TRANSLATE_NOOP("Tessaro", "Net Gateway:"), &request.gateway},
        {settings.mask, QT_TRANSLATE_NOOP("Tessaro", "Subnet Mask:"), &request.mask},
        {settings.softwareIp, QT_TRANSLATE_NOOP("Tessaro", "Software IP:"), &request.softwareIp},
    };
    for (const AddressField &field : addresses) {
        const std::optional<Ipv4> address = parseDotted(field.text);
        if (!address) {
            m_prompter.warn(tr("\"%1\" needs an IP address such as 192.168.1.20.").arg(QCoreApplication::translate("Tessaro", field.label)));
            return SetOutcome::Refused;
        }
        *field.out = *address;
    }
    // An IP equal to the software IP is refused only after all four addresses have parsed.
    if (request.ip == request.softwareIp) {
        m_prompter.warn(tr("Parameter error , IP is not the same."));
        return SetOutcome::Refused;
    }
    request.port = settings.port;
    request.modbusId = settings.modbusId;
    request.name = toGbkField(settings.name, UnitRecord::kNameSize);

    Ipv4 destination = kLimitedBroadcast;
    if (settings.changeMac) {
        const std::optional<MacAddress> mac = parseMacText(settings.newMac.trimmed());
        if (!mac) {
            m_prompter.warn(tr("\"%1\" needs twelve hexadecimal digits.").arg(tr("MAC:")));
            return SetOutcome::Refused;
        }
        // The prescan runs only after the new MAC has parsed and before the confirmation, so it
        // still runs when the user then declines.
        m_prescan.run();
        if (!m_prompter.confirm(tr("Each network device must be unique MAC , Are you sure to edit MAC ?")))
            return SetOutcome::Declined;
        request.mac = *mac;
        request.changeMac = true;
        // The unit is told its new MAC at the address it was found at.
        destination = unit.ip;
    } else {
        // A normal set goes to the limited broadcast address and carries the unit's current MAC.
        request.mac = unit.mac;
    }
    // SendFailed follows the warning that send() has already shown; the note about waiting two
    // seconds appears only after a successful send.
    if (!send(RequestKind::SetParameters, request.bytes(), destination))
        return SetOutcome::SendFailed;
    m_prompter.inform(tr("Settings , wait two seconds , then scan again, to confirm whether successfully."));
    return SetOutcome::Sent;
}

bool UnitFinder::sendUpgrade(const QByteArray &datagram, Ipv4 unit)
{
    // No warning is shown from here when this fails, because send() leaves an unsent upgrade
    // datagram to the upgrade transfer.
    return send(RequestKind::Upgrade, datagram, unit);
}

}  // namespace tessaro
