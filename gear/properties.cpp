/*
 * Decides which property pages a target gets. The constructor reads MODEL from the project
 * database under the target's label, keeps the value of its first two hex digits, and derives the
 * page list from that model and the target code. For its whole lifetime the object holds the
 * status poll disabled: the constructor turns it off and the destructor turns it back on.
 */
#include "properties.h"

#include "devicecontext.h"
#include "projectstore.h"
#include "statuspoll.h"
#include "protocol.h"

#include <algorithm>
#include <iterator>

#include <QCoreApplication>

namespace lumaro {

namespace {
constexpr int kNoModel = 0xFF;
constexpr int kFirstColourModel = 0x08;   // DT8 and above show the colour pages
constexpr int kSensorFormModel = 0xE7;
constexpr int kSensorModel = 0xE8;
constexpr int kKeyModels[] = {0xE0, 0xE4, 0xE5, 0xE6};
constexpr int kHexDigitsOfByte = 2;
}  // namespace

Properties::Properties(DeviceContext &context, const CurrentTarget &target)
    : m_ctx(context),
      m_target(target),
      m_model(modelOf(context.store.read(ProjectFile::Db, target.label, QStringLiteral("MODEL"), QStringLiteral("FF")))),
      m_pages(pagesFor(m_model, target.targetCode))
{
    m_ctx.poll.setEnabled(false);
}

Properties::~Properties()
{
    m_ctx.poll.setEnabled(true);
}

QString Properties::notAvailableText()
{
    return QCoreApplication::translate("CProperties", "The properties of this device are not available in this version yet.");
}

int Properties::modelOf(const QString &modelText)
{
    bool ok = false;
    // For example, "E4 01" gives "E4", which is 228. Text that is empty or not hexadecimal fails
    // the parse and gives kNoModel.
    const int model = modelText.trimmed().left(kHexDigitsOfByte).toInt(&ok, 16);
    return ok ? model : kNoModel;
}

QList<Properties::Page> Properties::pagesFor(int model, int targetCode)
{
    // The Group page is added only when the target code is a short address.
    const bool gear = protocol::target::isShortAddress(targetCode);
    QList<Page> pages;
    auto add = [&](Page first, bool group, Page last) {
        pages.append(first);
        if (group && gear)
            pages.append(Page::Group);
        pages.append(last);
    };
    // The key models are tested first, since they are above kFirstColourModel and would otherwise
    // get the colour pages. Traced: 0xE7 gives Variables, Group and Scene for a single gear.
    // kNoModel (0xFF) matches none of the first three tests and gives General, Group and Colour.
    if (std::find(std::begin(kKeyModels), std::end(kKeyModels), model) != std::end(kKeyModels))
        pages.append(Page::KeyPage);
    else if (model == kSensorFormModel)
        add(Page::Variables, true, Page::Scene);
    else if (model == kSensorModel)
        add(Page::SensorPage, true, Page::Scene);
    else if (model >= kFirstColourModel)
        add(Page::General, true, Page::Colour);
    else
        add(Page::Variables, true, Page::Scene);
    return pages;
}

bool Properties::isAvailable(Page page)
{
    // Every enumerator returns true, so availablePages() equals pages(); false is reached only for
    // a value outside the enum.
    switch (page) {
    case Page::Variables:
    case Page::Group:
    case Page::Scene:
    case Page::General:
    case Page::Colour:
    case Page::KeyPage:
    case Page::SensorPage: return true;
    }
    return false;
}

QList<Properties::Page> Properties::availablePages() const
{
    QList<Page> out;
    for (Page p : m_pages)
        if (isAvailable(p))
            out.append(p);
    return out;
}

QString Properties::title() const
{
    return QCoreApplication::translate("CProperties", "Properties - ") + m_target.label;
}

QString Properties::tabText(Page page)
{
    switch (page) {
    case Page::Variables:
    case Page::KeyPage:
    // The key and sensor pages share the "Variables" tab text.
    case Page::SensorPage: return QCoreApplication::translate("CProperties", "Variables");
    case Page::Group: return QCoreApplication::translate("CProperties", "Group");
    case Page::Scene: return QCoreApplication::translate("CProperties", "Sence");
    case Page::General: return QCoreApplication::translate("CProperties", "General");
    case Page::Colour: return QCoreApplication::translate("CProperties", "Colour");
    }
    return {};
}

}  // namespace lumaro
