/*
 * Tests WAV header reading, clip loading and the playback position of AudioSource against game
 * time. MakeWav turns a WavLayout into file bytes, and the fixture writes them below a temporary
 * content folder and installs a Resources over it, which is how AudioClip::Load finds them.
 * Playback tests construct a Runtime, then a source through NewSource, and advance the runtime by
 * known amounts. The beep has 1000 frames at 1000 Hz, so one sample is one millisecond.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavHeader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

// Writes the low byte first whatever the host's byte order, as WAV requires: 0x1234 becomes 34 12.
// Higher bits of the value are dropped.
void Put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Describes one file for MakeWav. With the defaults a frame takes 2 bytes, so the sample data is
// 2000 bytes long.
struct WavLayout {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 1000;
    uint16_t bits = 16;
    uint32_t frames = 1000;
    bool extensible = false;
    std::string before;            // chunks written between "WAVE" and "fmt "
    int64_t claimedExtraBytes = 0; // the data chunk claims this many bytes more than it holds
};

// The size field counts the body alone. An odd body gets a padding byte that the size leaves out:
// "odd" is stored with size 3, yet the chunk takes 4 + 4 + 3 + 1 = 12 bytes.
std::string Chunk(const std::string& id, const std::string& body) {
    std::string out = id;
    Put32(out, static_cast<uint32_t>(body.size()));
    out += body;
    if (body.size() % 2)
        out += '\0';
    return out;
}

std::string MakeWav(const WavLayout& layout) {
    // Bytes per frame over all channels: 16-bit stereo gives 2 * 16 / 8 = 4.
    const uint16_t block = static_cast<uint16_t>(layout.channels * layout.bits / 8);
    std::string fmt;
    // 0xFFFE marks the extensible layout; the real format code then moves to the start of the
    // sub-format below.
    Put16(fmt, layout.extensible ? 0xFFFE : layout.format);
    Put16(fmt, layout.channels);
    Put32(fmt, layout.rate);
    Put32(fmt, layout.rate * block);
    Put16(fmt, block);
    Put16(fmt, layout.bits);
    if (layout.extensible) {
        // The extension's length: 2 bytes of valid bits, 4 of channel mask and 16 of sub-format
        // make 22.
        Put16(fmt, 22);
        Put16(fmt, layout.bits);
        Put32(fmt, 0);
        Put16(fmt, layout.format); // first bytes of the sub-format GUID
        // Filler for the rest of the GUID, so the extensible case depends on the format code in
        // its first two bytes.
        fmt += std::string(14, '\x01');
    }
    const std::string samples(static_cast<size_t>(layout.frames) * block, '\0');
    // Written by hand and not through Chunk, because the claimed size may differ from the real
    // one. No padding byte follows, even when the samples have an odd length.
    std::string data = "data";
    Put32(data, static_cast<uint32_t>(static_cast<int64_t>(samples.size()) + layout.claimedExtraBytes));
    data += samples;
    std::string body = "WAVE" + layout.before + Chunk("fmt ", fmt) + data;
    std::string out = "RIFF";
    // Counts the bytes that really follow this field; claimedExtraBytes affects the data chunk's
    // size alone.
    Put32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        // Everything lies under one parent folder, which is removed here in case an earlier run
        // left it behind.
        m_content = fs::temp_directory_path() / ("hh-audio-" + std::to_string(getpid())) / "content";
        fs::remove_all(m_content.parent_path());
        Write("Sound/beep.wav", MakeWav({})); // 1000 frames at 1000 Hz: one second
        m_resources = std::make_unique<Resources>(m_content);
        Resources::SetInstance(m_resources.get());
    }
    void TearDown() override {
        // Cleared before the fixture destroys m_resources, so the global instance does not outlive
        // the object it points to.
        Resources::SetInstance(nullptr);
        fs::remove_all(m_content.parent_path());
    }
    fs::path Write(const std::string& path, const std::string& bytes) {
        const fs::path file = m_content / path;
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete when
        // the path is returned.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    // Returns a source that has its clip but is not playing yet; each test calls Play itself.
    AudioSource* NewSource(bool loop) {
        auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        source->Clip(AudioClip::Load("Sound/beep"));
        source->Loop(loop);
        return source;
    }

    fs::path m_content;
    std::unique_ptr<Resources> m_resources;
};

TEST_F(AudioTest, ReadsWavHeaders) {
    // Each case edits the default layout (mono 16-bit PCM, 1000 Hz, 1000 frames).
    auto wav = [](auto edit) {
        WavLayout layout;
        edit(layout);
        return MakeWav(layout);
    };
    // The fields after ok are compared only when the header is expected to be readable.
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        uint16_t format, channels;
        uint32_t rate;
        uint64_t frames;
    };
    // "size claims more than file" holds 20 bytes but claims 1020, which would be 510 frames; the
    // reader must report the 10 that exist. "no data" keeps the 12-byte RIFF start and the 24-byte
    // format chunk and ends right before the data chunk.
    const Case cases[] = {
        {"pcm16 stereo", wav([](WavLayout& s) { s.channels = 2, s.rate = 44100, s.frames = 300; }), true, 1,
         2, 44100, 300},
        {"pcm8 after padded chunk",
         wav([](WavLayout& s) { s.bits = 8, s.frames = 7, s.before = Chunk("LIST", "odd"); }), true, 1, 1,
         1000, 7},
        {"extensible float",
         wav([](WavLayout& s) { s.format = 3, s.bits = 32, s.frames = 5, s.extensible = true; }), true, 3, 1,
         1000, 5},
        {"size claims more than file", wav([](WavLayout& s) { s.frames = 10, s.claimedExtraBytes = 1000; }),
         true, 1, 1, 1000, 10},
        {"not riff", "RIFX" + MakeWav({}).substr(4), false, 0, 0, 0, 0},
        {"12-bit pcm", wav([](WavLayout& s) { s.bits = 12; }), false, 0, 0, 0, 0},
        {"mp3 in a wav", wav([](WavLayout& s) { s.format = 0x55; }), false, 0, 0, 0, 0},
        {"no data", MakeWav({}).substr(0, 12 + 24), false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto header = WavHeader::Read(Write("case.wav", c.bytes), error);
        // An ASSERT, because the checks below dereference header and must not run when it is
        // empty.
        ASSERT_EQ(header.has_value(), c.ok) << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(header->format, c.format);
        EXPECT_EQ(header->channels, c.channels);
        EXPECT_EQ(header->sampleRate, c.rate);
        EXPECT_EQ(header->Frames(), c.frames);
    }
}

TEST_F(AudioTest, LoadsClipsByResourcePath) {
    const auto clip = AudioClip::Load("Sound/beep");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "beep");
    EXPECT_EQ(clip->Frequency(), 1000);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Samples(), 1000);
    EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
    EXPECT_FALSE(AudioClip::Load("Sound/missing"));
    // This file exists but has no usable chunks; Load must come back empty just as it does for a
    // missing one.
    Write("Sound/broken.wav", "RIFF....WAVEjunk");
    EXPECT_FALSE(AudioClip::Load("Sound/broken"));
}

TEST_F(AudioTest, PositionsFollowGameTime) {
    Runtime runtime;
    AudioSource* source = NewSource(false);
    source->Play();
    runtime.Advance(0.5);
    EXPECT_TRUE(source->IsPlaying());
    // The tolerance of 2 ms equals the 2 samples allowed on the next line.
    EXPECT_NEAR(source->Time(), 0.5, 0.002);
    EXPECT_NEAR(static_cast<double>(source->TimeSamples()), 500, 2);

    Time::TimeScale(0.5f);
    // At half speed, 0.5 s adds only 0.25 s to the position: 0.5 + 0.25 = 0.75.
    runtime.Advance(0.5);
    EXPECT_NEAR(source->Time(), 0.75, 0.002);
}

TEST_F(AudioTest, NonLoopingSourceStopsAtItsLength) {
    Runtime runtime;
    AudioSource* source = NewSource(false);
    source->Play();
    runtime.Advance(1.5);
    EXPECT_FALSE(source->IsPlaying());
    // A source that runs out keeps its position at the end and leaves the system's list, whereas
    // Stop below sets the position back to 0.
    EXPECT_EQ(source->TimeSamples(), 1000);
    EXPECT_TRUE(runtime.System<Audio>().Sources().empty());

    source->Play(); // from the end: starts again
    runtime.Advance(0.25);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.25, 0.002);
    source->Stop();
    EXPECT_EQ(source->TimeSamples(), 0);
}

TEST_F(AudioTest, LoopingSourceWraps) {
    Runtime runtime;
    AudioSource* source = NewSource(true);
    source->Play();
    // Two full passes and a quarter of the third.
    runtime.Advance(2.25);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.25, 0.002);

    source->Loop(false); // the current pass is its last
    // 0.75 s of the pass is left, so 1.0 s runs over its end and the source stops at the last
    // sample instead of wrapping.
    runtime.Advance(1.0);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->TimeSamples(), 1000);
}

TEST_F(AudioTest, PauseHoldsThePosition) {
    Runtime runtime;
    AudioSource* source = NewSource(false);
    source->Play();
    runtime.Advance(0.25);
    source->Pause();
    // The two seconds spent paused must not count. A paused source reports IsPaused but not
    // IsPlaying.
    runtime.Advance(2.0);
    EXPECT_TRUE(source->IsPaused());
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.25, 0.002);

    source->UnPause();
    runtime.Advance(0.25);
    EXPECT_NEAR(source->Time(), 0.5, 0.002);
    source->Pause();
    source->Play(); // resumes, does not restart
    runtime.Advance(0.25);
    EXPECT_NEAR(source->Time(), 0.75, 0.002);
}

TEST_F(AudioTest, DestroyedSourceLeavesTheSystem) {
    Runtime runtime;
    AudioSource* kept = NewSource(true);
    AudioSource* gone = NewSource(true);
    kept->Play();
    gone->Play();
    ASSERT_EQ(runtime.System<Audio>().Sources().size(), 2u);
    GameObject::Destroy(&gone->GetGameObject());
    // The list is checked after a step, which lets the destruction take effect. From here on the
    // test no longer touches gone.
    runtime.Step();
    ASSERT_EQ(runtime.System<Audio>().Sources().size(), 1u);
    EXPECT_EQ(runtime.System<Audio>().Sources().front(), kept);
    runtime.Advance(0.5);
    EXPECT_TRUE(kept->IsPlaying());
}

} // namespace
