/*
 * Plays the pause popup and the level-failed popup by clicking their buttons and checks what comes
 * out of them. Each test puts the store at a stage, opens a popup, clicks through it and lets time
 * run. It then compares the fixture's recorded answers, the clock events in the log, and the UFO
 * step, star tally and checkpoint that remain. Answers and log entries add up until a test clears
 * them, so the expected lists and counts depend on the order of steps.
 */
#include "tests/game/play/RevivePopupFixture.h"

#include "engine/anim/Animator.h"
#include "game/play/GamePause.h"
#include "game/play/OneMoreChange.h"

namespace {

using game::GamePause;
using game::MonoUtils;
using game::PopupWidget;
using game::UBusEventType;

class GamePauseTest : public play_test::RevivePopupFixture {
  protected:
    // Also stores the popup for Confirming and the clicks, so it has to run before either of them.
    GamePause* OpenPause() {
        popup = Open(PopupWidget::GAME_PAUSE);
        return popup->GetComponent<GamePause>();
    }
    bool Confirming() const { return Child(popup, "PopupBorder/Content/CheckPanel")->ActiveSelf(); }

    engine::GameObject* popup = nullptr;
};

TEST_F(GamePauseTest, HomeLeavesAtOnceOnlyWithNothingToLose) {
    struct Case {
        const char* name;
        int stage, ufoStep, tally;
        bool unlimited;
        bool confirms;
    };
    // The first row has nothing to lose, and each later row changes one thing from it: two stars,
    // UFO step 1, or limited lives. One of these is enough to make Home ask first.
    const std::vector<Case> cases{{"nothing at stake", 22, 0, 0, true, false},
                                  {"stars", 22, 0, 2, true, true},
                                  {"UFO step", 22, 1, 0, true, true},
                                  {"a life", 22, 0, 0, false, true}};
    for (const Case& c : cases) {
        // The rows share one fixture. Without clearing both records, the counts of exactly one
        // TIME_STOP and no TIME_START would include earlier rows.
        answers.clear();
        log->seen.clear();
        AtStage(c.stage, c.ufoStep);
        MonoUtils::StarReward = c.tally;
        if (c.unlimited && !stages->LifeNoLimited())
            stages->SetLifeNoLimited(1);
        // Unlimited lives set by the first row carry over to the next ones, so the last row has to
        // delete the stored key to put a life at stake.
        if (!c.unlimited)
            settings->DeleteKey(game::StageManager::LifeUnlimitedKey);
        ASSERT_EQ(stages->LifeNoLimited(), c.unlimited) << c.name;
        // Even an empty checkpoint creates the key, which lets the HasKey check at the end of the
        // row show that leaving deleted it.
        stages->SaveCheckPoint(game::CheckPoint{});
        GamePause* pause = OpenPause();
        EXPECT_EQ(log->Count(UBusEventType::TIME_STOP), 1) << c.name;

        Click(popup, "PopupBorder/Content/PausePanel/Home");
        EXPECT_EQ(Confirming(), c.confirms) << c.name;
        if (c.confirms) {
            // Home has only opened the confirmation so far. The level hears nothing until Yes is
            // clicked.
            EXPECT_TRUE(answers.empty()) << c.name;
            EXPECT_EQ(pause->OneMoreChange->StarQuantity(), c.tally) << c.name;
            Click(popup, "PopupBorder/Content/CheckPanel/Yes");
        }
        runtime.Advance(0.5);
        EXPECT_EQ(answers, std::vector<std::string>{"canle GAME_PAUSE"}) << c.name;
        EXPECT_FALSE(popup->ActiveSelf()) << c.name;
        EXPECT_EQ(log->Count(UBusEventType::TIME_START), 0)
            << c.name << ": leaving for home keeps the clock stopped";
        // Going home clears what was at stake: step 1 drops to 0 in the UFO row, and a tally of 2
        // drops to 0 in the stars row.
        EXPECT_EQ(stages->UfoStep(), 0) << c.name;
        EXPECT_EQ(MonoUtils::StarReward, 0) << c.name;
        EXPECT_FALSE(settings->HasKey(game::StageManager::CheckPointKey)) << c.name;
        EXPECT_EQ(pause->SelectType, GamePause::PauseSelected::None) << c.name;
    }
}

TEST_F(GamePauseTest, ResumeAndRestartGoOnWithTheClock) {
    AtStage(22, 2);
    MonoUtils::StarReward = 3;
    OpenPause();
    Click(popup, "PopupBorder/Content/PausePanel/Resume");
    runtime.Advance(0.5);
    EXPECT_EQ(answers, std::vector<std::string>{"close GAME_PAUSE"});
    EXPECT_EQ(log->Count(UBusEventType::TIME_START), 1);
    EXPECT_EQ(stages->UfoStep(), 2) << "resuming loses nothing";

    // Looking at the cost of going home and declining, then restarting, restarts.
    answers.clear();
    // The UFO step of 2 and the three stars survived the resume, so Home has something to ask
    // about here.
    GamePause* pause = OpenPause();
    Click(popup, "PopupBorder/Content/PausePanel/Home");
    ASSERT_TRUE(Confirming());
    Click(popup, "PopupBorder/Content/CheckPanel/No");
    EXPECT_FALSE(Confirming());
    EXPECT_TRUE(answers.empty());
    // Home was chosen and declined just before. Yes must now act on Restart, which shows as a
    // "checked" answer instead of "canle" and as isHome being false.
    Click(popup, "PopupBorder/Content/PausePanel/Restart");
    ASSERT_TRUE(Confirming());
    Click(popup, "PopupBorder/Content/CheckPanel/Yes");
    runtime.Advance(0.5);
    EXPECT_EQ(answers, std::vector<std::string>{"checked GAME_PAUSE"});
    EXPECT_FALSE(popup->ActiveSelf());
    EXPECT_FALSE(pause->isHome);
    // One start came from resuming and one from restarting, as the log is not cleared in between.
    EXPECT_EQ(log->Count(UBusEventType::TIME_START), 2);
    EXPECT_EQ(stages->UfoStep(), 0) << "a restart loses the UFO step";
    EXPECT_EQ(MonoUtils::StarReward, 3) << "the stars stay for the restart";

    // Opening again shows the pause buttons, not the old confirmation.
    OpenPause();
    EXPECT_FALSE(Confirming());
}

TEST_F(GamePauseTest, TheFailedPanelDropsInAndOffersRetryOrHome) {
    AtStage(6);
    engine::GameObject* failed = manager->PopUp(PopupWidget::LEVEL_FAILED);
    runtime.Step();
    auto* animator = failed->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->CurrentState(), "Failed_Entry");
    // This reference is read again after the second opening, so the test counts on the popup
    // object being reused.
    engine::Transform& border = Child(failed, "PopupBorder")->GetTransform();
    EXPECT_GT(border.LocalPosition().y, 300) << "starts above";
    runtime.Advance(1);
    EXPECT_NEAR(border.LocalPosition().y, 0, 1e-3);
    EXPECT_NEAR(Child(failed, "PopupBorder/Window/Life/Heart")->GetTransform().LocalScale().x, 1, 1e-3);

    Click(failed, "PopupBorder/Retry");
    runtime.Advance(0.5);
    EXPECT_FALSE(failed->ActiveSelf());
    manager->PopUp(PopupWidget::LEVEL_FAILED);
    runtime.Step();
    EXPECT_GT(border.LocalPosition().y, 300) << "it drops in at every opening";
    runtime.Advance(1);
    Click(failed, "PopupBorder/Home");
    // The list covers both openings: Retry answered "checked" in the first and Home "canle" in the
    // second.
    EXPECT_EQ(answers, (std::vector<std::string>{"checked LEVEL_FAILED", "canle LEVEL_FAILED"}));
}

} // namespace
