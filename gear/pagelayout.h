#pragma once

#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace lumaro {

// The layout every page of the property sheet shares: its fields at the top, "Read" and "Save"
// at the bottom right.
inline void arrangePropertyPage(QWidget *page, QLayout *fields, QPushButton *read, QPushButton *save)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(read);
    buttons->addWidget(save);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
}

}  // namespace lumaro
