/*
 * Shows and edits a group's name and its scene captions in a dialog built around a MyRename
 * object. The constructor fills the name field and a two-column grid of scene fields from the
 * logic. accept() gathers the field texts in scene order and lets the logic decide whether the
 * dialog may close. The logic's renamed() signal is passed on unchanged.
 */
#include "cmyrename.h"

#include "devicecontext.h"
#include "myrename.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumaro {

namespace {
// Half of the scenes go into each column.
constexpr int kRowsPerColumn = MyRename::kSceneCount / 2;
constexpr int kFieldWidth = 160;

QString translated(const char *text)
{
    return QCoreApplication::translate("CMyRename", text);
}
}  // namespace

CMyRename::CMyRename(DeviceContext &context, const QString &groupKey, QWidget *parent)
    : QDialog(parent), m_logic(new MyRename(context.store, context.prompter, groupKey, this)), m_name(new QLineEdit(this))
{
    setObjectName(QStringLiteral("CMyRename"));
    setWindowTitle(m_logic->title());
    // Passes the logic's renamed() signal on as this dialog's own.
    connect(m_logic, &MyRename::renamed, this, &CMyRename::renamed);

    m_name->setObjectName(QStringLiteral("nameField"));
    m_name->setText(m_logic->name());
    auto *nameRow = new QFormLayout;
    nameRow->addRow(translated(QT_TRANSLATE_NOOP("CMyRename", "Name:")), m_name);

    // Two columns of eight, scenes 0..7 on the left: the order of the view's scene buttons.
    auto *scenesBox = new QGroupBox(translated(QT_TRANSLATE_NOOP("CMyRename", "Scene Name")), this);
    auto *grid = new QGridLayout(scenesBox);
    const QStringList captions = m_logic->sceneNames();
    for (int n = 0; n < MyRename::kSceneCount; ++n) {
        // sceneNames() must return at least kSceneCount entries, because at() does not check the
        // index.
        auto *field = new QLineEdit(captions.at(n), scenesBox);
        field->setObjectName(QStringLiteral("scene%1").arg(n));
        field->setMinimumWidth(kFieldWidth);
        // m_scenes is in scene order; accept() and sceneField() rely on that.
        m_scenes.append(field);
        auto *label = new QLabel(translated(QT_TRANSLATE_NOOP("CMyRename", "Scene %1:")).arg(n), scenesBox);
        label->setBuddy(field);
        // Scenes before kRowsPerColumn use grid columns 0 and 1, the rest use 2 and 3. With eight
        // rows per column, scene 11 goes to row 3, label in column 2 and field in column 3.
        const int column = n / kRowsPerColumn * 2;
        grid->addWidget(label, n % kRowsPerColumn, column);
        grid->addWidget(field, n % kRowsPerColumn, column + 1);
    }
    // Only the field columns stretch; the label columns keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(translated(QT_TRANSLATE_NOOP("CMyRename", "OK")), QDialogButtonBox::AcceptRole);
    buttons->addButton(translated(QT_TRANSLATE_NOOP("CMyRename", "Cancel")), QDialogButtonBox::RejectRole);
    // OK goes through this class's accept(), not QDialog's, so the logic can check the entries
    // first.
    connect(buttons, &QDialogButtonBox::accepted, this, &CMyRename::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMyRename::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addWidget(scenesBox);
    layout->addWidget(buttons);
}

void CMyRename::accept()
{
    QStringList scenes;
    for (const QLineEdit *field : std::as_const(m_scenes))
        scenes << field->text();
    // When the logic refuses, the dialog stays open and keeps everything typed.
    if (m_logic->accept(m_name->text(), scenes))
        QDialog::accept();
}

}  // namespace lumaro
