/*
 * Checks the tutorial hints: where the prop panel is placed, what the steps say, which levels show
 * them and how they freeze the board, and also the sliding tip message. The first two tests call
 * static functions of Tutorial and need no scene. The rest open one and watch Tutorial::Current,
 * the ForbidTouch flag of the items, or positions as time advances. Showed holds the steps already
 * seen in this run, and the tests clear or fill it to imitate a restart or an earlier showing.
 */
#include "tests/game/props/PropsFixture.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/GeneratorObject.h"
#include "game/board/ObjectItem.h"
#include "game/data/UBus.h"
#include "game/props/TipsManager.h"
#include "game/scenes/PropsKit.h"

namespace {

using game::Tutorial;
using props_test::PropsFixture;
using Step = game::Tutorial::Step;

// Positions are panel centres measured from the middle of the screen. In the first row half the
// screen is 540, so the left limit is -540 + 30 = -510, and a panel 600 wide must have its centre
// at -510 + 300 = -210.
TEST(TutorialPanel, ThePropPanelIsKeptThirtyUnitsInsideTheScreen) {
    struct Case {
        float x, width, screen, expected;
    };
    const std::vector<Case> cases{
        {-440, 600, 1080, -210}, // the hand 100 units from the left edge: left edge ends 30 inside
        {440, 600, 1080, 210},   // the same on the right
        {0, 600, 1080, 0},       // room enough: left alone
        {-200, 400, 1080, -200}, // its edge 140 inside already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const float x = Tutorial::KeepInside(c.x, c.width, c.screen);
        EXPECT_FLOAT_EQ(x, c.expected);
        // Whatever the expected value says, both edges must keep the margin; the small tolerance
        // absorbs float rounding.
        EXPECT_GE(x - c.width / 2, 30 - c.screen / 2 - 1e-3f);
        EXPECT_LE(x + c.width / 2, c.screen / 2 - 30 + 1e-3f);
    }
}

// Texts are compared letter for letter, so a change of wording in DefaultTexts has to be repeated
// here.
TEST(TutorialTexts, StepsReadAsWrittenWithTheFullWidthMark) {
    const auto texts = Tutorial::DefaultTexts();
    EXPECT_EQ(texts.size(), 11u);
    EXPECT_EQ(texts.at(Step::PROP_SHUFFLE), "Use a Whisk to shuffle all the object");
    EXPECT_EQ(texts.at(Step::ITEM_LIGHTNING), "Collect the Lightning Bolt to Destory 3 unneeded items");
    EXPECT_EQ(texts.at(Step::ITEM_MYSTERYBOX),
              "Mystery Boxes might contain beneficial items\xEF\xBC\x81Try collecting them!");
}

class TutorialTest : public PropsFixture {
  protected:
    // Matched mice are left out, so the counts cover just those still to be collected.
    std::vector<game::ObjectItem*> Mice() {
        std::vector<game::ObjectItem*> mice;
        for (game::ObjectItem* item : game::FindObjectsOfType<game::ObjectItem>())
            if (item->Id() == "mouse" && !item->IsMatch())
                mice.push_back(item);
        return mice;
    }
};

TEST_F(TutorialTest, TheGoalCardHintShowsOncePerRunFreezesTheOtherItemsAndEndsOnTheMouse) {
    Open("Main", 1, {}, 2.0);
    ASSERT_EQ(Tutorial::Current(), Step::GOAL_CARD);
    const Tutorial& tutorial = *Tutorial::Instance();
    EXPECT_EQ(tutorial.GoalPanel->GetComponentInChildren<engine::Text>()->Value(),
              "Collect the items that appear on Goal Cards");
    game::ObjectItem* shown = game::GeneratorObject::Instance().FindItemById("mouse");
    ASSERT_NE(shown, nullptr);
    int frozen = 0;
    for (game::ObjectItem* mouse : Mice())
        frozen += mouse->ForbidTouch ? 1 : 0;
    // One mouse fewer than the total is frozen, and the next check shows that the free one is the
    // demonstrated mouse. Neither check would prove that alone.
    EXPECT_EQ(frozen, static_cast<int>(Mice().size()) - 1) << "only the demonstrated mouse takes a touch";
    EXPECT_FALSE(shown->ForbidTouch);
    ASSERT_TRUE(shown->TutorialCallback);
    // Calling the callback directly stands in for a touch. It must end the step and release the
    // other mice as well.
    shown->TutorialCallback(); // the finger comes down on it
    EXPECT_FALSE(Tutorial::Current().has_value());
    for (game::ObjectItem* mouse : Mice())
        EXPECT_FALSE(mouse->ForbidTouch);

    // Showed is left as it is here, so loading the same level again must not bring the step back.
    Open("Main", 1, {}, 2.0);
    EXPECT_FALSE(Tutorial::Current().has_value()) << "not again in the same run";

    Tutorial::Showed().clear(); // the application restarted
    Open("Main", 1, {}, 2.0);
    EXPECT_EQ(Tutorial::Current(), Step::GOAL_CARD);
}

TEST_F(TutorialTest, HidingWithNothingShownPublishesNothing) {
    Open("Main", 2, {}, 2.0);
    ASSERT_FALSE(Tutorial::Current().has_value());
    game::ObjectItem* item = game::FindObjectsOfType<game::ObjectItem>().front();
    // Freezes the items by hand, so the flag works as a detector: if Hide published ITEM_UNFREEZE
    // with no step showing, ForbidTouch would be cleared.
    game::UBus::Publish(game::UBusEventType::ITEM_FREEZE);
    Tutorial::Instance()->Hide();
    EXPECT_TRUE(item->ForbidTouch) << "no ITEM_UNFREEZE went out";
}

TEST_F(TutorialTest, TheSpecialItemHintMakesTheLevelWaitOnlyOnItsLevelsAndOnlyOnce) {
    Open("Home", 3, {}, 0.1);
    const Tutorial& tutorial = *Tutorial::Instance();
    for (int stage : {16, 21, 31, 91})
        EXPECT_TRUE(tutorial.SpecialItemTutorial(stage)) << stage;
    for (int stage : {1, 15, 20, 131})
        EXPECT_FALSE(tutorial.SpecialItemTutorial(stage)) << stage;
    // Stage 16 was accepted above, so the refusal that follows can come only from this entry.
    Tutorial::Showed()[Step::ITEM_LIGHTNING] = true;
    EXPECT_FALSE(tutorial.SpecialItemTutorial(16));
}

TEST_F(TutorialTest, TheShuffleStepReadsItsTextNextToItsButton) {
    Open("Main", game::unlock::Shuffle, {}, 2.0);
    ASSERT_EQ(Tutorial::Current(), Step::PROP_SHUFFLE);
    engine::Transform* tips = Tutorial::Instance()->PropPanel->GetTransform().Find("PropTips");
    EXPECT_EQ(tips->GetGameObject().GetComponentInChildren<engine::Text>()->Value(),
              "Use a Whisk to shuffle all the object");
}

TEST_F(TutorialTest, ATipSlidesInAndHidesItselfAfterItsPause) {
    Open("Home", 3, {}, 0.1);
    // Builds the smallest hierarchy the manager needs: a holder, a sliding child and a text below
    // it. The tips field must be set before SetTitle, which writes the text and starts the slide.
    engine::GameObject* holder = engine::GameObject::Create("Tips");
    auto& tips = engine::RectTransform::Of(*engine::GameObject::Create("tips", &holder->GetTransform()));
    engine::GameObject::Create("Label", &tips.GetGameObject().GetTransform())->AddComponent<engine::Text>();
    auto* manager = holder->AddComponent<game::TipsManager>();
    manager->tips = &tips;
    manager->SetTitle("Purchase success");
    EXPECT_EQ(tips.GetGameObject().GetComponentInChildren<engine::Text>()->Value(), "Purchase success");
    EXPECT_FLOAT_EQ(tips.AnchoredPosition().y, -30);
    // The slide starts at -30, is past its resting place at 0.35 s, and has settled at 0 by 0.55
    // s. At 2.05 s the pause is over and the holder has switched itself off.
    runtime.Advance(0.35);
    EXPECT_GT(tips.AnchoredPosition().y, 0);
    runtime.Advance(0.2);
    EXPECT_NEAR(tips.AnchoredPosition().y, 0, 0.01f);
    EXPECT_TRUE(holder->ActiveSelf());
    runtime.Advance(1.5);
    EXPECT_FALSE(holder->ActiveSelf());
}

} // namespace
