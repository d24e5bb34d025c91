/*
 * Opens, clicks and hides popups through the manager and checks what the player and the listening
 * controllers would see. SetUp gives the manager one factory per supported widget. A test then
 * calls PopUp, advances the runtime so the tweens can play, clicks a button found on the popup's
 * GameEndPopUp, and reads activity, alpha, scale or the list of open popups. Waits of half a
 * second let a show or hide finish, so a check placed before such a wait looks at a popup still in
 * motion.
 */
#include "game/services/PopupMananger.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/services/GameEndPopUp.h"
#include "game/ui/PopupKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::GameEndPopUp;
using game::PopupMananger;
using game::PopupWidget;

// A canvas with a popup manager whose templates are plain framed popups with all three buttons.
class PopupFixture : public ::testing::Test {
  protected:
    // The resources instance is installed before the canvas and templates are built, so that it is
    // in place for whatever they load. The six factories go straight into the manager's prefab
    // list, which leaves OUT_OF_BOX without one for the missing-template test.
    void SetUp() override {
        engine::Resources::SetInstance(&resources);
        canvas = game::kit::RootCanvas("Canvas");
        manager = canvas->GetGameObject().AddComponent<PopupMananger>();
        manager->root = &engine::RectTransform::Of(canvas->GetGameObject());
        for (PopupWidget widget :
             {PopupWidget::CHEST_REWARD, PopupWidget::SHOPPING, PopupWidget::GAME_PAUSE,
              PopupWidget::LEVEL_TIMEOUT, PopupWidget::MULTI_REWARD, PopupWidget::LUCKY_REWARD})
            manager->prefabs.push_back({widget, [this, widget](engine::Transform* parent) {
                                            // Counts factory runs, which is how a test tells a
                                            // reused popup from one built again. The widget is
                                            // captured by value because the loop variable is gone
                                            // by the time the factory runs.
                                            ++made;
                                            return Template(parent, widget);
                                        }});
    }
    // The static instance points at a member of this fixture, so it is cleared before that member
    // is destroyed.
    void TearDown() override { engine::Resources::SetInstance(nullptr); }

    // Builds the popup as a scene would deliver it: the three buttons are stored on the frame
    // component, and the returned root is the object that PopUp hands to the tests.
    static engine::GameObject* Template(engine::Transform* parent, PopupWidget widget) {
        game::kit::PopupParts parts =
            game::kit::PopupFrame(parent, std::string(game::PopupName(widget)), widget, {800, 600}, "Title");
        engine::GameObject& border = parts.border->GetGameObject();
        parts.frame->CheckedButton =
            game::kit::PlainButton(border, "Ok", "OK", {-200, -200}, {300, 120}, {0, 0, 0, 1});
        parts.frame->CanledButton =
            game::kit::PlainButton(border, "No", "NO", {200, -200}, {300, 120}, {0, 0, 0, 1});
        parts.frame->ClosedButton = game::kit::CloseCross(parts);
        return parts.root;
    }
    static GameEndPopUp& Frame(engine::GameObject* popup) { return *popup->GetComponent<GameEndPopUp>(); }

    // Declared ahead of the resources, so it is constructed before them and destroyed after them.
    // The canvas and manager pointers below do not own their objects.
    engine::Runtime runtime;
    engine::Resources resources{HH_TEST_CONTENT_DIR};
    engine::Canvas* canvas = nullptr;
    PopupMananger* manager = nullptr;
    int made = 0;
};

// Runs every widget the fixture supports through the same click. Four are expected to stay active
// after confirmation and two to hide themselves, so a new widget with a template needs its own row
// here.
TEST_F(PopupFixture, ConfirmationHidesAllButTheFourThatWaitForTheirOwner) {
    struct Case {
        PopupWidget widget;
        bool staysOpen;
    };
    const std::vector<Case> cases{{PopupWidget::CHEST_REWARD, true}, {PopupWidget::LEVEL_TIMEOUT, true},
                                  {PopupWidget::MULTI_REWARD, true}, {PopupWidget::LUCKY_REWARD, true},
                                  {PopupWidget::SHOPPING, false},    {PopupWidget::GAME_PAUSE, false}};
    for (const Case& c : cases) {
        engine::GameObject* popup = manager->PopUp(c.widget);
        // Lets the show animation end first. Otherwise its tween on the border could be mistaken
        // for the hide that the listener looks for.
        runtime.Advance(0.5);
        // What the controller sees when it is told: the hide must already be under way.
        bool hidingWhenTold = false;
        const uint64_t id = manager->OnChecked.AddListener([&](PopupWidget, engine::GameObject* object) {
            hidingWhenTold =
                engine::Tweens::IsTweening(&Frame(object).PopupBorder->GetGameObject().GetTransform());
        });
        Frame(popup).CheckedButton->Click();
        // The listener captures a local of this loop pass by reference, so it has to be removed
        // before the pass ends.
        manager->OnChecked.RemoveListener(id);
        EXPECT_EQ(hidingWhenTold, !c.staysOpen) << game::PopupName(c.widget);
        // Activity is read after this wait because a hiding popup stays active until its animation
        // is over.
        runtime.Advance(0.5);
        EXPECT_EQ(popup->ActiveSelf(), c.staysOpen) << game::PopupName(c.widget);
    }
}

