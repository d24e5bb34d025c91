/*
 * Builds small overlay canvases, runs a frame and inspects the quads that UiSystem puts in its
 * draw list. The three groups of tests cover an image's shape and fill, the alpha that canvas
 * groups pass down, and the wrapping and alignment of text. Expected positions are in pixels of a
 * 1080 x 1920 window, where one canvas unit is one pixel and the centre is at 540, 960. The list
 * has to be read after a step, since that is what brings it up to date.
 */
#include "engine/ui/UiTestScene.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FixedMetricsFont.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

using namespace engine;
using namespace uitest;

namespace {

class UiDrawListTest : public testing::Test {
  protected:
    // Steps first, so the list includes the changes made since the last call. Call it again after
    // each change.
    const UiDrawList& Frame() {
        runtime.Step();
        return runtime.System<UiSystem>().DrawList();
    }

    Runtime runtime;
    // These initialisers run in order of declaration: the canvas needs the runtime above it, and
    // root needs the canvas.
    Canvas* canvas = MakeCanvas("Canvas", CanvasRenderMode::ScreenSpaceOverlay);
    GameObject* root = &canvas->GetGameObject();
};

TEST_F(UiDrawListTest, AnImagesFillAndShapeReachTheList) {
    Image* timer = MakeImage(root, "Timer", {100, 50}, {120, 80});
    timer->Shape(UiShape::Ring);
    timer->RingThickness(0.3f);
    timer->Texture(7);
    timer->Fill(FillMethod::Radial360);
    timer->FillOrigin(2);
    timer->FillClockwise(false);
    timer->FillAmount(0.25f);

    const UiDrawList& list = Frame();
    ASSERT_EQ(list.quads.size(), 1u);
    const UiQuad& quad = list.quads[0];
    EXPECT_EQ(quad.shape, UiShape::Ring);
    EXPECT_FLOAT_EQ(quad.ringThickness, 0.3f);
    EXPECT_EQ(quad.texture, 7u);
    EXPECT_EQ(quad.fill, FillMethod::Radial360);
    EXPECT_FLOAT_EQ(quad.fillAmount, 0.25f);
    EXPECT_EQ(quad.fillOrigin, 2);
    EXPECT_FALSE(quad.fillClockwise);
    // Centred at (540 + 100, 960 + 50), 120 x 80.
    const glm::vec2 expected[4] = {{580, 970}, {700, 970}, {700, 1050}, {580, 1050}};
    // The corners run from the lower left, to the right and then up. LineBoxes below relies on
    // this order too.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(quad.corners[i].x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(quad.corners[i].y, expected[i].y, 1e-3f) << i;
    }

    // Each frame's list shows the current amount, clamped to 0 ... 1.
    timer->FillAmount(0.6f);
    EXPECT_FLOAT_EQ(Frame().quads.at(0).fillAmount, 0.6f);
    timer->FillAmount(1.5f);
    EXPECT_FLOAT_EQ(Frame().quads.at(0).fillAmount, 1.0f);
    timer->GetGameObject().SetActive(false);
    // An inactive object yields no quad at all, not one with an empty fill.
    EXPECT_TRUE(Frame().quads.empty());
}

// One row of the alpha table: the settings of two nested groups and the alpha expected for an
// image of alpha 0.8 inside them.
struct GroupCase {
    float outerAlpha;
    float innerAlpha;
    bool innerIgnoresParents;
    std::optional<float> drawnAlpha; // none: nothing drawn
};

void PrintTo(const GroupCase& c, std::ostream* out) {
    *out << "outer alpha " << c.outerAlpha << ", inner alpha " << c.innerAlpha
         << (c.innerIgnoresParents ? " ignoring parents" : "") << ", drawn ";
    if (c.drawnAlpha)
        *out << *c.drawnAlpha;
    else
        *out << "nothing";
}

// Test names can't hold a decimal point, so alphas appear as whole percents: 0.5 and 1 give
// Outer50Inner100.
std::string GroupName(const testing::TestParamInfo<GroupCase>& info) {
    const auto percent = [](float alpha) { return std::to_string(std::lround(alpha * 100)); };
    return "Outer" + percent(info.param.outerAlpha) + "Inner" + percent(info.param.innerAlpha) +
           (info.param.innerIgnoresParents ? "IgnoringParents" : "");
}

class GroupAlpha : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupAlpha, MultipliesDownTheTree) {
    const GroupCase& c = GetParam();
    Runtime runtime;
    Canvas* canvas = MakeCanvas("Canvas", CanvasRenderMode::ScreenSpaceOverlay);
    GameObject* outer = GameObject::Create("Outer", &canvas->GetTransform());
    outer->AddComponent<CanvasGroup>()->Alpha(c.outerAlpha);
    GameObject* inner = GameObject::Create("Inner", &outer->GetTransform());
    auto* group = inner->AddComponent<CanvasGroup>();
    group->Alpha(c.innerAlpha);
    group->IgnoreParentGroups(c.innerIgnoresParents);
    Image* image = MakeImage(inner, "Image", {0, 0}, {10, 10});
    // The image's own alpha is a further factor: 0.5 * 0.5 * 0.8 = 0.2, or 0.5 * 0.8 = 0.4 when
    // the inner group ignores its parent.
    image->Color({1, 1, 1, 0.8f});

