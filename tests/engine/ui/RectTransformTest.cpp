/*
 * Checks where UI elements land on the window, and that positions survive the way between canvas,
 * screen and world space. The parameterised tests run for two window sizes in both canvas modes,
 * and work out the expected pixels from reference units times Scale(). Screen y grows upwards from
 * the bottom edge, and a rect's x and y are its lower-left corner. The last test stands apart
 * because it changes the window size while the elements exist.
 */
#include "engine/ui/UiTestScene.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace uitest;

namespace {

// In pixels. Positions pass through several float transforms, so exact equality can't be expected.
constexpr float kPixelTolerance = 0.02f;

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, kPixelTolerance);
    EXPECT_NEAR(actual.y, expected.y, kPixelTolerance);
    EXPECT_NEAR(actual.width, expected.width, kPixelTolerance);
    EXPECT_NEAR(actual.height, expected.height, kPixelTolerance);
}

void ExpectScreen(glm::vec2 actual, glm::vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, kPixelTolerance);
    EXPECT_NEAR(actual.y, expected.y, kPixelTolerance);
}

struct WindowCase {
    int width;
    int height;
    CanvasRenderMode mode;
};

// Googletest needs unique names of letters, digits and underscores. Each size occurs in both
// modes, so the mode is part of the name, as in 540x960Camera.
std::string CaseName(const testing::TestParamInfo<WindowCase>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
           (info.param.mode == CanvasRenderMode::ScreenSpaceCamera ? "Camera" : "Overlay");
}

// Googletest finds this by its name and parameter type, and uses it to show the case in failure
// messages.
void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.width << " x " << c.height
         << (c.mode == CanvasRenderMode::ScreenSpaceCamera ? ", camera" : ", overlay");
}

class RectLayout : public testing::TestWithParam<WindowCase> {
  protected:
    RectLayout() : m_screen(GetParam().width, GetParam().height) {
        camera = MakeTopDownCamera();
        canvas = MakeCanvas("Canvas", GetParam().mode);
        root = &canvas->GetGameObject();
    }
    // Width matching: screen pixels per reference unit.
    float Scale() const { return static_cast<float>(GetParam().width) / 1080.0f; }
    float W() const { return static_cast<float>(GetParam().width); }
    float H() const { return static_cast<float>(GetParam().height); }

    // Must stay ahead of runtime: members are built in order of declaration, so the window has its
    // size before the Runtime and the canvas exist.
    ScreenSize m_screen;
    Runtime runtime;
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    GameObject* root = nullptr;
};

TEST_P(RectLayout, AnchorsPlaceElementsOnTheScreen) {
    const float s = Scale();
    // The canvas is 1080 units wide in each window and its height follows: 960 / 0.5 = 1920 units
    // for the small window, 2340 for the large one.
    EXPECT_NEAR(canvas->CanvasSize().x, 1080, 1e-3f);
    EXPECT_NEAR(canvas->CanvasSize().y, H() / s, 1e-3f);

    Image* corner = MakeImage(root, "Corner", {-20, -30}, {200, 100}, {1, 1}, {1, 1});
    corner->Rect().Pivot({1, 1});
    // The pivot is the top-right corner, 20 and 30 units in from the window's corner. The left
    // edge is thus 20 + 200 units from the right, the bottom 30 + 100 from the top.
    ExpectRect(corner->Rect().ScreenRect(), {W() - 220 * s, H() - 130 * s, 200 * s, 100 * s});

    // With anchors at opposite corners the size is a difference from the parent's size: -100
    // leaves a margin of 50 on the left and on the right.
    Image* stretched = MakeImage(root, "Stretched", {0, 0}, {-100, -200}, {0, 0}, {1, 1});
    ExpectRect(stretched->Rect().ScreenRect(), {50 * s, 100 * s, W() - 100 * s, H() - 200 * s});

    // Anchored to the bottom-left of its parent, not of the canvas.
    Image* inner = MakeImage(&corner->GetGameObject(), "Inner", {10, 5}, {20, 20}, {0, 0}, {0, 0});
    inner->Rect().Pivot({0, 0});
    // The parent's lower-left corner is at W - 220 and H - 130 units; adding 10 and 5 gives the
    // numbers here.
    ExpectRect(inner->Rect().ScreenRect(), {W() - 210 * s, H() - 125 * s, 20 * s, 20 * s});

    Image* bottom = MakeImage(root, "Bottom", {0, 40}, {300, 80}, {0.5f, 0}, {0.5f, 0});
    bottom->Rect().Pivot({0.5f, 0});
    // The screen position is that of the pivot, here the middle of the bottom edge.
    ExpectScreen(bottom->Rect().ScreenPosition(), {W() / 2, 40 * s});
}

