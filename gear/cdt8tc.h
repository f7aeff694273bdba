#pragma once

#include "dt8tc.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QSlider;

namespace lumaro {

struct DeviceContext;

// The Tc window: eleven preset buttons and two vertical sliders (colour temperature and
// brightness), each with an arrow button above and below and a read-only value line. Modeless
// in live mode, opened by a dimming window; modal in pick mode through pick().
class CDT8Tc final : public QDialog
{
    Q_OBJECT
public:
    CDT8Tc(DeviceContext &context, const DimmingTarget &target, Dt8Tc::Mode mode, int mirek, int level,
           QWidget *parent = nullptr);
    ~CDT8Tc() override;

    Dt8Tc &logic() { return *m_logic; }

    // The modal picker of other dialogs: nothing is sent; the chosen values when the operator
    // confirms with OK, none when the window is cancelled.
    static std::optional<TcPick> pick(DeviceContext &context, const QString &caption, int mirek, int level,
                                      QWidget *parent = nullptr);

signals:
    // The window closes and hands its values back.
    void closedWith(const lumaro::TcPick &values);

protected:
    void done(int result) override;

private:
    void showState();

    Dt8Tc *m_logic;
    QSlider *m_tc;
    QSlider *m_brightness;
    QLineEdit *m_tcText;
    QLineEdit *m_brightnessText;
};

}  // namespace lumaro