    runtime.Step();
    const UiDrawList& list = runtime.System<UiSystem>().DrawList();
    // An outer alpha of 0 must leave the quad out, not draw it transparent. The return keeps the
    // code below from reading an empty optional.
    if (!c.drawnAlpha) {
        EXPECT_TRUE(list.quads.empty());
        return;
    }
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_NEAR(list.quads[0].color.a, *c.drawnAlpha, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupAlpha,
                         testing::Values(GroupCase{0.5f, 0.5f, false, 0.2f},
                                         GroupCase{0.5f, 0.5f, true, 0.4f}, GroupCase{1, 1, false, 0.8f},
                                         GroupCase{0, 1, false, std::nullopt}, GroupCase{0, 1, true, 0.8f}),
                         GroupName);

struct Box {
    float left, bottom, right, top;
};

// The boxes around the glyph quads of each line, top line first; a line's glyphs share a top edge.
std::vector<Box> LineBoxes(const UiDrawList& list) {
    std::vector<Box> lines;
    for (const UiQuad& quad : list.quads) {
        // Corners 0 and 2 are the lower left and the upper right.
        const Box glyph{quad.corners[0].x, quad.corners[0].y, quad.corners[2].x, quad.corners[2].y};
        // Lines are told apart by their top edge alone. They are stored in order of first
        // appearance, so the result runs from the top down as long as the glyph quads come in
        // reading order.
        auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const Box& b) { return std::abs(b.top - glyph.top) < 1e-3f; });
        if (it == lines.end()) {
            lines.push_back(glyph);
        } else {
            // Just the sides grow. The bottom stays that of the line's first glyph, which is
            // enough here because the test reads left, right and top.
            it->left = std::min(it->left, glyph.left);
            it->right = std::max(it->right, glyph.right);
        }
    }
    return lines;
}

// The test works out its expected position from column and row, so they have to agree with the
// alignment given beside them.
struct AlignCase {
    TextAnchor alignment;
    int column; // 0 left, 1 centre, 2 right
    int row;    // 0 top, 1 middle, 2 bottom
};

std::string AlignName(const AlignCase& c) {
    // The order must match the numbering of row and column: row 2 with column 0 gives LowerLeft.
    static const char* const rows[] = {"Upper", "Middle", "Lower"};
    static const char* const columns[] = {"Left", "Center", "Right"};
    return std::string(rows[c.row]) + columns[c.column];
}

void PrintTo(const AlignCase& c, std::ostream* out) {
    *out << AlignName(c);
}

class TextLayout : public testing::TestWithParam<AlignCase> {};

TEST_P(TextLayout, WrapsAtWordsAndAlignsTheBlockInItsRect) {
    Runtime runtime;
    Canvas* canvas = MakeCanvas("Canvas", CanvasRenderMode::ScreenSpaceOverlay);
    GameObject* object = GameObject::Create("Label", &canvas->GetTransform());
    auto* text = object->AddComponent<Text>();
    text->FontSize(40);
    // Two bytes of UTF-8, one glyph; the double blank is swallowed by the break.
    text->Value("ab  c\xC3\xA9 fg");
    text->Alignment(GetParam().alignment);
    RectTransform& rect = text->Rect();
    // At 20 a glyph, "ab  cé" would need 120 and "cé fg" 100, both more than 90, so each word gets
    // its own line.
    rect.SizeDelta({90, 400}); // room for four glyphs of 20 a line
    rect.AnchoredPosition({0, 0});

    runtime.Step();
    const UiDrawList& list = runtime.System<UiSystem>().DrawList();
    // Blanks produce no quads, and the two-byte character produces one.
    EXPECT_EQ(list.quads.size(), 6u);
    const std::vector<Box> lines = LineBoxes(list);
    ASSERT_EQ(lines.size(), 3u); // "ab", "cé", "fg"

    const float advance = FixedMetricsFont::kAdvance * 40;
    const float lineHeight = FixedMetricsFont::kLineHeight * 40;
    // Three lines have two steps between their baselines; the ascent of the first and the descent
    // of the last complete the block.
    const float blockHeight = 2 * lineHeight + (FixedMetricsFont::kAscent + FixedMetricsFont::kDescent) * 40;
    const Rect box{540 - 45, 960 - 200, 90, 400};
    // The top edge of the first line: at the top of the box, half a block above its middle, or a
    // whole block above its bottom.
    const float blockTop = GetParam().row == 0   ? box.y + box.height
                           : GetParam().row == 1 ? box.y + box.height / 2 + blockHeight / 2
                                                 : box.y + blockHeight;
    for (size_t i = 0; i < lines.size(); ++i) {
        const float width = lines[i].right - lines[i].left;
        EXPECT_NEAR(width, 2 * advance, 1e-3f) << i;
        // Each line is aligned by its own width. At 40 wide in a box from 495 to 585, the left
        // edge is at 495, 520 or 545.
        const float expectedLeft = GetParam().column == 0   ? box.x
                                   : GetParam().column == 1 ? box.x + box.width / 2 - width / 2
                                                            : box.x + box.width - width;
        EXPECT_NEAR(lines[i].left, expectedLeft, 1e-3f) << i;
        EXPECT_NEAR(lines[i].top, blockTop - static_cast<float>(i) * lineHeight, 1e-3f) << i;
    }
    // The preferred width ignores the wrapping and counts the blanks, nine glyphs or 180 in all,
    // whereas the preferred height below is that of the three wrapped lines.
    EXPECT_NEAR(text->PreferredWidth(), 9 * advance, 1e-3f); // "ab  cé fg" on one line
    EXPECT_NEAR(text->PreferredHeight(), blockHeight, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Alignments, TextLayout,
    testing::Values(AlignCase{TextAnchor::UpperLeft, 0, 0}, AlignCase{TextAnchor::MiddleCenter, 1, 1},
                    AlignCase{TextAnchor::LowerRight, 2, 2}, AlignCase{TextAnchor::UpperRight, 2, 0},
                    AlignCase{TextAnchor::LowerLeft, 0, 2}),
    [](const testing::TestParamInfo<AlignCase>& param) { return AlignName(param.param); });

} // namespace
