/*
 * Lists the sequences present in the project store and keeps each slot's choice for one gateway.
 * The constructor fills m_ids and m_items in step, so an index names the same sequence in both
 * lists. selected() and choose() use that index, and they go to the store on every call rather
 * than caching.
 */
#include "timecontrolsetting.h"

#include "devicecontext.h"
#include "projectdata.h"
#include "projectstore.h"

namespace lumaro {

namespace {
const QString kSeq = QStringLiteral("SEQ");
}

TimeControlSetting::TimeControlSetting(DeviceContext &context, int gateway) : m_ctx(context), m_gateway(gateway)
{
    // Only ids whose section exists are listed, so the indices skip nothing but can differ from
    // the numbers in the ids.
    for (int i = 0; i < ProjectStore::kSequenceLimit; ++i) {
        const QString id = QStringLiteral("S%1").arg(i);
        if (!m_ctx.store.readSection(ProjectFile::Db, id))
            continue;
        m_ids << id;
        // The shown text is the stored name, "#", then the id, for example "Night#S3".
        m_items << m_ctx.store.read(ProjectFile::Db, id, QStringLiteral("NAME")) + u'#' + id;
    }
}

QString TimeControlSetting::timingItem() const
{
    QString name = m_ctx.store.read(ProjectFile::Db, kSeq, QStringLiteral("T0NAME"));
    // An empty or missing T0NAME falls back to the fixed label "Timer".
    if (name.isEmpty())
        name = QStringLiteral("Timer");
    return name + QStringLiteral("#T0");
}

QString TimeControlSetting::keyOf(int slot) const
{
    return QStringLiteral("S%1SEL").arg(slot);
}

// indexOf gives -1 when the stored id is not among the listed ids.
int TimeControlSetting::selected(int slot) const
{
    // "NOSEL", or a sequence deleted since: nothing is selected.
    return int(m_ids.indexOf(m_ctx.store.read(ProjectFile::Db, ProjectData::gatewaySection(m_gateway), keyOf(slot))));
}

void TimeControlSetting::choose(int slot, int item)
{
    // A slot outside 1..kSlots or an item outside the list is ignored without any write.
    if (slot < 1 || slot > kSlots || item < 0 || item >= m_ids.size())
        return;
    m_ctx.store.writeThrough(ProjectFile::Db, ProjectData::gatewaySection(m_gateway), keyOf(slot), m_ids[item]);
}

}  // namespace lumaro
