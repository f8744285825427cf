#pragma once
// The designers' configuration records: GameConfig (tuning of the game), GameConfigDev
// (development-time values) and GameSettings (settings of the shared frame). Read-only at run
// time except TaskData::PayPalReward, which the tasks screen prices in memory.
//
// Every record starts from the defaults below; the data file overwrites what it holds.
// Colours are "#RRGGBB", "#RRGGBBAA" or {"r","g","b","a"} in 0..1; easing curves and the
// enumerations are written by name (their numbers are accepted too).
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "game/data/Items.h"
#include "game/data/RangeValues.h"
#include "game/data/TweenBaseData.h"
#include "game/frame/HapticManager.h"
#include "game/frame/SingletonRecord.h"
#include "game/frame/cash/CashOutData.h"
#include "game/frame/ads/AdsMediation.h"
#include "game/frame/cash/PPProgressionWinData.h"

namespace VarnokSDKSlim {

// ------------------------------------------------------------------ records of the game's parts

// Speeds of a cell's moves; a move lasts its distance divided by the velocity.
struct CellData {
    float MergeVelocity = 0;  // world units per second
    float FallVelocity = 0;   // world units per second
};

enum class eHapticEvent { WrongClick = 0, Click = 1, MergeCompleted = 2 };

struct HapticData {
    bool IsWork = false;
    eHapticEvent Event = eHapticEvent::WrongClick;
    eHapticTypes HapticType = eHapticTypes::Selection;
    int Priority = 0;
};

// Haptic pattern per board event.
struct HapticSpawnData {
    std::vector<HapticData> m_HapticDatas;

    // First entry for the event, or none.
    const HapticData* GetHapticData(eHapticEvent i_Event) const;
    // The stored vibration switch ("IsVibrationOn").
    bool IsWork() const;
    void SetIsWork(bool i_Value);
};

// Reward fly animation of a claim panel.
struct ClaimAnimationV4Data {
    int SpawnCount = 0;
    float ScaleStart = 0;
    float TimeScaleStart = 0;
    engine::Ease EaseScaleStart = engine::Ease::Linear;
    float MoveUp = 0;
    float MoveUpTime = 0;
    engine::Ease EaseMoveUp = engine::Ease::Linear;
    float ScaleMin = 0;
    float TimeScaleMin = 0;
    engine::Ease EaseScaleMin = engine::Ease::Linear;
    float DelaySpawn = 0;
    float VelocityToEarn = 0;
    float DelayAfterEarn = 0;
};

// Combo coin reward.
struct CongratulationCoinsData {
    int MinCombo = 5;
    int RewadX = 3;
    float DelayToShowNoThanks = 1;  // seconds
    std::vector<int> m_Coins;
    int m_NextAddCoins = 0;

    // Coins for the i_Index-th reward: 50 with an empty table, the first entry below 0, past the
    // table the last entry plus m_NextAddCoins per step.
    int GetCoins(int i_Index) const;
};

// Revive offer timing.
struct ReviveData {
    float Time = 7;                 // seconds
    float DelayToShowNoThanks = 2;  // seconds
};

// Flying gift timing.
struct PPFlyGiftData {
    float TimeFly = 10;   // seconds
    float Cooldown = 20;  // seconds
    float VelocityY = 1.75f;
};

enum class eTypeTarget { Score = 0, Combo = 1 };
enum class eTypeReward { Coins = 0, PayPal = 1 };

// One long-running goal; its progress lives in the settings store.
struct TaskData {
    int Target = 0;
    eTypeTarget TypeTarget = eTypeTarget::Score;
    int m_CoinsReward = 0;
    int PayPalReward = 0;  // priced in memory when the task screen opens; -1 without cash
    eTypeReward m_TypeReward = eTypeReward::Coins;

