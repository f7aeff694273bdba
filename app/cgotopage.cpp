/*
 * Builds the print preview's page dialog: a spin box limited to 1 through the page count, with OK
 * accepting and Close rejecting. page() reads the spin box after exec() returns.
 */
#include "cgotopage.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lumaro {

namespace {
QString translated(const char *text)
{
    // Uses the "CPreParent" context, so these texts share the preview's translations.
    // QT_TRANSLATE_NOOP marks each source text for extraction under that same context.
    return QCoreApplication::translate("CPreParent", text);
}
}  // namespace

CGoToPage::CGoToPage(int page, int pages, QWidget *parent) : QDialog(parent), m_page(new QSpinBox(this))
{
    setObjectName(QStringLiteral("CGoToPage"));
    setWindowTitle(translated(QT_TRANSLATE_NOOP("CPreParent", "Select page")));
    m_page->setObjectName(QStringLiteral("pageNumber"));
    // std::max keeps the range valid when there are no pages: 0 pages gives the range 1..1.
    m_page->setRange(1, std::max(pages, 1));
    // QSpinBox clamps a value outside the range: page 9 of 5 pages shows 5.
    m_page->setValue(page);
    auto *fields = new QFormLayout;
    fields->addRow(translated(QT_TRANSLATE_NOOP("CPreParent", "Page number:")), m_page);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(translated(QT_TRANSLATE_NOOP("CPreParent", "OK")), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(translated(QT_TRANSLATE_NOOP("CPreParent", "Close")), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int CGoToPage::page() const
{
    return m_page->value();
}

}  // namespace lumaro
