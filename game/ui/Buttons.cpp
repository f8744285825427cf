/*
 * Connects interface buttons to the game, sound and settings managers. ButtonBase subscribes to
 * its object's click and calls the virtual Down(), where the derived kinds add their action to the
 * click sound. The audio kinds also keep two pictures in step with a setting that they read back
 * from its owner. BlockInput isn't pressed at all: it follows game events to show and hide its
 * root.
 */
#include "game/ui/Buttons.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "game/frame/AdsHelperManager.h"
#include "game/frame/GameConfig.h"
#include "game/frame/GameManager.h"
#include "game/frame/SoundManager.h"
#include "game/frame/StorageManager.h"
#include "game/objects/Field.h"

namespace VN::Game::UI {

using VarnokSDKSlim::GameManager;
using VarnokSDKSlim::SoundManager;
using VarnokSDKSlim::StorageManager;

// The call is virtual, so a derived kind only overrides Down(). An object without a Button gets no
// click subscription.
void ButtonBase::onEnable() {
    if (auto* button = gameObject().getComponent<engine::Button>()) m_Connections += button->onClick.connect([this] { Down(); });
}

void ButtonBase::Down() { SoundManager::Instance()->PlayUIClickSound(); }

void ButtonPlay::Down() {
    ButtonBase::Down();
    if (m_Type == eType::Click) GameManager::Instance()->LevelStarted();
}

// Starts the level as soon as the finger lands. The click that may follow still reaches Down(),
// which then only plays the sound, so the level isn't started twice.
void ButtonPlay::onPointerDown(const engine::PointerEventData&) {
    if (m_Type == eType::Down) GameManager::Instance()->LevelStarted();
}

void ButtonRestart::Down() {
    ButtonBase::Down();
    if (m_SetLevelFail) GameManager::Instance()->GameOver(true);
    GameManager::Instance()->ResetGame();
}

void ButtonNextLevel::Down() {
    ButtonBase::Down();
    // LevelCompleted() runs while storage still holds the finished level's number; raising the
    // number first would have it see the next level.
    if (m_SetLevelCompleted) GameManager::Instance()->LevelCompleted();
    StorageManager::Instance()->SetCurrentLevel(StorageManager::Instance()->CurrentLevel() + 1);
    GameManager::Instance()->ResetGame();
}

void ButtonSkip::Down() {
    ButtonBase::Down();
    // The callback captures nothing from the button, so it can run even if the button is gone when
    // the video ends. Without a reward, level and board stay as they are.
    VN::Game::Managers::AdsHelperManager::Instance()->ShowRewardVideo(gameObject().name, [](bool i_IsRewarded) {
        if (!i_IsRewarded) return;
        StorageManager::Instance()->SetCurrentLevel(StorageManager::Instance()->CurrentLevel() + 1);
        GameManager::Instance()->ResetGame();
    });
}

void ButtonOnOff::Down() {
    // A refused press returns before the click sound, so it is silent. With no scene or no field
    // there is nothing to wait for and the press goes through.
    if (m_IsOnlyAtRest && engine::Scene::hasCurrent())
        if (auto* field = engine::Scene::current().findObjectOfType<VN::Game::Objects::Field>(); field && !field->IsInputWorks()) return;
    ButtonBase::Down();
    // Objects flip one by one, so a list with one shown and one hidden object swaps them.
    for (auto& r : ToggledObjects)
        if (auto* g = r.get()) g->setActive(!g->activeSelf());
}

void ButtonAudioBase::onEnable() {
    ButtonBase::onEnable();
    updateState(isMuteNow());
}

void ButtonAudioBase::updateState(bool i_IsMute) {
    if (auto* normal = NormalImage.get()) normal->setActive(!i_IsMute);
    if (auto* mute = MuteImage.get()) mute->setActive(i_IsMute);
}

bool ButtonMusic::isMuteNow() const { return SoundManager::Instance()->IsMusicMuted(); }
// The argument is ignored and the setting read again, so the picture can't be set against the real
// state.
void ButtonMusic::updateState(bool) { ButtonAudioBase::updateState(isMuteNow()); }
void ButtonMusic::Down() {
    SoundManager::Instance()->ToggleMusicMute();
    updateState(isMuteNow());
    SoundManager::Instance()->PlayUIClickSound();
}

bool ButtonSound::isMuteNow() const { return SoundManager::Instance()->IsSFXMuted(); }
void ButtonSound::updateState(bool) { ButtonAudioBase::updateState(isMuteNow()); }
void ButtonSound::Down() {
    SoundManager::Instance()->ToggleSFXMute();
    updateState(isMuteNow());
    SoundManager::Instance()->PlayUIClickSound();
}

// The setting says whether haptics work, the pictures whether they are muted, hence the negation.
bool ButtonVibration::isMuteNow() const { return !VarnokSDKSlim::GameConfig::Instance()->Settings.Haptic.IsWork(); }
void ButtonVibration::Down() {
    auto& haptic = VarnokSDKSlim::GameConfig::Instance()->Settings.Haptic;
    haptic.SetIsWork(!haptic.IsWork());
    updateState(isMuteNow());
    SoundManager::Instance()->PlayUIClickSound();
}

void ImageToggle::Set(bool i_State) {
    m_State = i_State;
    if (auto* off = OffImage.get()) off->setActive(!i_State);
    if (auto* on = OnImage.get()) on->setActive(i_State);
}

void BlockInput::show(bool i_Shown) {
    if (auto* root = m_Root.get()) root->setActive(i_Shown);
}

void BlockInput::onEnable() {
    using VarnokSDKSlim::GameManagerV1::GameManagerBase;
    show(false);
    m_Connections += GameManager::StartFailAnimationListeners.connect([this] { show(true); });
    // Six events hide the blocker, covering the ways a fail animation can lead on, so touches
    // don't stay blocked after it.
    for (engine::Event<>* hide : {&GameManager::PreLevelCompletedListeners, &GameManager::PreLevelFailedNoContinueListeners,
                                  &GameManagerBase::OnLevelFailed, &GameManagerBase::OnLevelStarted, &GameManagerBase::OnGameReset,
                                  &GameManagerBase::OnLevelContinue})
        m_Connections += hide->connect([this] { show(false); });
}

}  // namespace VN::Game::UI
