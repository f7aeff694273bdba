#pragma once

#include "requester.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace lumaro {

struct DeviceContext;

// The linked slave control of one gateway and one function (0 the timing control, 1..4 sequence
// slot 1..4): which command to which address on the gateway's bus, sent by a key panel, turns
// that function on, and which turns it off. Reads and writes the gateway's four-byte record at
// 0x4DE6 + 4 x index and keeps the four list indexes in the gateway's section of the project.
// Requester 371 while it exists; CAssociatedControl shows it.
class AssociatedControl final : public QObject, public Requester
{
    Q_OBJECT
public:
    enum Tag { ReadTag = 230, SaveTag = 231 };
    // The record's fields in their byte order.
    enum Field { OnAddress, OnCommand, OffAddress, OffCommand, FieldCount };
    static constexpr int kFunctions = 5;
    static constexpr int kAddressCount = 82;   // A0..A63, G0..G15, CG, None
    static constexpr int kCommandCount = 19;   // Scene 0..15, Off, Max, None
    static constexpr int kRecordRegisters = 2;
    static constexpr int kWaitFactor = 3;      // the gateway answers after writing its memory

    // `gateway` 1..16, `index` 0..4.
    AssociatedControl(DeviceContext &context, int gateway, int index, QObject *parent = nullptr);
    ~AssociatedControl() override;

    int gateway() const { return m_gateway; }
    int index() const { return m_index; }
    QString title() const;
    uint16_t recordRegister() const;

    static QStringList addressTexts();
    static QStringList commandTexts();
    static bool isAddress(Field f) { return f == OnAddress || f == OffAddress; }

    int selection(Field f) const { return m_selection[size_t(f)]; }
    void select(Field f, int index);

    // False when the link refused the request (port closed).
    bool read();
    bool save();

    void onAnswer(int tag, const Frame &answer) override;

signals:
    void selectionChanged();

private:
    QString section() const;
    QString keyOf(Field f) const;
    void storeSelections();
    bool send(int tag, const QByteArray &request, const char *logText);
    void logResult(const char *text);

    DeviceContext &m_ctx;
    const int m_gateway;
    const int m_index;
    std::array<int, FieldCount> m_selection{};
};

}  // namespace lumaro