    // "Score_5000", "Combo_5".
    std::string StoreKeyPrefix() const;
    std::string StoreKeyValue() const { return StoreKeyPrefix() + "_Value"; }
    std::string StoreKeyDone() const { return StoreKeyPrefix() + "_Done"; }
    // Stored progress capped at Target; the write stores the number unclamped.
    int Value() const;
    void SetValue(int i_Value);
    bool IsCompleted() const { return Value() >= Target; }
    // Reward claimed.
    bool IsDone() const;
    void SetIsDone(bool i_Value);
    // Cash feature active and a cash price set.
    bool IsPayPalAvailible() const;
    // m_TypeReward while cash is available, else Coins.
    eTypeReward TypeReward() const;
    // Cash amount or coins as TypeReward pays it; 1500 coins when no coin amount is set.
    int Reward() const;
};

// ---------------------------------------------------------------------------- SettingsData

struct SettingsData {
    struct CellColorsData {
        std::vector<engine::Color> m_Colors;
        // m_Colors[i_CellIndex mod length].
        engine::Color GetColor(int i_CellIndex) const;
    };
    struct HealthBarColorsData {
        engine::Color GrayColor;
        std::vector<engine::Color> m_Colors;
        // m_Colors[i_CellIndex mod length].
        engine::Color GetColor(int i_CellIndex) const;
    };
    struct ComboTextEffectData {
        std::vector<int> m_CombosShow;
        // True when i_Combo is one of m_CombosShow.
        bool IsShowCombo(int i_Combo) const;
    };
    struct ItemsData {
        int m_HammerCost = 300;
        int m_MinusCost = 300;
        int m_PlusCost = 300;
        // Price of a booster kind; 300 for any other value.
        int GetCost(VN::Game::Data::eItem i_Item) const;
    };
    struct TasksData {
        std::string TemplateCombo;  // "{0}" is replaced by the target
        std::string TemplateScore;
        std::vector<TaskData> Tasks;
        // The description of a task: its kind's template with the target in place of "{0}".
        std::string Describe(const TaskData& i_Task) const;
    };

    float CellDeltaPosition = 1.82f;
    int MergeCount = 3;
    VN::Game::Extensions::RangeIntValue FallSpawnRange;
    CellData Cell;
    VN::Game::Extensions::ChanceValue CellCoinChance;
    HapticSpawnData Haptic;
    ClaimAnimationV4Data ClaimAnimationV4;
    CellColorsData CellColors;
    ComboTextEffectData ComboTextEffect;
    HealthBarColorsData HealthBarColors;
    ::VarnokSDKSlim::CongratulationCoinsData CongratulationCoinsData;
    ReviveData Revive;
    ItemsData Items;
    PPFlyGiftData PPFlyGift;
    TasksData Tasks;
};

// -------------------------------------------------------------------------------- GochaData

struct GrapplerSettings {
    float VerticalMoveSpeed = 10;
    float MaxLength = 3;
    // How the claw takes hold; these set how often a careful player catches.
    float HoldOpenTorque = 6;   // hinges holding the halves open while not grabbing
    float GripTorque = 8;       // halves squeezing once closing, before the grab's mass factor
    float GripSpeed = 120;      // degrees a second the halves close at
    float GrabMassFactor = 5;   // the claw's parts weigh this much more while holding
    float GrabTime = 1;         // seconds from touching down to the lift
    float RestSpeed = 0.3f;     // the halves close once the claw sinks slower than this
    float LiftRampTime = 0.6f;  // seconds the lift takes to reach full speed
    float FingerFriction = 1.2f;
    float SwingDamping = 2.5f;  // how soon the claw stops swinging under the carriage
    float CloseAngle = 30;      // degrees each half turns in when closed (30: the tips meet)
};
// The prize eggs in the machine.
struct EggSettings {
    float Mass = 0.08f;
    float Friction = 1.0f;
    // The heap: a bottom row with gaps the claw's fingers fit in, and loose eggs on top.
    int BottomCount = 7;
    float Spacing = 0.6f;  // rig units between the centres of the bottom row
    int TopCount = 2;
};
struct MotorSettings {
    float HorizontalMoveSpeed = 10;
};
struct TicketCountdown {
    static constexpr const char* k_LastTimeKey = "VN.Game.Data.Ticket.LastTime01";
    int TicketCooldown = 21600;  // seconds
    int MaxTicketStack = 2;
    int TicketsByRv = 2;
    static constexpr const char* k_LastTimeStoreKey = k_LastTimeKey;
    // Seconds left until the next free ticket (0 or less when due). Starts the cooldown when none
    // is stored, and again when the stored moment cannot be read.
    int TimerSecCount() const;
    // Starts a new cooldown from now.
    void InitNewTimer() const;
};
struct TicketOffer {
    float NoThanksButtonDelay = 2;  // seconds
    float OfferTime = 5;            // seconds
};
struct SkinsReward {
    bool IsWork = false;
    int MaxCountPerSession = 1;
};
struct PaypalReward {
    bool IsWork = false;
    int MaxCountPerSession = 1;
};
struct TicketReward {
    bool IsWork = true;
    int TicketPerWin = 1;
};
struct RewardSettings {
    float ChanceOfWinningMajors = 0;
    SkinsReward Skins;
    PaypalReward Paypal;
    TicketReward Ticket;
};

struct GochaData {
    GrapplerSettings Grappler;
    MotorSettings Motor;
    EggSettings Eggs;
    TicketCountdown Ticket;
    ::VarnokSDKSlim::TicketOffer TicketOffer;
    RewardSettings Rewards;
};

// ------------------------------------------------------------------------- editor sections

struct ResourceReference {
    std::string FullPath;
    std::string Path;
};

struct DebugVariablesEditorBase {
    bool m_DebugMode = false;
    bool m_GodMode = false;
    bool m_EmulateLowFPS = false;
    bool m_ShowFPSCounter = false;
    engine::Vec2i LowFPSValues;
    ResourceReference FPSCounterTemplate;
    ResourceReference IphoneXDiagramTemplate;

