#include "engine/ui/UiTestScene.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace uitest;

namespace {

// An overlay canvas at the reference size (one unit is one pixel, the centre at 540, 960): a
// 400 x 400 window in the middle over a 1000-unit list with a button at its top and one 700 down.
class ScrollRectTest : public testing::Test {
  protected:
    ScrollRectTest() {
        Canvas* canvas = MakeCanvas("Canvas", CanvasRenderMode::ScreenSpaceOverlay);
        Image* window = MakeImage(&canvas->GetGameObject(), "Window", {0, 0}, {400, 400});
        window->GetGameObject().AddComponent<RectMask>();
        scroll = window->GetGameObject().AddComponent<ScrollRect>();
        GameObject* list = GameObject::Create("Content", &window->GetTransform());
        RectTransform& rect = RectTransform::Of(*list);
        rect.Anchors({0.5f, 1}, {0.5f, 1});
        rect.Pivot({0.5f, 1});
        rect.SizeDelta({400, 1000});
        scroll->content = &rect;
        top = AddButton(*list, "Top", -100);
        deep = AddButton(*list, "Deep", -800);
        runtime.Step();
    }

    Button* AddButton(GameObject& list, const std::string& name, float y) {
        Image* face = MakeImage(&list, name, {0, y}, {300, 100}, {0.5f, 1}, {0.5f, 1});
        auto* button = face->GetGameObject().AddComponent<Button>();
        button->OnClick().AddListener([this, name] { clicks.push_back(name); });
        return button;
    }

    // A finger from one point to another over a few frames.
    void Drag(glm::vec2 from, glm::vec2 to) {
        Input::FeedPointer(PointerPhase::Down, from);
        runtime.Step();
        for (int i = 1; i <= 4; ++i) {
            Input::FeedPointer(PointerPhase::Move, glm::mix(from, to, i / 4.0f));
            runtime.Step();
        }
        Input::FeedPointer(PointerPhase::Up, to);
        runtime.Step();
    }

    bool UnderFinger(const Button* button, glm::vec2 at) {
        for (const UiRaycastResult& hit : Runtime::Current().System<UiSystem>().RaycastAll(at))
            if (hit.gameObject == &button->GetGameObject())
                return true;
        return false;
    }

    Runtime runtime;
    ScrollRect* scroll = nullptr;
    Button* top = nullptr;
    Button* deep = nullptr;
    std::vector<std::string> clicks;
};

// The window spans y 760 ... 1160 on screen; the top button's centre is at 1060.
TEST_F(ScrollRectTest, AFingerThatMovesScrollsTheListInsteadOfPressingTheButtonUnderIt) {
    Drag({540, 1060}, {540, 1064}); // a tap that wobbles a little is still a tap
    EXPECT_EQ(clicks, std::vector<std::string>{"Top"});
    EXPECT_FLOAT_EQ(scroll->Offset(), 0);

    clicks.clear();
    Drag({540, 1060}, {540, 1160});
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(top->IsPressed());
    EXPECT_FLOAT_EQ(scroll->Offset(), 100);

    Drag({540, 800}, {540, 1700}); // far past the end: the list stops with its bottom in the window
    EXPECT_FLOAT_EQ(scroll->Offset(), 600);
    Drag({540, 1100}, {540, 200});
    EXPECT_FLOAT_EQ(scroll->Offset(), 0);
}

TEST_F(ScrollRectTest, WhatLiesOutsideTheWindowIsNeitherHitNorDrawn) {
    const glm::vec2 deepCentre = RectTransform::Of(deep->GetGameObject()).ScreenRect().Center();
    EXPECT_FLOAT_EQ(deepCentre.y, 360);
    EXPECT_FALSE(UnderFinger(deep, deepCentre));
    EXPECT_EQ(RectMask::ClipOf(deep->GetGameObject())->height, 400);

    const UiDrawList& list = Runtime::Current().System<UiSystem>().DrawList();
    ASSERT_EQ(list.quads.size(), 3u); // window, top, deep
    EXPECT_EQ(list.quads[0].clip, UiQuad{}.clip) << "the mask clips its children, not itself";
    EXPECT_EQ(list.quads[2].clip, glm::vec4(340, 760, 740, 1160));

    scroll->Offset(700);
    runtime.Step();
    const glm::vec2 shown = RectTransform::Of(deep->GetGameObject()).ScreenRect().Center();
    EXPECT_TRUE(UnderFinger(deep, shown));
    EXPECT_FALSE(UnderFinger(top, RectTransform::Of(top->GetGameObject()).ScreenRect().Center()));
}

} // namespace
