#include "support/DriveProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using testing_support::TempDir;

namespace {

bool Installed(const std::string& tool) {
    return std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) == 0;
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The loudest sample of a raw recording in the mixer's device format (signed 16-bit).
int Peak(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int peak = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto sample =
            static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

std::string Shot(const TempDir& data) {
    // Built in steps: "'" + string trips a false -Wrestrict in GCC 12 at -O3.
    std::string quoted = "'";
    quoted += (data.Path() / "shot.png").string();
    quoted += "'";
    return quoted;
}

// `heaphunt play` in a window under a virtual X server, with the given audio driver, run by a
// script in data so that a click can be sent to the window while it runs. Returns the exit code.
int PlayInWindow(const TempDir& data, const std::string& audioDriver, const std::string& playArgs,
                 const std::string& whileRunning) {
    const auto script = data.Path() / "run.sh";
    {
        std::ofstream out(script);
        out << HH_HEAPHUNT_EXE << " play --data-dir '" << data.Path().string() << "' --content '"
            << HH_TEST_CONTENT_DIR << "' " << playArgs << " > '" << (data.Path() / "out.txt").string()
            << "' 2>&1 &\n"
            << whileRunning << "\nwait $!\n";
    }
    const auto recording = data.Path() / "mixed.raw";
    // Leak checks are off for the windowed child: the GL driver keeps allocations to its exit.
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=" + audioDriver +
        " SDL_DISKAUDIOFILE='" + recording.string() +
        "' SDL_DISKAUDIODELAY=1 xvfb-run -a -s '-screen 0 1080x1920x24' sh '" + script.string() +
        "' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WindowSound, PressingPlayOnTheHomeScreenIsHeardThroughTheMixer) {
    if (!Installed("xvfb-run") || !Installed("xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps installs both)";
    TempDir data("sound");
    // PLAY sits 260 reference units below the middle of the 1080 x 1920 canvas: (270, 610) in the
    // 540 x 960 window. The frames run at 60 fps so the press lands well before the last one.
    const std::string press = "w=$(timeout 30 xdotool search --sync --name 'Heap Hunt' | head -n 1)\n"
                              "sleep 1\n"
                              "xdotool mousemove --window \"$w\" 270 610 click 1\n";
    const int code =
        PlayInWindow(data, "disk", "--scene Home --fps 60 --frames 360 --screenshot " + Shot(data), press);
    const std::string log = ReadText(data.Path() / "heaphunt.log");
    ASSERT_EQ(code, 0) << log;
    EXPECT_NE(log.find("Audio back end: SDL_mixer"), std::string::npos) << log;
    // The click, and the level it starts, are what the recording holds; silence stays near 0.
    EXPECT_GT(Peak(data.Path() / "mixed.raw"), 1000) << "the window's mixer recorded only silence\n" << log;
}

TEST(WindowSound, WithoutADeviceTheWindowPlaysOnSilentlyAndSaysSoOnce) {
    if (!Installed("xvfb-run"))
        GTEST_SKIP() << "xvfb-run is not installed";
    TempDir data("nosound");
    const int code =
        PlayInWindow(data, "no-such-driver", "--scene Home --frames 5 --screenshot " + Shot(data), "");
    const std::string log = ReadText(data.Path() / "heaphunt.log");
    ASSERT_EQ(code, 0) << log;
    const auto first = log.find("plays silently");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("plays silently", first + 1), std::string::npos) << log;
    EXPECT_EQ(log.find("Audio back end: SDL_mixer"), std::string::npos) << log;
}

} // namespace