    // True only in a development build with m_DebugMode set.
    bool DebugMode() const;
    bool GodMode() const { return DebugMode() && m_GodMode; }
    bool EmulateLowFPS() const { return DebugMode() && m_EmulateLowFPS; }
    bool ShowFPSCounter() const { return DebugMode() && m_ShowFPSCounter; }
    // Called when the level flow starts.
    void InitOnGameManagerAwakeEvent() const;
};
struct DebugVariablesEditor : DebugVariablesEditorBase {};

struct InputVariablesEditorBase {
    engine::Vec2 DragSensitivity{1, 1};
};
struct InputVariablesEditor : InputVariablesEditorBase {};

struct GamePlayVariablesEditor {
    int Health = 0;                    // moves of a full health bar; default of the stored "Health"
    float DelayToStartTipPulse = 0;    // idle seconds before the board's hint animation
};

struct LevelsVariablesEditor {};
struct HUDVariablesEditor {};
struct PlayerVariablesEditor {};
struct CameraVariablesEditor {};

// Full-screen fade.
struct FadeData {
    float Time = 0;   // seconds
    float Alpha = 0;  // dimming level 0..1
    engine::Color Color;
};

// Animation settings the cell template copies into every cell.
struct CellAnimationSettings {
    struct ClickAnimationData {
        float m_Scale = 1;
        TweenBaseData m_BasicData;
    };
    struct WrongClickAnimationData {
        float m_Distance01 = 0;
        float m_Time01 = 0;
        engine::Ease m_Ease01 = engine::Ease::Linear;
        float m_Distance02 = 0;
        float m_Time02 = 0;
        engine::Ease m_Ease02 = engine::Ease::Linear;
        float m_Time03 = 0;
        engine::Ease m_Ease03 = engine::Ease::Linear;
    };
    struct MergeIndexUpAnimationData {
        float m_Scale = 1;
        TweenBaseData m_ScaleData;
        TweenBaseData m_ScaleNormalData;
    };
    struct MergeFinishAnimationData {
        float m_Scale = 1;
        float m_AlphaStart = 1;
        TweenBaseData m_BasicData;
    };
    struct HelpAnimationData {
        float m_Scale = 1;
        TweenBaseData m_BasicData;
    };

    ClickAnimationData m_ClickAnimationData;
    WrongClickAnimationData m_WrongClickAnimationData;
    MergeIndexUpAnimationData m_MergeIndexUpAnimationData;
    MergeFinishAnimationData m_MergeFinishAnimationData;
    HelpAnimationData m_HelpAnimationData;
};

// ------------------------------------------------------------------------------ GameConfig

struct ResolutionData {
    std::string Name;
    int Width = 0;
    int Height = 0;
    float DPI = 0;
};

struct ResolutionsData {
    std::vector<ResolutionData> m_ResolutionDatas;
    bool IsDebugEnabled = true;
    // First entry matching the size in either orientation, or none.
    const ResolutionData* GetResolutionData(int i_Width, int i_Height) const;
};

struct GameConfigBase {
    ::VarnokSDKSlim::AdsMediation AdsMediation;
    ::VarnokSDKSlim::ResolutionsData ResolutionsData;

    void Init() {}
    void InitNewGame() {}
};

struct GameConfig : GameConfigBase, SingletonRecord<GameConfig> {
    static constexpr const char* k_FileName = "config/GameConfig.json";

