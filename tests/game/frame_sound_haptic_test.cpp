/*
 * Drives the sound and haptic managers against recording outputs, so a test can ask what was
 * played instead of listening. Stored switches in PlayerPrefs decide what gets through, and each
 * refused request must leave the record empty. The sound tests write their switches before
 * building the manager, since it applies them while the scene loads; the haptic tests change them
 * between calls, since the gates are read at each call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/services/Audio.h"
#include "engine/services/Haptics.h"
#include "game/frame/HapticManager.h"
#include "game/frame/Managers.h"
#include "game/frame/PlayerPrefs.h"
#include "game/frame/SoundManager.h"

using namespace VarnokSDKSlim;

namespace {

struct SoundFixture : ::testing::Test {
    void SetUp() override { PlayerPrefs::Bind(nullptr); }
    void TearDown() override { PlayerPrefs::Bind(nullptr); }

    // Builds the manager while the level loads, as the level does, so the channels are in place
    // when it applies the stored switches.
    SoundManager& makeManager(bool i_WithUIChannel = true) {
        scene.beginLoad();
        auto* s = scene.createObject("Sound")->addComponent<SoundManager>();
        s->MusicSource = output.createChannel("music");
        s->SFXGameAudioSource = output.createChannel("game");
        if (i_WithUIChannel) s->SFXUIAudioSource = output.createChannel("ui");
        s->UIClickSFX = std::make_shared<engine::AudioClip>("click", std::vector<float>(64, 0.5f));
        // The stored switches take effect by the end of the load, so a test that wants a stored
        // mute writes it before calling makeManager.
        scene.endLoad();
        return *s;
    }

    // Declared before the scene and therefore destroyed after it, so the output that made the
    // channels outlives the manager using them.
    engine::NullAudioOutput output;
    engine::Scene scene;
};

}  // namespace

TEST_F(SoundFixture, StoredSfxMuteSilencesTheClick) {
    PlayerPrefs::SetInt("IsSFXMuted", 1);
    SoundManager& s = makeManager();
    EXPECT_TRUE(s.SFXUIAudioSource->isMuted());
    EXPECT_TRUE(s.SFXGameAudioSource->isMuted());
    EXPECT_FALSE(s.MusicSource->isMuted());
    s.PlayUIClickSound();
    EXPECT_TRUE(output.played().empty());

    // The toggle flips the mute from 1 to 0 and saves it at once. The single entry checked below
    // also shows that the click refused earlier was dropped, not held back for later.
    s.ToggleSFXMute();
    EXPECT_EQ(PlayerPrefs::GetInt("IsSFXMuted"), 0);
    s.PlayUIClickSound();
    ASSERT_EQ(output.played().size(), 1u);
    EXPECT_EQ(output.played()[0].channel, "ui");
    EXPECT_EQ(output.played()[0].clip, "click");
}

TEST_F(SoundFixture, TogglingEffectsMutesBothChannelsAndMusicAlone) {
    SoundManager& s = makeManager();
    s.ToggleSFXMute();
    EXPECT_TRUE(s.SFXUIAudioSource->isMuted());
    EXPECT_TRUE(s.SFXGameAudioSource->isMuted());
    EXPECT_FALSE(s.MusicSource->isMuted());
    s.SetMusicMute(true);
    EXPECT_TRUE(s.MusicSource->isMuted());
    EXPECT_TRUE(s.IsMusicMuted());
}

TEST_F(SoundFixture, WithoutTheInterfaceChannelEffectsAreLeftAlone) {
    PlayerPrefs::SetInt("IsSFXMuted", 1);
    SoundManager& s = makeManager(false);
    // The store says muted, yet the game channel stays open: without the interface channel the
    // switch is applied to neither. The click then has nowhere to play and must pass quietly.
    EXPECT_FALSE(s.SFXGameAudioSource->isMuted());
    s.PlayUIClickSound();
    EXPECT_TRUE(output.played().empty());
}

TEST_F(SoundFixture, EffectsNeedAPositiveVolumeAndMusicLoops) {
    SoundManager& s = makeManager();
    auto clip = std::make_shared<engine::AudioClip>("pop", std::vector<float>(8, 0.25f));
    // A volume of 0 is not recorded at all, so entry 0 below is the 0.5 request and entry 1 the
    // music.
    s.PlaySFX(clip, 0);
    s.PlaySFX(clip, 0.5f);
    s.PlayMusic(clip);
    ASSERT_EQ(output.played().size(), 2u);
    EXPECT_FLOAT_EQ(output.played()[0].volume, 0.5f);
    EXPECT_TRUE(output.played()[1].looping);

    std::vector<float> mix(4);
    output.mix(mix.data(), mix.size());
    // The mixer adds the voices: the effect gives 0.25 * 0.5 = 0.125 and the music 0.25 at full
    // volume, together 0.375.
    EXPECT_FLOAT_EQ(mix[0], 0.25f * 0.5f + 0.25f);
}

namespace {

struct HapticFixture : ::testing::Test {
    void SetUp() override {
        PlayerPrefs::Bind(nullptr);
        // HapticManager keeps this pointer statically, beyond the life of one manager. TearDown
        // clears it before the fixture's haptics object is destroyed, or the next test could reach
        // a dead object.
        HapticManager::SetHaptics(&haptics);
        manager = scene.createObject("Haptic")->addComponent<HapticManager>();
    }
    void TearDown() override {
        HapticManager::SetHaptics(nullptr);
        PlayerPrefs::Bind(nullptr);
    }

    engine::NullHaptics haptics;
    engine::Scene scene;
    HapticManager* manager = nullptr;
};

}  // namespace

// The same call is repeated while one gate after another opens: a Managers object, its master
// switch, then the stored vibration switch. The final list holds one entry, so the three refused
// calls left nothing behind.
TEST_F(HapticFixture, EveryGateMustBeOpen) {
    manager->Haptic(eHapticTypes::Warning, false, true);
    EXPECT_TRUE(haptics.played().empty()) << "no Managers";

    Managers* managers = scene.createObject("Managers")->addComponent<Managers>();
    managers->IsHapticEnabled = false;
    manager->Haptic(eHapticTypes::Warning, false, true);
    EXPECT_TRUE(haptics.played().empty()) << "master switch off";

    managers->IsHapticEnabled = true;
    PlayerPrefs::SetInt("IsVibrationOn", 0);
    manager->Haptic(eHapticTypes::Warning, false, true);
    EXPECT_TRUE(haptics.played().empty()) << "vibration off";

    PlayerPrefs::SetInt("IsVibrationOn", 1);
    manager->Haptic(eHapticTypes::Warning, false, true);
    EXPECT_EQ(haptics.played(), std::vector<int>{static_cast<int>(eHapticTypes::Warning)});
}

TEST_F(HapticFixture, SecondSetMapsToSameNamedPatternsElseSuccess) {
    // Without a Managers object each call would be refused and the list would stay empty.
    scene.createObject("Managers")->addComponent<Managers>();
    for (int kind = 0; kind <= 6; ++kind) manager->Haptic(static_cast<eImpactHapticTypes>(kind));
    // Kinds 0 to 6 keep their numbers; 42 has no pattern of its own and falls back to 1, the last
    // entry expected.
    manager->Haptic(static_cast<eImpactHapticTypes>(42));
    EXPECT_EQ(haptics.played(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 1}));
}
