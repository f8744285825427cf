/*
 * Checks the game's sounds at two levels. The first tests call the clip makers directly and
 * measure the raw samples: peak, largest step and zero crossings. The later ones run the whole
 * game through a fixture on a silent audio output and read back what it started, by channel, clip
 * name, volume and mute flag. Stored mute settings are tested by writing the preference first and
 * then relaunching the game, so the new run has to pick them up by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/Audio.h"
#include "game/frame/GameSounds.h"
#include "game/frame/PlayerPrefs.h"
#include "game/frame/SoundManager.h"
#include "tests/game/GameFixture.h"

using namespace VarnokSDKSlim;

namespace {

float peakOf(const std::vector<float>& i_Samples) {
    float peak = 0;
    for (float s : i_Samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

// The jump from the last sample back to the first is left out, so the loop test can hold that join
// against the steps inside. Fewer than two samples give 0.
float largestStep(const std::vector<float>& i_Samples) {
    float step = 0;
    for (size_t i = 1; i < i_Samples.size(); ++i) step = std::max(step, std::fabs(i_Samples[i] - i_Samples[i - 1]));
    return step;
}

// A plain tone crosses upwards once per cycle, so among clips of like length more crossings mean a
// higher pitch. The samples -0.2, 0, 0.3 count once: the second pair starts at 0, not below it.
int upwardZeroCrossings(const std::vector<float>& i_Samples) {
    int count = 0;
    for (size_t i = 1; i < i_Samples.size(); ++i)
        if (i_Samples[i - 1] < 0 && i_Samples[i] >= 0) ++count;
    return count;
}

}  // namespace

TEST(GameSounds, EveryClipIsAudibleInRangeAndStartsAndEndsAtRest) {
    struct Case {
        std::shared_ptr<const engine::AudioClip> clip;
        float minSeconds, maxSeconds;
    };
    // The merge clip is taken at both ends of its step range.
    const Case cases[] = {
        {MakeClickClip(), 0.02f, 0.1f},
        {MakeMergeClip(1), 0.08f, 0.2f},
        {MakeMergeClip(k_MergeClipMaxStep), 0.08f, 0.2f},
        {MakeMusicLoop(), 8.f, 16.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip->name());
        const auto& samples = c.clip->samples();
        EXPECT_EQ(c.clip->sampleRate(), 44100);
        EXPECT_GE(c.clip->lengthSeconds(), c.minSeconds);
        EXPECT_LE(c.clip->lengthSeconds(), c.maxSeconds);
        // Each sample is tested here because peakOf passes over a NaN: std::max keeps the old peak
        // when the comparison is false.
        EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s) && s >= -1.f && s <= 1.f; }));
        EXPECT_GT(peakOf(samples), 0.1f) << "audible";
        // A sound that starts or stops away from zero pops.
        EXPECT_LT(std::fabs(samples.front()), 0.01f);
        EXPECT_LT(std::fabs(samples.back()), 0.01f);
    }
}

TEST(GameSounds, MusicLoopJoinsItsStartSmoothlyAndStaysQuiet) {
    const auto music = MakeMusicLoop();
    const auto& samples = music->samples();
    // front() and back() on an empty vector are undefined, so this has to stop the test.
    ASSERT_GT(samples.size(), 2u);
    const float join = std::fabs(samples.front() - samples.back());
    EXPECT_LE(join, largestStep(samples)) << "the wrap is no bigger than any step inside the loop";
    EXPECT_LT(join, 0.02f);
    EXPECT_LE(peakOf(samples), 0.5f) << "background level";
    EXPECT_EQ(MakeMusicLoop()->samples(), samples) << "deterministic";
}

TEST(GameSounds, MergePitchRisesWithTheComboStepUpToTheTop) {
    // Starting from 0 also makes the first step prove that it crosses zero at all.
    int previous = 0;
    for (int step = 1; step <= k_MergeClipMaxStep; ++step) {
        const auto clip = MakeMergeClip(step);
        EXPECT_EQ(clip->name(), "merge-" + std::to_string(step));
        const int crossings = upwardZeroCrossings(clip->samples());
        EXPECT_GT(crossings, previous) << "step " << step;
        previous = crossings;
    }
    // Steps outside the range are clamped: 5 past the top gives the top clip, and 0 gives the clip
    // of step 1.
    EXPECT_EQ(MakeMergeClip(k_MergeClipMaxStep + 5)->samples(), MakeMergeClip(k_MergeClipMaxStep)->samples());
    EXPECT_EQ(MakeMergeClip(0)->samples(), MakeMergeClip(1)->samples());
    EXPECT_EQ(MakeMergeClip(3)->samples(), MakeMergeClip(3)->samples()) << "deterministic";
}

namespace {

// The real level on the game's own silent output, whose recorder lists every sound started.
class GameSoundTest : public testing_game::GameFixture {
protected:
    // Ask for it again after relaunch(), which replaces m_App. The check is an EXPECT because
    // gtest's fatal assertions only compile in functions returning void.
    engine::NullAudioOutput& recorder() {
        auto* null = dynamic_cast<engine::NullAudioOutput*>(&m_App->audio());
        EXPECT_NE(null, nullptr);
        return *null;
    }
    // Quits and opens the game again on the same data folder, as a player relaunching it, and
    // stops before the play button is pressed.
    void relaunch() {
        // The trace is closed before the old app goes and is connected again only once the new one
        // exists. The renderer is kept and handed on.
        m_App->quit();
        m_Trace.close();
        m_App.reset();
        app::GameAppConfig config;
        config.dataDir = m_DataDir;
        config.seed = 7;
        config.assetsRoot = MERGE_ASSETS_DIR;
        m_App = std::make_unique<app::GameApp>(config, m_Renderer.get());
        std::string error;
        ASSERT_TRUE(m_Trace.open(m_TracePath, error)) << error;
        m_Trace.connectAll();
        frames(30);
    }
    // Taps a cell that completes a row of three 2s on the bottom row, then waits for rest.
    void tapAMerge() {
        // Rows are listed from the top, so cell (0, 0) is the 1 that opens the last row. The tap
        // raises it to 2, which makes 2 2 2 there. Before the tap the only equal neighbours are
        // the two 2s.
        setBoard({1, 2, 3, 4, 5,  2, 3, 4, 5, 1,  3, 4, 5, 1, 2,  4, 5, 1, 2, 3,  1, 2, 2, 4, 5});
        // Events pile up over the run, so only growth past this count proves that this tap merged.
        const size_t combos = events("ComboUpdatedListeners").size();
        tap(0, 0);
        rest();
        ASSERT_GT(events("ComboUpdatedListeners").size(), combos) << "the tap merged";
    }
    std::vector<std::string> clipsOn(const std::string& i_Channel) {
        std::vector<std::string> out;
        for (const auto& p : recorder().played())
            if (p.channel == i_Channel) out.push_back(p.clip);
        return out;
    }
};

}  // namespace

TEST_F(GameSoundTest, MusicLoopsQuietlyFromTheStartAndThePlayButtonClicks) {
    // The fixture has pressed play before the body runs, so the list already holds both the loop
    // and the click.
    const auto& played = recorder().played();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played[0].channel, "music");
    EXPECT_EQ(played[0].clip, "music");
    EXPECT_TRUE(played[0].looping);
    EXPECT_NEAR(played[0].volume, 0.35f, 1e-6f);
    EXPECT_FALSE(played[0].muted);
    EXPECT_EQ(clipsOn("music").size(), 1u);
    EXPECT_EQ(clipsOn("ui"), std::vector<std::string>{"click"});
}

TEST_F(GameSoundTest, EachMergeStepPlucksOneStepHigher) {
    recorder().clear();
    tapAMerge();
    const auto merges = clipsOn("game");
    // The recorder was cleared but the events were not, so the two counts agree only if nothing
    // merged before the tap.
    ASSERT_EQ(merges.size(), events("ComboUpdatedListeners").size()) << "one pluck per merge step";
    for (size_t i = 0; i < merges.size(); ++i)
        EXPECT_EQ(merges[i], "merge-" + std::to_string(std::min<int>(static_cast<int>(i) + 1, k_MergeClipMaxStep)));
}

TEST_F(GameSoundTest, StoredEffectsMuteSilencesClickAndMergeButNotMusic) {
    // Written before the relaunch, because the new run reads it at start. SoundManager is fetched
    // afterwards for the same reason.
    PlayerPrefs::SetInt("IsSFXMuted", 1);
    relaunch();
    auto* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->SFXUIAudioSource->isMuted());
    EXPECT_TRUE(sound->SFXGameAudioSource->isMuted());
    ASSERT_EQ(clipsOn("music").size(), 1u);
    EXPECT_FALSE(recorder().played()[0].muted);

    press("ButtonPlay");
    frames(30);
    tapAMerge();
    // Muted effects are not started at all, while muted music is still recorded as started, with
    // its muted flag set.
    EXPECT_TRUE(clipsOn("ui").empty());
    EXPECT_TRUE(clipsOn("game").empty());
}

TEST_F(GameSoundTest, StoredMusicMuteKeepsTheLoopSilentUntilUnmuted) {
    PlayerPrefs::SetInt("IsMusicMuted", 1);
    relaunch();
    auto* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(clipsOn("music").size(), 1u);
    EXPECT_TRUE(recorder().played()[0].muted);

    // The mix is pulled by hand. Silence must be exactly zero here, not merely quiet.
    std::vector<float> mix(512);
    m_App->audio().mix(mix.data(), mix.size());
    EXPECT_EQ(peakOf(mix), 0.f);
    sound->SetMusicMute(false);
    m_App->audio().mix(mix.data(), mix.size());
    EXPECT_GT(peakOf(mix), 0.f) << "the loop kept running and is heard again";
}