    SettingsData Settings;
    ::VarnokSDKSlim::GochaData GochaData;
    DebugVariablesEditor Debug;
    InputVariablesEditor Input;
    GamePlayVariablesEditor GamePlay;
    LevelsVariablesEditor Levels;
    HUDVariablesEditor HUD;
    PlayerVariablesEditor Player;
    CameraVariablesEditor Camera;
    ::VarnokSDKSlim::FadeData FadeData;
    CellAnimationSettings CellAnimations;
    ::VarnokSDKSlim::Tamro::CashOutData CashOut;
    // The win progression's steps.
    Tamro::PPProgressionWinData PPProgressionWin;
};

struct MaterialData {};

struct GameConfigDev : SingletonRecord<GameConfigDev> {
    static constexpr const char* k_FileName = "config/GameConfigDev.json";

    ::VarnokSDKSlim::MaterialData MaterialData;
    VN::Game::Extensions::RangeValue CoinPickupTime;  // seconds of a coin's flight to the counter
};

// ----------------------------------------------------------------------------- GameSettings

enum class ePopupMode { LevelLoad = 1, LevelComplete = 2 };

struct GeneralSettings {
    bool IsDebugEnabled = true;  // log output on
    std::string StorePageLink;   // opened by the rate prompt
};
struct ScreenshotsSettings {};
struct AdsMediationSettings {
    std::string AndroidAppKey;
    std::string IOSAppKey;
    std::string BannerUnitId;
    std::string InterstitialUnitId;
    std::string RewardVideoUnitId;
};
struct RemoteSettingsSettings {};
struct AnalyticsSettings {
    std::vector<std::string> GameAnalyticsCustomDimensions01{"ConfigVersion_0.1", "ConfigVersion_0.1.0",
                                                             "ConfigVersion_0.2", "ConfigVersion_0.2.0",
                                                             "ConfigVersion_0.3", "ConfigVersion_0.3.0"};
    std::vector<std::string> GameAnalyticsCustomDimensions02{"LevelComplete_1", "LevelComplete_2", "LevelComplete_3",
                                                             "LevelComplete_4", "LevelComplete_5", "LevelComplete_10"};
    std::vector<std::string> GameAnalyticsCustomDimensions03;
};
struct RateUsEditor {
    std::vector<int> RateUsLevels{6, 15, 25};
    ePopupMode RateUsPopupMode = ePopupMode::LevelComplete;
    bool IsRateUsEnabled = true;
};
struct SyncSettings {};

struct GameSettings : SingletonRecord<GameSettings> {
    static constexpr const char* k_FileName = "config/GameSettings.json";