// Shows the same popup twice before any listener is added. If the second PopUp hooked up the
// buttons again, one click would put two entries in the list and the exact comparison at the end
// would fail.
TEST_F(PopupFixture, ASecondPopUpReusesTheObjectAndItsHandlersRunOncePerClick) {
    engine::GameObject* first = manager->PopUp(PopupWidget::SHOPPING);
    runtime.Advance(0.5);
    manager->PopHide(PopupWidget::SHOPPING);
    runtime.Advance(0.5);
    engine::GameObject* second = manager->PopUp(PopupWidget::SHOPPING);
    runtime.Advance(0.5);
    EXPECT_EQ(first, second);
    // Two PopUp calls, one factory run: the hidden object was kept and shown again.
    EXPECT_EQ(made, 1);
    std::vector<std::string> calls;
    manager->OnCanle.AddListener([&](PopupWidget w, engine::GameObject*) {
        calls.push_back("canle " + std::string(game::PopupName(w)));
    });
    manager->OnClose.AddListener([&](PopupWidget w, engine::GameObject*) {
        calls.push_back("close " + std::string(game::PopupName(w)));
    });
    Frame(second).CanledButton->Click();
    runtime.Advance(0.5);
    EXPECT_FALSE(second->ActiveSelf()) << "cancel hides the frame itself";
    manager->PopUp(PopupWidget::SHOPPING);
    // Clicked without waiting for the show animation, and the list is compared right after, so the
    // close event has to be delivered within the click itself.
    Frame(second).ClosedButton->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"canle SHOPPING", "close SHOPPING"}));
}

// The fixture registers no template for OUT_OF_BOX, so PopUp must throw. Find then proves that the
// failed call left no entry behind, and hiding the same widget must do nothing.
TEST_F(PopupFixture, AMissingTemplateFailsWithTheWidgetNameAndRecordsNothing) {
    try {
        manager->PopUp(PopupWidget::OUT_OF_BOX);
        FAIL() << "no template, no popup";
    } catch (const game::PopupMissing& error) {
        EXPECT_EQ(std::string(error.what()), "can not find widget:OUT_OF_BOX");
    }
    EXPECT_EQ(manager->Find(PopupWidget::OUT_OF_BOX), nullptr);
    manager->PopHide(PopupWidget::OUT_OF_BOX); // never made: ignored
}

// The expected scale is the height divided by 16/9 of the width, capped at 1. For 1536x2048 that
// is 2048 / 2730.67 = 0.75. For 1080x2340 it would be 2340 / 1920, about 1.22, so the cap gives 1.
TEST_F(PopupFixture, ThePanelShrinksOnlyOnScreensWiderThanTheLayout) {
    struct Case {
        int width, height;
        float scale;
    };
    for (const Case& c :
         std::vector<Case>{{1080, 1920, 1}, {1080, 2340, 1}, {1536, 2048, 2048.0f / (16.0f / 9 * 1536)}}) {
        engine::Screen::SetSize(c.width, c.height);
        // Built directly instead of through the manager, which would reuse one object. A new frame
        // per case means no scale is carried over, and Show(false) sets the scale without an
        // animation to wait for.
        engine::GameObject* popup = Template(&canvas->GetGameObject().GetTransform(), PopupWidget::SHOPPING);
        Frame(popup).Show(false);
        EXPECT_NEAR(Frame(popup).targetScale, c.scale, 1e-4) << c.width << "x" << c.height;
        EXPECT_NEAR(Frame(popup).PopupBorder->GetGameObject().GetTransform().LocalScale().x, c.scale, 1e-4);
    }
    // The size is set through a static call, so the usual portrait size is put back for the tests
    // that follow.
    engine::Screen::SetSize(1080, 1920);
}

// A show that arrives 0.05 seconds into a hide must stop the hide's tweens. If they ran on, the
// popup would shrink and be switched off during the last wait. The plain show also leaves the
// background undimmed, unlike the animated one checked first.
TEST_F(PopupFixture, AnAnimatedHideThenAPlainShowLeavesThePopupUpAndUndimmed) {
    engine::GameObject* popup = manager->PopUp(PopupWidget::SHOPPING);
    runtime.Advance(0.5);
    EXPECT_NEAR(popup->GetComponent<engine::Image>()->Alpha(), GameEndPopUp::kDimAlpha, 1e-4);
    manager->PopHide(PopupWidget::SHOPPING, true);
    runtime.Advance(0.05);
    manager->PopUp(PopupWidget::SHOPPING, false);
    runtime.Advance(0.5);
    EXPECT_TRUE(popup->ActiveSelf());
    EXPECT_LT(popup->GetComponent<engine::Image>()->Alpha(), 0.01f);
    EXPECT_FLOAT_EQ(Frame(popup).PopupBorder->GetGameObject().GetTransform().LocalScale().x, 1);
}

// Opening a popup that is already open moves it to the end of the list and adds no second entry.
// Nothing is advanced here, so the order must be right as soon as PopUp returns.
TEST_F(PopupFixture, TheLastOpenedIsOnTop) {
    manager->PopUp(PopupWidget::GAME_PAUSE);
    manager->PopUp(PopupWidget::SHOPPING);
    EXPECT_EQ(manager->OpenPopups(),
              (std::vector<PopupWidget>{PopupWidget::GAME_PAUSE, PopupWidget::SHOPPING}));
    manager->PopUp(PopupWidget::GAME_PAUSE);
    EXPECT_EQ(manager->OpenPopups(),
              (std::vector<PopupWidget>{PopupWidget::SHOPPING, PopupWidget::GAME_PAUSE}));
}

} // namespace
