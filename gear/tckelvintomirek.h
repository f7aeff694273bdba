#pragma once

#include "kelvinmirek.h"

#include <QDialog>

class QLineEdit;

namespace lumaro {

class CMyEdit;
class Prompter;

// The " Mirek and Kelvin conversion" dialog of the Colour page: a colour temperature limit
// entered in kelvin and shown in mirek; its logic is KelvinMirek. Modal; "OK" refuses a value
// out of range with a message and stays open.
class TcKelvinToMirek final : public QDialog
{
    Q_OBJECT
public:
    TcKelvinToMirek(uint16_t mirek, Prompter &prompter, QWidget *parent = nullptr);

    KelvinMirek &logic() { return m_logic; }
    uint16_t mirek() const { return m_logic.mirek(); }

    void accept() override;

private:
    KelvinMirek m_logic;
    Prompter &m_prompter;
    CMyEdit *m_kelvin;
    QLineEdit *m_mirek;
};

}  // namespace lumaro
