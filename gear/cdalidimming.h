#pragma once

#include "ccolorpickerdlg.h"
#include "cdt8tc.h"
#include "dalidimming.h"

#include <QPointer>
#include <QWidget>

class QGroupBox;
class QListWidget;
class QSlider;
class QSpinBox;
class QToolButton;

namespace lumaro {

struct DeviceContext;

// The dimming window of one target: the level list, spin and slider, the percentage and command
// buttons, and the folding "DT8 colour control" area with the Tc and colour windows of the same
// target. A top-level tool window that lives until it is closed; its logic is DaliDimming.
class CDaliDimming final : public QWidget
{
    Q_OBJECT
public:
    CDaliDimming(DeviceContext &context, const DimmingTarget &target, QWidget *parent = nullptr);
    ~CDaliDimming() override;

    DaliDimming &logic() { return *m_logic; }
    QListWidget *levelList() const { return m_list; }
    QSlider *slider() const { return m_slider; }
    QSpinBox *spin() const { return m_spin; }
    bool isExpanded() const;
    // The size with the DT8 area folded away.
    QSize compactSize() const;
    CDT8Tc *tcWindow() const { return m_tcWindow; }
    CColorPickerDlg *colourWindow() const { return m_colourWindow; }

    void setExpanded(bool expanded);
    // "TC" and "RGB/W": the live Tc or colour window of this target, opened once.
    void openTcWindow();
    void openColourWindow();

signals:
    // A level or colour request went out: the views redraw and the gear list refreshes later.
    void requestSent();

protected:
    void changeEvent(QEvent *event) override;

private:
    void showState();

    DaliDimming *m_logic;
    QListWidget *m_list;
    QSpinBox *m_spin;
    QSlider *m_slider;
    QToolButton *m_expand;
    QGroupBox *m_dt8;
    QPointer<CDT8Tc> m_tcWindow;
    QPointer<CColorPickerDlg> m_colourWindow;
};

}  // namespace lumaro
