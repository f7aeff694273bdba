#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace lumaro {

struct DeviceContext;

// Which pages the property window of the installation (gateway 0, the tree's root) or of one
// gateway shows, by the gateway's MODEL, its title and its counts. The background status poll
// stays disabled for as long as this object exists.
class GateProperties
{
public:
    enum class Tab { General, Settings, CrossControl, Linkage, Rs485, CmdDebug, TimeControl, ControlPassword };

    // `itemText`: the text of the selected tree item, for the title.
    GateProperties(DeviceContext &context, int gateway, const QString &itemText);
    ~GateProperties();
    GateProperties(const GateProperties &) = delete;
    GateProperties &operator=(const GateProperties &) = delete;

    int gateway() const { return m_gateway; }
    bool isRoot() const { return m_gateway == 0; }
    int model() const { return m_model; }
    QString title() const;
    static QList<Tab> tabsFor(bool root, int model);
    QList<Tab> tabs() const { return tabsFor(isRoot(), m_model); }
    static QString tabText(Tab tab);
    // The General page's lines: a caption and its "%d pcs".
    QList<QStringList> generalLines() const;

private:
    DeviceContext &m_ctx;
    const int m_gateway;
    const QString m_itemText;
    int m_model;
};

}  // namespace lumaro
