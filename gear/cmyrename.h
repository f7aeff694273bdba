#pragma once

#include <QDialog>
#include <QList>

class QLineEdit;

namespace lumaro {

class MyRename;
struct DeviceContext;

// The name dialog of an extended group: "Name:" and the sixteen scene captions. Opened by
// "&Edit..." on an extended group node; the behaviour is MyRename's.
class CMyRename final : public QDialog
{
    Q_OBJECT
public:
    CMyRename(DeviceContext &context, const QString &groupKey, QWidget *parent = nullptr);

    MyRename &logic() { return *m_logic; }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *sceneField(int n) const { return m_scenes.value(n); }

    void accept() override;

signals:
    void renamed(const QString &groupKey, const QString &name);

private:
    MyRename *m_logic;
    QLineEdit *m_name;
    QList<QLineEdit *> m_scenes;
};

}  // namespace lumaro
