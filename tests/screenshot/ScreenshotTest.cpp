/*
 * Runs the game in a window under a virtual X server, reads back the PNG it saves and judges the
 * picture by its colours. One test checks several scenes for enough variety, the other checks that
 * a landscape window has black bars on both sides of the game. No reference pictures are compared,
 * so the checks hold when the artwork changes a little. Without xvfb-run the tests are skipped.
 */
#include "support/DriveProcess.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <map>
#include <memory>

using testing_support::TempDir;

namespace {

// Rows follow one another from the top, so pixel (x, y) is at y * width + x. A picture that could
// not be loaded has no pixels.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

Picture Load(const std::filesystem::path& file) {
    Picture picture;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds, so each pixel fills one
    // 32-bit word. The memory belongs to stb and goes back through its own function.
    std::unique_ptr<unsigned char, void (*)(void*)> data(
        stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 4), stbi_image_free);
    if (!data)
        return picture;
    const auto* words = reinterpret_cast<const uint32_t*>(data.get());
    picture.pixels.assign(words, words + picture.width * picture.height);
    return picture;
}

// Renders a scene in a real window under a virtual X server and reads the PNG back.
Picture Shoot(const std::string& scene, int frames, const TempDir& data, const std::string& extra = "") {
    const auto png = data.Path() / (scene + ".png");
    // Leak checks are off for the windowed child: the GL driver keeps allocations to its exit.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "
                                "xvfb-run -a -s '-screen 0 1080x1920x24' " +
                                std::string(HH_HEAPHUNT_EXE) + " play --scene " + scene + " --frames " +
                                std::to_string(frames) + " --screenshot '" + png.string() + "' --data-dir '" +
                                data.Path().string() + "' --content '" + HH_TEST_CONTENT_DIR + "' " + extra +
                                " " + testing_support::kNoNetwork + " > /dev/null 2>&1";
    // An EXPECT, since ASSERT cannot be used in a function that returns a value. If no picture was
    // written, the caller's size check stops the test.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return Load(png);
}

struct Shot {
    const char* scene;
    int frames; // the loading scene hands over to the home screen after a few frames
};

// GoogleTest finds this by its name and uses it to print the parameter.
void PrintTo(const Shot& shot, std::ostream* out) {
    *out << shot.scene << " after " << shot.frames << " frames";
}

class Screenshot : public ::testing::TestWithParam<Shot> {};

TEST_P(Screenshot, SceneDrawsAPictureWithContent) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    TempDir data("shot");
    const Picture picture = Shoot(GetParam().scene, GetParam().frames, data);
    ASSERT_EQ(picture.width, 540);
    ASSERT_EQ(picture.height, 960);
    std::map<uint32_t, size_t> colours;
    for (uint32_t pixel : picture.pixels)
        ++colours[pixel];
    size_t commonest = 0;
    // Finds the largest count, which for an empty or flat scene would be nearly all the pixels.
    for (const auto& [colour, count] : colours)
        commonest = std::max(commonest, count);
    EXPECT_GT(colours.size(), 100u) << "too few colours for shaded shapes and text";
    // Of 540 x 960 = 518,400 pixels, one colour has to cover fewer than 492,480.
    EXPECT_LT(commonest, picture.pixels.size() * 95 / 100) << "one colour covers nearly all the picture";
}

INSTANTIATE_TEST_SUITE_P(Scenes, Screenshot,
                         ::testing::Values(Shot{"sandbox", 120}, Shot{"Home", 30}, Shot{"Main", 30},
                                           Shot{"Preload", 4}),
                         [](const auto& param) { return std::string(param.param.scene); });

// A landscape window shows the portrait game letterboxed in the middle, black on both sides.
TEST(ScreenshotLandscape, TheLevelIsLetterboxedInTheMiddle) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    TempDir data("shot-landscape");
    const Picture picture = Shoot("Main", 30, data, "--size 960x540");
    ASSERT_EQ(picture.width, 960);
    ASSERT_EQ(picture.height, 540);
    const int game = 540 * 3 / 4; // the widest shape the game takes
    // The game is 405 wide and 555 columns remain; halved and rounded down, the left bar is 277.
    const int side = (960 - game) / 2;
    std::map<uint32_t, size_t> inside;
    size_t blackOutside = 0, outside = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t pixel = picture.pixels[static_cast<size_t>(y * picture.width + x)];
            // Columns up to 275 and from 684 on count as bars, 279 to 680 as the game. The three
            // columns around each edge are left out, as the rounding and the blending there could
            // go either way.
            if (x < side - 1 || x > side + game + 1) {
                ++outside;
                // The mask drops the top byte, which is alpha on a little-endian machine, so black
                // counts whatever its alpha.
                blackOutside += (pixel & 0x00ffffffu) == 0 ? 1 : 0;
            } else if (x > side + 1 && x < side + game - 1) {
                ++inside[pixel];
            }
        }
    EXPECT_EQ(blackOutside, outside) << "the sides are black bars";
    EXPECT_GT(inside.size(), 100u) << "the game is drawn in the middle";
}

} // namespace
