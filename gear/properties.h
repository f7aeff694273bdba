#pragma once

#include "currenttarget.h"

#include <QList>
#include <QString>

namespace lumaro {

struct DeviceContext;

// Which pages the gear property sheet shows for a target: chosen by the first byte of the
// target's MODEL ("FF" when missing or not hexadecimal) and by whether the target is a single
// gear. Pages that this build does not have yet are left out of availablePages(); a sheet
// without any page is not opened (the user is told instead). The background status poll stays
// disabled for as long as this object exists.
class Properties
{
public:
    enum class Page { Variables, Group, Scene, KeyPage, SensorPage, General, Colour };

    Properties(DeviceContext &context, const CurrentTarget &target);
    ~Properties();
    Properties(const Properties &) = delete;
    Properties &operator=(const Properties &) = delete;

    const CurrentTarget &target() const { return m_target; }
    // Told to the user instead of opening a sheet without pages.
    static QString notAvailableText();

    int model() const { return m_model; }
    // "Properties - " and the selection's key.
    QString title() const;
    // The pages the model calls for, in tab order.
    QList<Page> pages() const { return m_pages; }
    QList<Page> availablePages() const;
    static bool isAvailable(Page page);
    static QString tabText(Page page);

    static int modelOf(const QString &modelText);
    static QList<Page> pagesFor(int model, int targetCode);

private:
    DeviceContext &m_ctx;
    CurrentTarget m_target;
    int m_model;
    QList<Page> m_pages;
};

}  // namespace lumaro
