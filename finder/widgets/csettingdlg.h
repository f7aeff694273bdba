#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace tessaro {

class UnitFinder;

// The setting window of one unit: its network parameters, filled from the unit's row, sent by
// OK through the finder's set-parameters request. The PC software's IP and the MAC editing box
// exist but stay hidden, so every set keeps the unit's MAC.
class CSettingDlg final : public QDialog
{
    Q_OBJECT
public:
    CSettingDlg(UnitFinder &finder, int row, QWidget *parent = nullptr);

    int row() const { return m_row; }

    void accept() override;

private:
    UnitFinder &m_finder;
    int m_row;
    QLineEdit *m_name;
    QLineEdit *m_ip;
    QSpinBox *m_port;
    QLineEdit *m_gateway;
    QLineEdit *m_mask;
    QLineEdit *m_mac;
    QSpinBox *m_modbusId;
    QLineEdit *m_softwareIp;
    QCheckBox *m_editMac;
};

}  // namespace tessaro
