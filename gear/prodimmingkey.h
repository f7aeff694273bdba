#pragma once

#include "currenttarget.h"

#include <QObject>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace lumaro {

class DaliExchange;
struct DeviceContext;

// The key page of a DALI push-button panel (device types 0xE0, 0xE4, 0xE5 and 0xE6) without its
// widgets: what one key of the panel does (its target, short- and long-press actions, the level
// or scene it switches on to, whether it reports, and the colour temperature limits of a DT8_TC
// key), with the rules that keep these choices consistent. The window CProDimmingKey shows the
// lists and forwards the user's choices to the choose...() functions, which apply the rules;
// the values of a read are shown as the panel holds them, in the lists their state calls for.
//
// A list without a selection holds kNoSelection (the fields are cleared before a read); an
// empty colour temperature field holds kEmpty.
//
// Read, Save and the key information ("?") talk to the panel through its DALI exchange
// (requester 280), one sequence at a time; the fields show what was read kRefreshDelayMs after
// the read ends. Driven time: the window calls tick() every kTickMs while quietTicks() allows.
class ProDimmingKey final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kNoSelection = -1;
    static constexpr int kEmpty = -1;

    enum TargetKind { Address, Group, Scene, Broadcast, TargetKinds };
    enum ShortAction { ShortNone, On, Off, OnOff, Up, Down, Switch, Dimming, Dt8Tc, Dt8Rgbw, Motor };
    enum LongAction { LongNone, LongUp, LongDown, LongUpDown };
    enum Report { ReportFalse, ReportTrue };

    // "OFF", "ON 1%" .. "ON 100%", "Scene0" .. "Scene15".
    static constexpr int kOnPercentOff = 0;
    static constexpr int kOnPercentFull = 100;
    static constexpr int kOnPercentEntries = 117;
    static constexpr int kAddresses = 64;
    static constexpr int kGroupsOrScenes = 16;
    // Colour temperature limits in mirek: 7042 K and 2000 K.
    static constexpr int kDefaultCoolest = 142;
    static constexpr int kDefaultWarmest = 500;
    static constexpr int kHighestMirek = 65535;
    static constexpr int kTickMs = 10;
    static constexpr int kRefreshDelayMs = 200;

    ProDimmingKey(DeviceContext &context, const CurrentTarget &target, QObject *parent = nullptr);

    // The device type byte: the first byte of the target's MODEL.
    uint8_t deviceType() const { return m_deviceType; }
    // 8 keys, 12 for device type 0xE4, 16 for 0xE6.
    static int keyCountOf(uint8_t deviceType);
    // The six plain actions; 0xE4 and 0xE6 add SWITCH .. DT8_RGBW, 0xE6 also MOTOR.
    static int shortActionCountOf(uint8_t deviceType);
    int keyCount() const { return keyCountOf(m_deviceType); }

    // The entries the lists offer now.
    static QStringList targetKindTexts();
    QStringList targetNumberTexts() const;
    QStringList shortActionTexts() const;
    QStringList longActionTexts() const;
    static QStringList onPercentTexts();
    static QStringList reportTexts();
    QStringList keyTexts() const;

    int targetKind() const { return m_targetKind; }
    int targetNumber() const { return m_targetNumber; }
    int shortAction() const { return m_short; }
    int longAction() const { return m_long; }
    int onPercent() const { return m_onPercent; }
    int report() const { return m_report; }
    int key() const { return m_key; }
    int tcCoolest() const { return m_tcCoolest; }
    int tcWarmest() const { return m_tcWarmest; }
    // "OnPercent" is off for a scene target: the scene is the level.
    bool isOnPercentEnabled() const { return m_targetKind != Scene; }
    // A scene target or a scene as the on level: the key can only recall it.
    bool isSceneRecall() const;

    // The user's choices, with the rules.
    void chooseTargetKind(int kind);
    void chooseTargetNumber(int index);
    void chooseShort(int index);
    void chooseLong(int index);
    void chooseOnPercent(int index);
    void chooseReport(int index);
    void chooseKey(int index);
    void setTcCoolest(int mirek);
    void setTcWarmest(int mirek);

    // The message that refuses a "Save" of the fields as they are, or an empty text.
    QString saveRefusal() const;

    // The target as the panel stores it: address n, group 64 + n, scene 80 + n, broadcast 255;
    // -1 while the target is not complete.
    int targetCode() const;
    // A stored target code back into kind and number: below 64 an address, 64..79 a group,
    // 80..95 a scene, anything above broadcast.
    void setTargetCode(uint8_t code);

    // Opening: the key information query.
    void open();
    // "Save": the fields of the selected key to the panel, after the checks (a refusal is told
    // to the user and nothing is sent).
    void save();
    // "Read": clears the fields and reads the selected key from the panel.
    void read();
    // "?": the kind of panel and its number of keys into the information line.
    void queryInformation();
    // A sequence with the panel runs, or a read waits to show its values.
    bool isBusy() const;
    // Only a single panel can be read and written; a group of them has nothing to answer.
    bool isDevice() const { return m_target.isGear(); }
    bool isExchangeEnabled() const { return isDevice() && !isBusy(); }
    QString informationText() const { return m_information; }
    DaliExchange &exchange() { return *m_exchange; }

    void tick();
    int quietTicks() const;
    void skipTicks(int ticks);

signals:
    void changed();
    // About to change the tick schedule from outside tick().
    void scheduleChanging();

private:
    enum class Operation { Idle, Information, Save, Read };
    // What a read brought back, shown kRefreshDelayMs after it ends.
    struct ReadValues {
        std::optional<uint8_t> target, shortAction, longAction, onPercent, report;
        std::optional<uint16_t> tcCoolest, tcWarmest;
    };

    void start(Operation operation);
    void sequenceFinished();
    void showReadValues();
    void clearFields();
    void setShortAndLong(int shortIndex, int longIndex);
    // Fills the action lists for the scene-recall state (true) or for the full choice.
    void offerRestricted(bool restricted);
    void afterOnLevelChange(bool wasSceneRecall);

    DeviceContext &m_ctx;
    const CurrentTarget m_target;
    const uint8_t m_deviceType;
    int m_targetKind = Address;
    int m_targetNumber = 0;
    int m_short = ShortNone;
    int m_long = LongNone;
    int m_onPercent = kOnPercentFull;
    int m_report = ReportFalse;
    int m_key = 0;
    int m_tcCoolest = kDefaultCoolest;
    int m_tcWarmest = kDefaultWarmest;
    bool m_restricted = false;
    QString m_information;
    DaliExchange *m_exchange;
    Operation m_operation = Operation::Idle;
    ReadValues m_read;
    // Ticks until the values of the last read are shown; 0 when none are due.
    int m_refreshTicks = 0;
};

}  // namespace lumaro
