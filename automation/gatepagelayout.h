#pragma once

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

// What the gateway pages of the property window share: their texts, their lists and their
// layout.
namespace lumaro::gatepage {

inline QString translated(const char *text)
{
    return QCoreApplication::translate("CGateProperties", text);
}

// Fields at the top, "Read" and "Setting" at the bottom right.
inline void arrange(QWidget *page, QLayout *fields, const std::function<void()> &read, const std::function<void()> &setting)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    if (read) {
        auto *r = new QPushButton(translated(QT_TRANSLATE_NOOP("CGateProperties", "Read")), page);
        r->setObjectName(QStringLiteral("readButton"));
        QObject::connect(r, &QPushButton::clicked, page, read);
        buttons->addWidget(r);
    }
    auto *s = new QPushButton(translated(QT_TRANSLATE_NOOP("CGateProperties", "Setting")), page);
    s->setObjectName(QStringLiteral("settingButton"));
    QObject::connect(s, &QPushButton::clicked, page, setting);
    buttons->addWidget(s);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
}

inline QComboBox *list(QWidget *parent, const char *name, const QStringList &entries)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(entries);
    return box;
}

}  // namespace lumaro::gatepage
