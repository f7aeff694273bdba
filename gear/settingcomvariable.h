#pragma once

#include "comvariable.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lumaro {

struct DeviceContext;

// The " Setting variable" dialog: edits one command-variable record of a kind (a level, a fade
// time or a fade rate, with an optional colour); its logic is ComVariable. Modal; "OK" leaves
// the edited record in record().
class SettingComVariable final : public QDialog
{
    Q_OBJECT
public:
    SettingComVariable(DeviceContext &context, const QString &key, const CommandVariable &record, int kind,
                       QWidget *parent = nullptr);

    ComVariable &logic() { return m_logic; }
    CommandVariable record() const { return m_logic.record(); }

    void accept() override;

private:
    void showState();
    void getColour();

    DeviceContext &m_context;
    ComVariable m_logic;
    QComboBox *m_value;
    QLabel *m_colourLabel;
    QComboBox *m_colourType;
    std::array<QLabel *, ComVariable::kRows> m_rowLabels{};
    std::array<QLineEdit *, ComVariable::kRows> m_rowTexts{};
    std::array<QCheckBox *, ComVariable::kRows> m_rowMasks{};
    QPushButton *m_getColour;
};

}  // namespace lumaro
