#pragma once

#include "requester.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace lumaro {

struct DeviceContext;

// What the group dialog does, without its widgets: it names one group of a gateway and moves
// gear into and out of it on the bus (ADD TO GROUP / REMOVE FROM GROUP, one request at a time),
// keeping the gear's GROUP keys in step with what the gear confirmed. Requester 225 of the link
// while it is open, and the background status poll is disabled for as long. The dialog calls
// tick() every kTickMs.
class AddGroup final : public QObject, public Requester
{
    Q_OBJECT
public:
    // Request tags: adding, removing.
    enum Tag { AddTag = 0, RemoveTag = -1 };

    static constexpr int kTickMs = 100;
    static constexpr int kAnswerMarginMs = 100;

    struct Gear {
        int address = 0;
        QString id;     // M2A3
        QString name;
    };

    AddGroup(DeviceContext &context, int gateway, int group, QObject *parent = nullptr);
    ~AddGroup() override;

    int gateway() const { return m_gateway; }
    int group() const { return m_group; }
    QString title() const;
    QString groupKey() const;          // G4
    QString groupListTitle() const;    // Group4

    // Left: the gateway's gear that are not in the group; right: its members. By address.
    const QList<Gear> &others() const { return m_others; }
    const QList<Gear> &members() const { return m_members; }
    bool areButtonsEnabled() const { return !m_awaited.has_value(); }

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // ">>" (or a double click on the left) and "<<" (on the right) with the selected row, -1 for
    // none.
    void add(int row);
    void remove(int row);
    void tick();

    // OK: checks the name; false (the dialog stays open) when it was refused. Otherwise writes
    // it and closes.
    bool accept();
    // Any other way of closing: a name that could be stored is stored, another is dropped
    // without a word (the dialog must close, a termination request may be closing it).
    void close();

    void onAnswer(int tag, const Frame &answer) override;
    void onTimeout(int tag) override;

signals:
    // The lists or the buttons changed.
    void changed();
    // The dialog closed: relabel the group node, rebuild its member nodes from the GROUP keys
    // (the member bitmap is up to date), and expand it.
    void groupChanged(int gateway, int group, const QString &name);
    void finished();

private:
    struct Move {
        Gear gear;
        bool adding = false;
    };

    void fill();
    void send(int row, bool adding);
    void endRequest();
    void finish(bool storeName);
    void logResult(const QString &text);
    void release();

    DeviceContext &m_ctx;
    const int m_gateway;
    const int m_group;
    QString m_name;
    QString m_storedName;
    QList<Gear> m_others;
    QList<Gear> m_members;
    std::optional<Move> m_awaited;
    int m_guardTicks = 0;
    bool m_closed = false;
    bool m_released = false;
};

}  // namespace lumaro
