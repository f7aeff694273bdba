/*
 * Decides a property window's title, tab list and General-page counts, either for the installation
 * root or for one gateway. The constructor reads the gateway's MODEL from the project's Db section
 * "M<gateway>", and the status poll stays switched off for the object's whole life; the destructor
 * switches it back on. tabsFor is static, so a tab list can be chosen from a root flag and a model
 * alone.
 */
#include "gateproperties.h"

#include "devicecontext.h"
#include "projectdata.h"
#include "projectstore.h"
#include "protocol.h"
#include "statuspoll.h"

#include <QCoreApplication>

namespace lumaro {

namespace {
// Gateway models (MODEL, two hexadecimal digits) without cross control, and the one with a
// control password.
constexpr int kNoCrossModels[] = {121, 128};
constexpr int kPasswordModel = 134;
// This is also the value of the "FF" fallback, and it is in neither model list, so a gateway of
// unknown model gets all six tabs without the password tab.
constexpr int kNoModel = 0xFF;

QString translated(const char *text)
{
    return QCoreApplication::translate("CGateProperties", text);
}

QString pieces(int n)
{
    // The translated text holds a printf-style "%d", which is replaced by hand with the count:
    // pieces(3) gives "3 pcs" in the untranslated text.
    return translated(QT_TRANSLATE_NOOP("CGateProperties", "%d pcs")).replace(QLatin1String("%d"), QString::number(n));
}
}  // namespace

GateProperties::GateProperties(DeviceContext &context, int gateway, const QString &itemText)
    : m_ctx(context), m_gateway(gateway), m_itemText(itemText), m_model(kNoModel)
{
    if (gateway > 0) {
        bool ok = false;
        // Only the first two characters after trimming are parsed, in base 16: " 1A3" becomes
        // "1A", which is 26. Text that is not hexadecimal leaves ok false, so the model stays
        // kNoModel.
        const int model = context.store.read(ProjectFile::Db, QStringLiteral("M%1").arg(gateway), QStringLiteral("MODEL"),
                                             QStringLiteral("FF")).trimmed().left(2).toInt(&ok, 16);
        m_model = ok ? model : kNoModel;
    }
    // Paired with the destructor, and copying is deleted, so each object re-enables the poll
    // exactly once.
    m_ctx.poll.setEnabled(false);
}

GateProperties::~GateProperties()
{
    m_ctx.poll.setEnabled(true);
}

QString GateProperties::title() const
{
    return translated(QT_TRANSLATE_NOOP("CGateProperties", "Properties - ")) + m_itemText;
}

QList<GateProperties::Tab> GateProperties::tabsFor(bool root, int model)
{
    if (root)
        return {Tab::General, Tab::Settings};
    // Models in the no-cross list lose the CrossControl page and never get the password page, even
    // when the model matches.
    if (std::find(std::begin(kNoCrossModels), std::end(kNoCrossModels), model) != std::end(kNoCrossModels))
        return {Tab::General, Tab::Linkage, Tab::Rs485, Tab::CmdDebug, Tab::TimeControl};
    QList<Tab> tabs{Tab::General, Tab::CrossControl, Tab::Linkage, Tab::Rs485, Tab::CmdDebug, Tab::TimeControl};
    if (model == kPasswordModel)
        tabs.append(Tab::ControlPassword);
    return tabs;
}

QString GateProperties::tabText(Tab tab)
{
    switch (tab) {
    case Tab::General: return translated(QT_TRANSLATE_NOOP("CGateProperties", "General"));
    case Tab::Settings: return translated(QT_TRANSLATE_NOOP("CGateProperties", "Settings"));
    case Tab::CrossControl: return translated(QT_TRANSLATE_NOOP("CGateProperties", "CrossControl"));
    case Tab::Linkage: return translated(QT_TRANSLATE_NOOP("CGateProperties", "Linkage"));
    case Tab::Rs485: return translated(QT_TRANSLATE_NOOP("CGateProperties", "RS485"));
    case Tab::CmdDebug: return translated(QT_TRANSLATE_NOOP("CGateProperties", "Cmd Debug"));
    case Tab::TimeControl: return translated(QT_TRANSLATE_NOOP("CGateProperties", "TimeControl"));
    case Tab::ControlPassword: return translated(QT_TRANSLATE_NOOP("CGateProperties", "ControlPassword"));
    }
    return {};
}

QList<QStringList> GateProperties::generalLines() const
{
    const QString slaves = translated(QT_TRANSLATE_NOOP("CGateProperties", "Slave total: "));
    if (!isRoot()) {
        const GatewayRecord &g = m_ctx.data.gateway(m_gateway);
        return {{slaves, pieces(g.gearCount)}, {translated(QT_TRANSLATE_NOOP("CGateProperties", "Group total: ")), pieces(g.groupCount)}};
    }
    int gateways = 0;
    int gear = 0;
    // Covers gateways 1 to kGatewayCount; only those marked present add to the gateway count and
    // the slave total.
    for (int g = 1; g <= protocol::kGatewayCount; ++g) {
        if (m_ctx.data.gateway(g).present) {
            ++gateways;
            gear += m_ctx.data.gateway(g).gearCount;
        }
    }
    return {{translated(QT_TRANSLATE_NOOP("CGateProperties", "Gateway total: ")), pieces(gateways)}, {slaves, pieces(gear)}};
}

}  // namespace lumaro
