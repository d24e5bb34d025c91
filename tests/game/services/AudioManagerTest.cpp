/*
 * Drives the AudioManager singleton through real clips and a stepped Runtime. SetUp writes two
 * short silent WAV files into a temporary content folder and installs a Resources object over it,
 * so that clips load by name. The tests then advance the game clock past chosen points in those
 * clips. They compare three views of the result: the returned sound handle, the manager's list of
 * sounds and the AudioSource components on its game object.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "game/services/AudioManager.h"

namespace {

using engine::AudioSource;
using engine::Log;
using engine::Runtime;
using game::AudioManager;
namespace fs = std::filesystem;

// Mono 8-bit PCM at 1000 Hz, silent.
std::string TinyWav(uint32_t frames) {
    // WAV stores numbers with the least significant byte first, so the bytes are written by shifts
    // and do not depend on the machine's byte order.
    auto u32 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    auto u16 = [](uint16_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
    // In order: PCM, one channel, 1000 frames per second, 1000 bytes per second, one byte per
    // frame, 8 bits per sample. The byte rate equals the frame rate because a frame is a single
    // byte.
    const std::string fmt = u16(1) + u16(1) + u32(1000) + u32(1000) + u16(1) + u16(8);
    // 8-bit WAV samples are unsigned, so silence is the midpoint 0x80 and not 0. With one byte per
    // frame, the data size is the frame count.
    const std::string body = "WAVEfmt " + u32(16) + fmt + "data" + u32(frames) + std::string(frames, '\x80');
    // The RIFF size leaves out its own eight-byte header: 100 frames give 36 + 100 = 136.
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

class AudioManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_content = fs::temp_directory_path() / ("hh-audiomanager-" + std::to_string(getpid()));
        fs::create_directories(m_content / "Sound");
        std::ofstream(m_content / "Sound/Click.wav", std::ios::binary) << TinyWav(100); // 0.1 s
        std::ofstream(m_content / "Sound/clock.wav", std::ios::binary) << TinyWav(500); // 0.5 s
        m_resources = std::make_unique<engine::Resources>(m_content);
        // The global instance is a raw pointer to an object the fixture owns; TearDown clears it
        // before m_resources is freed.
        engine::Resources::SetInstance(m_resources.get());
        Log::ClearRecent();
    }
    void TearDown() override {
        engine::Resources::SetInstance(nullptr);
        fs::remove_all(m_content);
    }
    // Counting components shows whether a finished sound gave its source back, which the sound
    // list alone would not tell.
    static size_t Sources(const AudioManager& manager) {
        return manager.GetGameObject().GetComponents<AudioSource>().size();
    }

    fs::path m_content;
    std::unique_ptr<engine::Resources> m_resources;
    Runtime m_runtime;
};

TEST_F(AudioManagerTest, MissingClipIsReportedAndPlaysNothing) {
    AudioManager* manager = AudioManager::Instance();
    EXPECT_EQ(manager->PlayNewSound("Nope"), nullptr);
    const auto lines = Log::Recent();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Couldn't find AudioClip with name 'Sound/Nope'. Are you sure the file is in a "
                            "folder named 'Resources'?");
    EXPECT_EQ(Sources(*manager), 0u);
    EXPECT_TRUE(manager->Sounds().empty());
}

TEST_F(AudioManagerTest, MuteRefusesNewSoundsButLetsPlayingOnesGoOn) {
    AudioManager* manager = AudioManager::Instance();
    const auto clock = manager->PlayNewSound("clock", true);
    ASSERT_TRUE(clock);
    manager->IsMute(true);
    EXPECT_EQ(manager->PlayNewSound("Click"), nullptr);
    EXPECT_EQ(manager->NewSound("Click"), nullptr);
    EXPECT_EQ(Sources(*manager), 1u);
    // 0.2 s is well inside the 0.5 s clip, so the clock would still be playing even if it did not
    // loop.
    m_runtime.Advance(0.2);
    EXPECT_TRUE(clock->Playing());
}

TEST_F(AudioManagerTest, OneShotFinishesByItselfAndLoopRunsUntilStopAll) {
    AudioManager* manager = AudioManager::Instance();
    const auto click = manager->PlayNewSound("Click");
    const auto clock = manager->PlayNewSound("clock", true);
    ASSERT_TRUE(click && clock);
    EXPECT_EQ(Sources(*manager), 2u);
    EXPECT_TRUE(click->Playing());

    m_runtime.Advance(2.0); // the clock clip has looped several times
    EXPECT_TRUE(click->Finished());
    EXPECT_EQ(click->Source(), nullptr);
    EXPECT_TRUE(clock->Playing());
    ASSERT_EQ(manager->Sounds().size(), 1u);
    EXPECT_EQ(manager->Sounds().front(), clock);
    EXPECT_EQ(Sources(*manager), 1u);

    manager->StopAll();
    // One frame runs before the checks, so sources released at the end of a frame are gone by
    // then.
    m_runtime.Step();
    EXPECT_TRUE(manager->Sounds().empty());
    EXPECT_EQ(Sources(*manager), 0u);

    clock->Playing(true); // a finished sound plays again on a fresh source
    EXPECT_TRUE(clock->Playing());
    EXPECT_EQ(manager->Sounds().size(), 1u);
}

TEST_F(AudioManagerTest, InterruptingSoundPausesOthersUntilItEnds) {
    AudioManager* manager = AudioManager::Instance();
    const auto clock = manager->PlayNewSound("clock", true);
    m_runtime.Advance(0.1);
    const auto jingle = manager->PlayNewSound("Click", false, true);
    ASSERT_TRUE(clock && jingle);
    EXPECT_FALSE(clock->Playing());
    const float heldAt = clock->Source()->Time();
    // 0.05 s is half of the 0.1 s jingle, so the interruption still lasts and the clock's position
    // must not move.
    m_runtime.Advance(0.05);
    EXPECT_FLOAT_EQ(clock->Source()->Time(), heldAt);

    // This goes well past the jingle's end, after which the clock must resume without a call from
    // the test.
    m_runtime.Advance(0.5);
    EXPECT_TRUE(jingle->Finished());
    EXPECT_TRUE(clock->Playing());
}

} // namespace
