#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;

namespace lumaro {

// A small modal dialog of the Colour page with a prompt and one list; "OK" leaves the chosen
// index in index(). CSetDt8AutoActive and CSetRGBWColour are its two faces.
class Dt8ChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    int index() const;

protected:
    Dt8ChoiceDialog(const QString &title, const QString &prompt, const QStringList &entries, int current,
                    QWidget *parent);

private:
    QComboBox *m_list;
};

}  // namespace lumaro
