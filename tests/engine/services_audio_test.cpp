/*
 * Runs the audio output once with SDL's silent dummy driver and once with a driver name that
 * doesn't exist. Both runs play a short clip, pump the output and expect the clip to finish, so
 * game code may rely on sounds ending even without a device. The fixture switches the driver
 * through the environment and gathers log problems, and has to do so before the output is built.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlAudioOutput.h"

namespace {

struct DriverCase {
    const char* driver;
    bool opensDevice;
};

// Runs the output under one SDL audio driver and collects warnings and errors; restores the
// environment and the log afterwards.
class SdlAudioDriverTest : public ::testing::TestWithParam<DriverCase> {
protected:
    void SetUp() override {
        // Copied before the variable is overwritten, since the pointer from getenv may not survive
        // setenv. An empty optional means it was unset, so TearDown removes it instead of leaving
        // an empty value.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) m_OldDriver = old;
        ::setenv("SDL_AUDIODRIVER", GetParam().driver, 1);
        engine::Log::setSink([this](engine::Log::eLevel i_Level, const std::string& i_Message) {
            if (i_Level != engine::Log::eLevel::Info) m_Problems.push_back(i_Message);
        });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture and must not outlive it.
        engine::Log::setSink({});
        if (m_OldDriver) ::setenv("SDL_AUDIODRIVER", m_OldDriver->c_str(), 1);
        else ::unsetenv("SDL_AUDIODRIVER");
    }

    std::optional<std::string> m_OldDriver;
    std::vector<std::string> m_Problems;
};

TEST_P(SdlAudioDriverTest, StartsPumpsAndReleasesFinishedSounds) {
    engine::SdlAudioConfig config;
    config.leadSeconds = 0.07;
    {
        engine::SdlAudioOutput output(config);
        EXPECT_EQ(output.hasDevice(), GetParam().opensDevice);
        auto channel = output.createChannel("fx");
        channel->play(std::make_shared<engine::AudioClip>("blip", std::vector<float>(32, 0.5f)));
        ASSERT_TRUE(channel->isPlaying());

        // Enough wall-clock time for a silent output to advance past the clip.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        for (int i = 0; i < 50; ++i) output.pump();
        EXPECT_FALSE(channel->isPlaying()) << "the one-shot was mixed and released";
        // The extra 1 / sampleRate is one sample of slack for rounding the lead to whole samples.
        EXPECT_LE(output.queuedSeconds(), config.leadSeconds + 1.0 / output.sampleRate()) << "pumping never queues past the lead";
    }
    if (GetParam().opensDevice) {
        EXPECT_TRUE(m_Problems.empty());
    } else {
        ASSERT_EQ(m_Problems.size(), 1u) << "one line, not one per pump";
        EXPECT_NE(m_Problems[0].find("sound is off"), std::string::npos) << m_Problems[0];
    }
}

// Test names may hold only letters, digits and underscores, so the driver names with hyphens can't
// be used as they are.
INSTANTIATE_TEST_SUITE_P(Drivers, SdlAudioDriverTest,
                         ::testing::Values(DriverCase{"dummy", true}, DriverCase{"no-such-driver", false}),
                         [](const auto& i_Info) { return std::string(i_Info.param.opensDevice ? "Dummy" : "Unknown"); });

}  // namespace
