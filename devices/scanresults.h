#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace lumaro {

// What a scan window found on one gateway's bus, shared by the scan window and the dialogs it
// opens (adding gear to the project, changing a short address, adding an ID by hand):
// - the result table: up to 64 entries as the gateway reported them, each a short address
//   (kEmpty = none) and the device type the gateway believes, in the order they were read;
// - the rows of the result list, one per entry with a short address below 64 (and one per ID
//   added by hand), with what the gear itself answered to its direct queries.
class ScanResults final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kEntries = 64;
    static constexpr uint8_t kEmpty = 255;

    struct Entry {
        uint8_t address = kEmpty;
        uint8_t deviceType = 0;
        bool exists = false;   // the project already has this gear
    };

    struct Row {
        QString id;                 // M%dA%d
        int address = 0;            // short address 0..63
        uint8_t reportedType = 0;   // "TD": the type the gateway reported
        QString model;              // model name from the device type table, or "unknown"
        bool exists = false;        // "Exist": the project already has this gear
        std::optional<uint8_t> gearType;         // "DT": the type the gear answered
        std::optional<uint32_t> randomAddress;   // "MH" "MM" "ML": the gear's 24-bit random address
        bool idMarked = false;       // red "ID": silent on its direct queries
        bool modelMarked = false;    // red "Model": its own type differs from the reported one
        bool idHighlighted = false;  // the ID was just changed
    };

    explicit ScanResults(int gateway = 0, QObject *parent = nullptr);

    int gateway() const { return m_gateway; }
    void setGateway(int gateway) { m_gateway = gateway; }
    // Empties the table and the rows.
    void clear();

    // ---- the result table ----
    const std::array<Entry, kEntries> &entries() const { return m_entries; }
    int entryCount() const { return m_entryCount; }
    // Appends an entry; returns its index, or -1 when the table is full.
    int addEntry(uint8_t address, uint8_t deviceType);
    // The index of the entry with this short address, or -1.
    int entryOfAddress(int address) const;

    // ---- the rows ----
    const QList<Row> &rows() const { return m_rows; }
    const Row &row(int index) const { return m_rows.at(index); }
    int rowCount() const { return int(m_rows.size()); }
    int appendRow(const Row &row);
    // The index of the row with this short address, or -1.
    int rowOfAddress(int address) const;
    // Replaces a row's contents (the query results, the red marks); emits rowChanged.
    void updateRow(int index, const Row &row);
    // The gear of this short address is now in the project: its row and entry say "Exist".
    void markExists(int address);
    // The gear of a row answers at a new short address: the row's ID and address and the
    // entry follow it, and the ID is highlighted.
    void moveRow(int index, int newAddress);

signals:
    void cleared();
    void rowAppended(int index);
    void rowChanged(int index);

private:
    int m_gateway = 0;
    std::array<Entry, kEntries> m_entries{};
    int m_entryCount = 0;
    QList<Row> m_rows;
};

}  // namespace lumaro
