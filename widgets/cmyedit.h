#pragma once

#include <QLineEdit>

namespace lumaro {

// A line edit for a positive decimal number: it takes digits and backspace, and a decimal point
// only when the field is not empty and holds none yet. Other characters, pasted text included,
// are refused; keys without text (arrows, Tab, Enter) work as usual.
class CMyEdit final : public QLineEdit
{
    Q_OBJECT
public:
    explicit CMyEdit(QWidget *parent = nullptr);

    // Whether typing `c` into `text` is allowed.
    static bool accepts(const QString &text, QChar c);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

}  // namespace lumaro
