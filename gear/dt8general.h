#pragma once

#include "comvariable.h"
#include "gearlistcells.h"
#include "propertypage.h"

#include <array>
#include <optional>

namespace lumaro {

// The "General" page of a DT8 colour gear's property sheet: the sixteen scene levels, the
// power-on and system-failure levels with the colour stored with each, and the maximum and
// minimum levels and fade settings, one command-variable record per row. A row is read from the
// gear one value at a time (level, then colour type, then the colour itself) and written back
// colour first, then level; a scene can be removed with its colour. The project keeps the last
// known values in the target's section. Requester 360 while it exists.
// The steps of a chain follow each other 100 ms apart: the window calls tick() every kTickMs
// while isTicking(); quietTicks() tells how many ticks only count down, and scheduleChanging()
// comes before a change from outside the ticks.
class Dt8General final : public PropertyPage
{
    Q_OBJECT
public:
    enum Tag {
        LevelReadTag = 12,
        LevelWriteTag = 14,
        ColourWriteTag = 112,
        ColourTypeReadTag = 114,
        ColourReadTag = 116,
        RemoveSceneTag = 33049,
    };
    // What the chain in progress does next: wait for an answer, or wait for its 100 ms step.
    enum class Step {
        Idle,
        LevelRead,
        ColourTypeDue,
        ColourTypeRead,
        ColourDue,
        ColourRead,
        ColourWrite,
        LevelWriteDue,
        LevelWrite,
        RemoveScene,
    };
    static constexpr int kScenes = 16;
    static constexpr int kPowerOnRow = 16;
    static constexpr int kSystemFailureRow = 17;
    static constexpr int kMaxLevelRow = 18;
    static constexpr int kMinLevelRow = 19;
    static constexpr int kFadeTimeRow = 20;
    static constexpr int kFadeRateRow = 21;
    static constexpr int kRows = 22;
    static constexpr int kTickMs = 10;
    static constexpr int kStepDelayMs = 100;

    Dt8General(DeviceContext &context, const CurrentTarget &target, QObject *parent = nullptr);

    // The variable's name in the language of the program.
    static QString name(int row);
    // The gear item that holds the row's level: 12 + 2n for scene n, then 50, 52, 46, 48, 54, 56.
    static uint8_t itemOf(int row);
    // Scenes, power-on and system-failure levels carry a colour; the others do not.
    static bool hasColour(int row) { return row <= kSystemFailureRow; }

    const CommandVariable &record(int row) const { return m_rows[size_t(row)]; }
    // The level as a number, 255 as "MASK".
    QString valueText(int row) const;
    // "MASK", "TC,<mirek>(<kelvin>K)" or "RGBWAF,R:..,G:..,B:..,W:..,Control:..".
    QString colourText(int row) const;
    // The colour the colour cell is drawn in: a Tc as the nearest preset face between 2000 K
    // and 6500 K, an RGBWAF colour as the linear values of its R, G and B levels.
    std::optional<gearcells::Colour> cellColour(int row) const;

    bool isReadEnabled() const { return isGear(); }
    static bool isRemoveEnabled(int row) { return row >= 0 && row < kScenes; }
    Step step() const { return m_step; }
    // The row of the chain in progress, or -1.
    int chainRow() const { return m_step == Step::Idle ? -1 : m_row; }

    // Reads the row from the gear (a gear only).
    void read(int row);
    // The setting variable dialog's "OK" on the row's record: colour write, then the level.
    void applySetting(int row, const CommandVariable &edited);
    void removeScene(int row);

    void tick();
    bool isTicking() const { return m_dueTicks > 0; }
    int quietTicks() const;
    void skipTicks(int ticks);

    void onAnswer(int tag, const Frame &answer) override;

signals:
    void scheduleChanging();

private:
    QString keyOf(int row, const char *suffix = "") const;
    void loadRow(int row);
    void startChain(int row, Step step);
    void schedule(Step due);
    void runDueStep();
    bool sendRequest(int tag, const QByteArray &request, int waitMs, const QString &text);
    void sendColourTypeRead();
    void sendColourRead();
    void sendColourWrite();
    void sendLevelWrite();
    void levelReadAnswer(const Frame &answer);
    void colourTypeReadAnswer(const Frame &answer);
    void colourReadAnswer(const Frame &answer);
    void colourWriteAnswer(const Frame &answer);
    void levelWriteAnswer(const Frame &answer);
    void removeSceneAnswer(const Frame &answer);
    void storeColourKeys(int row);
    void deleteColourValueKeys(int row);
    void deleteKey(const QString &name);
    void logLine(const QString &text);
    void fail();
    static QString typeText(uint8_t colourType);

    std::array<CommandVariable, kRows> m_rows{};
    // The number the value cell shows: the level, or the whole register a read answered.
    std::array<int, kRows> m_shown{};
    // While a read is under way: the value cell empty until the level comes, the colour cell
    // empty until the colour type comes, then the type alone until the colour comes.
    enum class ColourCell { Shown, Cleared, TypeOnly };
    std::array<bool, kRows> m_valueCleared{};
    std::array<ColourCell, kRows> m_colourCell{};
    Step m_step = Step::Idle;
    int m_row = 0;
    int m_dueTicks = 0;
};

}  // namespace lumaro