TEST_P(RectLayout, WorldPositionsRoundTripThroughTheScreen) {
    // A rotated, scaled parent makes the local and world frames differ.
    Image* parent = MakeImage(root, "Parent", {100, -200}, {400, 400});
    parent->GetTransform().LocalEulerAngles({0, 0, 30});
    parent->GetTransform().LocalScale({1.5f, 1.5f, 1});
    Image* target = MakeImage(&parent->GetGameObject(), "Target", {40, 60}, {50, 50});
    // Has another parent and other anchors than the target, so copying anchored positions would
    // not bring the two together.
    Image* follower = MakeImage(root, "Follower", {0, 0}, {50, 50}, {0, 1}, {0, 1});

    const glm::vec2 screenPoint{0.3f * W(), 0.7f * H()};
    target->Rect().ScreenPosition(screenPoint);
    ExpectScreen(target->Rect().ScreenPosition(), screenPoint);

    // A 3D flight aims at WorldPosition(); an element put there shows at the same screen point.
    follower->Rect().WorldPosition(target->Rect().WorldPosition());
    ExpectScreen(follower->Rect().ScreenPosition(), screenPoint);
    if (GetParam().mode == CanvasRenderMode::ScreenSpaceCamera) {
        ExpectScreen(glm::vec2(camera->WorldToScreenPoint(target->Rect().WorldPosition())), screenPoint);
        // The canvas plane is 10 units in front of the camera at y = 20.
        for (const glm::vec3& corner : follower->Rect().GetWorldCorners())
            EXPECT_NEAR(corner.y, 10, 1e-4f);
    }

    // A panel over a 3D object's screen position.
    const glm::vec3 item{1.2f, 0, -2.5f};
    follower->Rect().PlaceOver(item);
    ExpectScreen(follower->Rect().ScreenPosition(), glm::vec2(camera->WorldToScreenPoint(item)));

    // Moving the Transform directly (a world-space tween) carries the anchored position along.
    const glm::vec2 before = follower->Rect().AnchoredPosition();
    const auto corners = follower->Rect().GetWorldCorners();
    // The two corners are the ends of an edge 50 units long, so this is one canvas unit along x,
    // expressed in world space for either mode.
    const glm::vec3 worldPerUnitX = (corners[1] - corners[0]) / 50.0f;
    follower->GetTransform().Position(follower->GetTransform().Position() + worldPerUnitX * 30.0f);
    EXPECT_NEAR(follower->Rect().AnchoredPosition().x, before.x + 30, 1e-2f);
    EXPECT_NEAR(follower->Rect().AnchoredPosition().y, before.y, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Windows, RectLayout,
                         testing::Values(WindowCase{540, 960, CanvasRenderMode::ScreenSpaceCamera},
                                         WindowCase{1080, 2340, CanvasRenderMode::ScreenSpaceCamera},
                                         WindowCase{540, 960, CanvasRenderMode::ScreenSpaceOverlay},
                                         WindowCase{1080, 2340, CanvasRenderMode::ScreenSpaceOverlay}),
                         CaseName);

TEST(RectLayoutResize, ElementsFollowTheWindowWithoutBeingTouched) {
    ScreenSize screen(540, 960);
    Runtime runtime;
    MakeTopDownCamera();
    Canvas* canvas = MakeCanvas("Canvas", CanvasRenderMode::ScreenSpaceCamera);
    Image* corner = MakeImage(&canvas->GetGameObject(), "Corner", {-20, -30}, {200, 100}, {1, 1}, {1, 1});
    corner->Rect().Pivot({1, 1});
    Image* child = MakeImage(&corner->GetGameObject(), "Child", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    ExpectRect(corner->Rect().ScreenRect(), {540 - 110, 960 - 65, 100, 50});

    // Nothing is stepped or set between the resize and the reads, so the rects must come out right
    // at once. The scale goes from 0.5 to 1, which doubles the corner's size in pixels.
    Screen::SetSize(1080, 2340);
    ExpectRect(corner->Rect().ScreenRect(), {1080 - 220, 2340 - 130, 200, 100});
    // The child stretches over its parent, which moved: both follow.
    ExpectRect(child->Rect().ScreenRect(), corner->Rect().ScreenRect());
}

} // namespace