    GeneralSettings General;
    ScreenshotsSettings Screenshots;
    AdsMediationSettings AdsMediation;
    RemoteSettingsSettings RemoteSettings;
    AnalyticsSettings Analytics;
    RateUsEditor RateUs;
    SyncSettings Sync;
};

// -------------------------------------------------------------------------------- readers

void readJson(engine::JsonReader& io_Reader, eHapticEvent& o_Value);
void readJson(engine::JsonReader& io_Reader, eHapticTypes& o_Value);
void readJson(engine::JsonReader& io_Reader, eTypeTarget& o_Value);
void readJson(engine::JsonReader& io_Reader, eTypeReward& o_Value);
void readJson(engine::JsonReader& io_Reader, ePopupMode& o_Value);
void readJson(engine::JsonReader& io_Reader, TweenBaseData& o_Value);
void readJson(engine::JsonReader& io_Reader, CellData& o_Value);
void readJson(engine::JsonReader& io_Reader, HapticData& o_Value);
void readJson(engine::JsonReader& io_Reader, HapticSpawnData& o_Value);
void readJson(engine::JsonReader& io_Reader, ClaimAnimationV4Data& o_Value);
void readJson(engine::JsonReader& io_Reader, CongratulationCoinsData& o_Value);
void readJson(engine::JsonReader& io_Reader, ReviveData& o_Value);
void readJson(engine::JsonReader& io_Reader, PPFlyGiftData& o_Value);
void readJson(engine::JsonReader& io_Reader, TaskData& o_Value);
void readJson(engine::JsonReader& io_Reader, SettingsData::CellColorsData& o_Value);
void readJson(engine::JsonReader& io_Reader, SettingsData::HealthBarColorsData& o_Value);
void readJson(engine::JsonReader& io_Reader, SettingsData::ComboTextEffectData& o_Value);
void readJson(engine::JsonReader& io_Reader, SettingsData::ItemsData& o_Value);
void readJson(engine::JsonReader& io_Reader, SettingsData::TasksData& o_Value);
void readJson(engine::JsonReader& io_Reader, SettingsData& o_Value);
void readJson(engine::JsonReader& io_Reader, GrapplerSettings& o_Value);
void readJson(engine::JsonReader& io_Reader, MotorSettings& o_Value);
void readJson(engine::JsonReader& io_Reader, EggSettings& o_Value);
void readJson(engine::JsonReader& io_Reader, TicketCountdown& o_Value);
void readJson(engine::JsonReader& io_Reader, TicketOffer& o_Value);
void readJson(engine::JsonReader& io_Reader, SkinsReward& o_Value);
void readJson(engine::JsonReader& io_Reader, PaypalReward& o_Value);
void readJson(engine::JsonReader& io_Reader, TicketReward& o_Value);
void readJson(engine::JsonReader& io_Reader, RewardSettings& o_Value);
void readJson(engine::JsonReader& io_Reader, GochaData& o_Value);
void readJson(engine::JsonReader& io_Reader, ResourceReference& o_Value);
void readJson(engine::JsonReader& io_Reader, DebugVariablesEditor& o_Value);
void readJson(engine::JsonReader& io_Reader, InputVariablesEditor& o_Value);
void readJson(engine::JsonReader& io_Reader, GamePlayVariablesEditor& o_Value);
void readJson(engine::JsonReader& io_Reader, LevelsVariablesEditor& o_Value);
void readJson(engine::JsonReader& io_Reader, HUDVariablesEditor& o_Value);
void readJson(engine::JsonReader& io_Reader, PlayerVariablesEditor& o_Value);
void readJson(engine::JsonReader& io_Reader, CameraVariablesEditor& o_Value);
void readJson(engine::JsonReader& io_Reader, FadeData& o_Value);
void readJson(engine::JsonReader& io_Reader, CellAnimationSettings::ClickAnimationData& o_Value);
void readJson(engine::JsonReader& io_Reader, CellAnimationSettings::WrongClickAnimationData& o_Value);
void readJson(engine::JsonReader& io_Reader, CellAnimationSettings::MergeIndexUpAnimationData& o_Value);
void readJson(engine::JsonReader& io_Reader, CellAnimationSettings::MergeFinishAnimationData& o_Value);
void readJson(engine::JsonReader& io_Reader, CellAnimationSettings::HelpAnimationData& o_Value);
void readJson(engine::JsonReader& io_Reader, CellAnimationSettings& o_Value);
void readJson(engine::JsonReader& io_Reader, ResolutionData& o_Value);
void readJson(engine::JsonReader& io_Reader, ResolutionsData& o_Value);
void readJson(engine::JsonReader& io_Reader, GameConfig& o_Value);
void readJson(engine::JsonReader& io_Reader, MaterialData& o_Value);
void readJson(engine::JsonReader& io_Reader, GameConfigDev& o_Value);
void readJson(engine::JsonReader& io_Reader, GeneralSettings& o_Value);
void readJson(engine::JsonReader& io_Reader, ScreenshotsSettings& o_Value);
void readJson(engine::JsonReader& io_Reader, AdsMediationSettings& o_Value);
void readJson(engine::JsonReader& io_Reader, RemoteSettingsSettings& o_Value);
void readJson(engine::JsonReader& io_Reader, AnalyticsSettings& o_Value);
void readJson(engine::JsonReader& io_Reader, RateUsEditor& o_Value);
void readJson(engine::JsonReader& io_Reader, SyncSettings& o_Value);
void readJson(engine::JsonReader& io_Reader, GameSettings& o_Value);

}  // namespace VarnokSDKSlim

namespace VN::Game::Extensions {
void readJson(engine::JsonReader& io_Reader, RangeIntValue& o_Value);
void readJson(engine::JsonReader& io_Reader, RangeValue& o_Value);
void readJson(engine::JsonReader& io_Reader, ChanceValue& o_Value);
}  // namespace VN::Game::Extensions

// Readers for engine value types used by the records.
namespace engine {
void readJson(JsonReader& io_Reader, Color& o_Value);
void readJson(JsonReader& io_Reader, Vec2& o_Value);
void readJson(JsonReader& io_Reader, Vec2i& o_Value);
void readJson(JsonReader& io_Reader, Ease& o_Value);
}  // namespace engine
