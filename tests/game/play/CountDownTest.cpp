/*
 * Checks the level timer and what acts on it: the warnings at 30 and 10 seconds, the time-out,
 * stops and freezes, clocks that add time, and the clearance that turns time left into stars.
 * Tests set a duration, step the runtime and compare the label, the flash sequence and the events
 * counted by the fixture's log. Much of this runs over UBus, so tests publish the events that
 * stop, start or extend the timer. Stop and Freeze are separate states: a frozen timer also reads
 * as stopped, and no start gets it going until the freeze is released.
 */
#include "tests/game/play/TimerFixture.h"

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/play/ExtraTime.h"
#include "game/play/FreezeTimeOver.h"
#include "game/services/Sound.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using game::CountDown;
using game::UBus;
using game::UBusEventType;
using play_test::TimerFixture;

using CountDownTest = TimerFixture;

// Halves go to the even second: 0.5 gives 0, 1.5 gives 2, 58.5 stays 58 and 59.5 becomes 60, shown
// as 01:00. Negative time reads 00:00, and minutes run on past an hour, so 6000 s is 100:00.
TEST(CountDownFormat, RoundsToTheNearestSecondWithHalvesToEven) {
    const std::vector<std::pair<float, std::string>> cases{
        {75.4f, "01:15"}, {0, "00:00"},       {0.5f, "00:00"},  {1.5f, "00:02"},
        {58.5f, "00:58"}, {59.5f, "01:00"},   {59.4f, "00:59"}, {-3, "00:00"},
        {600, "10:00"},   {3599.4f, "59:59"}, {6000, "100:00"}, {9.6f, "00:10"},
    };
    for (const auto& [seconds, shown] : cases)
        EXPECT_EQ(CountDown::Format(seconds), shown) << seconds;
}

// A new flash sequence seen on a frame: the time left then and its number of flashes.
struct WarningSeen {
    float left;
    int flashes;
};

// Finds new flashes by comparing the sequence's core after each frame with the one from the frame
// before. A sequence already running at the start is not counted. Holding the old core in a shared
// pointer keeps it alive, so a new core cannot appear at the same address and pass for the old
// one.
std::vector<WarningSeen> RunAndWatchWarnings(engine::Runtime& runtime, CountDown& timer, double seconds,
                                             const std::function<void(int frame)>& each = {}) {
    std::vector<WarningSeen> warnings;
    std::shared_ptr<engine::TweenCore> last = timer.sequence.Core();
    const int frames = static_cast<int>(std::ceil(seconds * 60));
    for (int frame = 0; frame < frames; ++frame) {
        // The hook runs before the step, so whatever it publishes is already in effect for that
        // frame.
        if (each)
            each(frame);
        runtime.Step();
        if (timer.sequence && timer.sequence.Core() != last)
            warnings.push_back({timer.Duration(), timer.sequence.Loops()});
        last = timer.sequence.Core();
    }
    return warnings;
}

TEST_F(CountDownTest, WarnsOnceAtThirtyAndOnceAtTenThenTimesOutOnce) {
    int timeOuts = 0;
    timer->OnTimeOut = [&] { ++timeOuts; };
    // Starting at 35 crosses both thresholds, and the 40 s run goes on for five seconds after
    // zero, where a second time-out would be counted.
    timer->Duration(35);
    const std::vector<WarningSeen> warnings = RunAndWatchWarnings(runtime, *timer, 40);

    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].flashes, 3);
    EXPECT_LE(warnings[0].left, 30);
    // The warning must be seen within two frames of the crossing, not merely somewhere below 30.
    EXPECT_GT(warnings[0].left, 30 - 2 * TimerFixture::kFrame);
    EXPECT_EQ(warnings[1].flashes, 10);
    EXPECT_LE(warnings[1].left, 10);
    EXPECT_GT(warnings[1].left, 10 - 2 * TimerFixture::kFrame);

    EXPECT_EQ(log->Count(UBusEventType::TIME_OUT), 1);
    EXPECT_EQ(timeOuts, 1);
    EXPECT_EQ(timer->Duration(), 0);
    EXPECT_EQ(timer->timeText->Value(), "00:00");
    // The time-out ends the ticking and the flash, and the label is not left red.
    EXPECT_FALSE(timer->sequence);
    EXPECT_EQ(timer->ClockSound, nullptr);
    EXPECT_EQ(timer->timeText->Color(), timer->textColor);

    // After the time-out neither state is left set.
    EXPECT_FALSE(timer->Stop());
    EXPECT_FALSE(timer->Freeze());
}

TEST_F(CountDownTest, StartingUnderThirtyGivesOnlyTheTenSecondWarning) {
    // The timer never crosses 30 here, so being below it from the start must not set off the first
    // warning.
    timer->Duration(25);
    const std::vector<WarningSeen> warnings = RunAndWatchWarnings(runtime, *timer, 26);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].flashes, 10);
}

TEST_F(CountDownTest, AJumpOverThirtyWarnsOnceAndAddedTimeArmsItAgain) {
    timer->Duration(30.5f);
    // A single long step goes from 30.5 to 29.9, so the warning has to react to passing 30 rather
    // than to landing on it.
    runtime.Step(0.6f);
    ASSERT_TRUE(timer->sequence);
    EXPECT_EQ(timer->sequence.Loops(), 3);
    EXPECT_FLOAT_EQ(timer->Duration(), 29.9f);

    // A collected clock at 25 s lifts the clock to 35 s; falling past 30 again warns again.
    const std::vector<WarningSeen> warnings = RunAndWatchWarnings(runtime, *timer, 12, [](int frame) {
        // Five seconds in, 24.9 s are left and become 34.9. The clock passes 30 again about 4.9 s
        // later and ends the 12 s run near 27.9, too high for the ten-second warning. The flash
        // from the long step above was already running, so it is not counted.
        if (frame == 5 * 60)
            UBus::Publish(UBusEventType::ADD_COLLECT_EXTRA_TIME);
    });
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].flashes, 3);
}

TEST_F(CountDownTest, StoppingPausesTheFlashAndTheTickingAndStartingResumesThem) {
    // After one second 9.5 s are left, which puts the ten-second warning in progress.
    timer->Duration(10.5f);
    runtime.Advance(1);
    ASSERT_TRUE(timer->sequence);
    ASSERT_NE(timer->ClockSound, nullptr);
    const float elapsed = timer->sequence.Elapsed();

    UBus::Publish(UBusEventType::TIME_STOP);
    runtime.Advance(15); // longer than the whole warning
    EXPECT_TRUE(timer->Stop());
    // The flash is paused, not killed: it stays active at the same elapsed time, so it can go on
    // from there.
    EXPECT_TRUE(timer->sequence.IsActive());
    EXPECT_FALSE(timer->sequence.IsPlaying());
    EXPECT_FLOAT_EQ(timer->sequence.Elapsed(), elapsed);
    EXPECT_FALSE(timer->ClockSound->Playing());

    UBus::Publish(UBusEventType::TIME_START);
    runtime.Step();
    EXPECT_TRUE(timer->sequence.IsPlaying());
    EXPECT_TRUE(timer->ClockSound->Playing());
    EXPECT_GT(timer->sequence.Elapsed(), elapsed);
}

TEST_F(CountDownTest, AFreezeHoldsTheTimerThroughStopsAndStartsUntilItEnds) {
    auto* freeze = game::FreezeTimeOver::Build(canvas->GetGameObject(), timer);
    int finished = 0;
    timer->Duration(50);
    // The freeze sets both states at once, which is why each is checked before any time passes.
    freeze->Freeze([&] { ++finished; });
    EXPECT_TRUE(timer->Stop());
    EXPECT_TRUE(timer->Freeze());
    EXPECT_TRUE(freeze->Overlap->ActiveSelf());

    runtime.Advance(3);
    // The pause popup opening and closing, and a direct start, change nothing.
    UBus::Publish(UBusEventType::TIME_STOP);
    UBus::Publish(UBusEventType::TIME_START);
    // Either this call or the start event would set an unfrozen timer running.
    timer->Stop(false);
    // Together with the 3 s above this makes 14.9 s, still frozen; the next 0.2 s passes the end
    // of the freeze at 15 s.
    runtime.Advance(11.9);
    EXPECT_EQ(timer->Duration(), 50);
    EXPECT_TRUE(timer->Stop());
    EXPECT_EQ(finished, 0);

    runtime.Advance(0.2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(log->Count(UBusEventType::TIME_UNFREEZE), 1);
    EXPECT_FALSE(timer->Freeze());
    EXPECT_FALSE(timer->Stop());
    EXPECT_FALSE(freeze->Overlap->ActiveSelf());
    EXPECT_FALSE(freeze->GetGameObject().ActiveSelf());
    // The timer is already running in the rest of that short advance, without a separate start.
    EXPECT_LT(timer->Duration(), 50);

    runtime.Advance(1);
    EXPECT_NEAR(timer->Duration(), 49, 0.25);
}

TEST_F(CountDownTest, FreezeWriteStopsAndReleasesTheTimer) {
    timer->Duration(20);
    timer->Freeze(true);
    // While the freeze is held, a request to start leaves the time at 20.
    timer->Stop(false);
    runtime.Advance(1);
    EXPECT_EQ(timer->Duration(), 20);
    // Releasing the freeze also clears the stop.
    timer->Freeze(false);
    EXPECT_FALSE(timer->Stop());
    runtime.Advance(1);
    EXPECT_LT(timer->Duration(), 20);
}

TEST_F(CountDownTest, TheBigClockAddsSixtySecondsAndStartsTheTimer) {
    game::ExtraTime* clock = game::ExtraTime::Build(nullptr, timer->Icon.Get());
    timer->Duration(5);
    // The stopped timer holds its 5 s while the clock is on its way, so the sum at the start is
    // exact.
    timer->Stop(true);
    float leftAtStart = -1;
    // The time is read inside the event, before the timer can run on. It shows that the 60 s are
    // added before the start is announced: 5 + 60 = 65.
    log->onEvent = [&](UBusEventType type) {
        if (type == UBusEventType::TIME_START)
            leftAtStart = timer->Duration();
    };
    bool called = false;
    clock->AppendTime([&] { called = true; });
    ASSERT_TRUE(StepUntil([&] { return log->Count(UBusEventType::TIME_START) > 0; }, 3));

    EXPECT_TRUE(called);
    EXPECT_EQ(log->Count(UBusEventType::ADD_EXTRA_TIME), 1);
    EXPECT_EQ(leftAtStart, 65);
    EXPECT_FALSE(timer->Stop());
    EXPECT_FALSE(clock->GetGameObject().ActiveSelf());
}

TEST_F(CountDownTest, TwoCollectedClocksEachAddTenSecondsInTwoSecondSteps) {
    const engine::Pool::Factory factory = game::ExtraTime::Template(timer->Icon.Get());
    timer->Duration(50);
    timer->Freeze(true); // the timer holds still, so every change is added time
    std::vector<float> steps;
    float last = timer->Duration();
    for (int i = 0; i < 2; ++i) {
        // The clocks come from the pool and are started 0.05 s apart, so their additions overlap
        // in time.
        engine::GameObject* object = engine::Pool::Main().Spawn(game::ExtraTime::kTemplateName, factory);
        object->GetComponent<game::ExtraTime>()->Collect({0, 0, -2.5f}, 0.1f + 0.05f * static_cast<float>(i),
                                                         0.55f);
    }
    for (int frame = 0; frame < 120; ++frame) {
        runtime.Step();
        if (timer->Duration() != last)
            steps.push_back(timer->Duration() - last);
        // A frozen timer changes only by added time, so each difference is a step of one clock or
        // of both in the same frame.
        last = timer->Duration();
    }
    EXPECT_EQ(timer->Duration(), 70);
    EXPECT_EQ(log->Count(UBusEventType::ADD_COLLECT_EXTRA_TIME), 2);
    EXPECT_EQ(log->Count(UBusEventType::TIME_START), 2);
    // Each clock adds its ten seconds two at a time; 4 means that both added in one frame.
    // Together they take 50 to 70.
    for (float step : steps)
        EXPECT_TRUE(step == 2 || step == 4) << step;
    // Both clocks went back to the pool.
    EXPECT_EQ(engine::Pool::Main().Idle(game::ExtraTime::kTemplateName), 2u);
}

struct ClearanceCase {
    float left;
    bool showing;
    int stars;
    double callbackAfter; // negative: at once
};

TEST_F(CountDownTest, ClearanceTurnsEachFullThirtySecondsIntoAStar) {
    // Stars are the whole thirties in the time left, so 95.2 gives 3 and 59.9 gives 1. The
    // callback comes 0.4 s after the last star leaves, with stars 0.1 s apart: 0.7 s for three,
    // 0.5 s for one. From 23 stars on that spacing would take longer than 2.2 s, so it is squeezed
    // to fit.
    const std::vector<ClearanceCase> cases{
        {95.2f, true, 3, 0.7},      {29.5f, true, 0, -1}, {59.9f, true, 1, 0.5}, // only full 30 s count
        {95.2f, false, 0, -1},      // stage 1: the timer is hidden
        {700, true, 23, 0.4 + 2.2}, // more than 22 stars share 2.2 s
        {30, true, 1, 0.5},
    };
    for (const ClearanceCase& c : cases) {
        SCOPED_TRACE(c.left);
        // Starting from 4 tells stars added to the tally from a tally that is overwritten.
        game::MonoUtils::StarReward = 4;
        if (c.showing)
            timer->Show();
        else
            timer->Hide();
        timer->Duration(c.left);
        timer->Stop(true);
        const double start = engine::Time::GameTime();
        double calledAt = -1;
        timer->Clearance([&] { calledAt = engine::Time::GameTime(); });
        EXPECT_EQ(game::MonoUtils::StarReward, 4 + c.stars);
        // With no star to send, the callback runs inside Clearance itself, so no game time passes.
        if (c.callbackAfter < 0) {
            EXPECT_EQ(calledAt, start);
            continue;
        }
        EXPECT_LT(calledAt, 0);
        ASSERT_TRUE(StepUntil([&] { return calledAt >= 0; }, c.callbackAfter + 1));
        EXPECT_GE(calledAt - start, c.callbackAfter - 1e-4);
        // The callback can only fall on a frame, so it may come up to one frame late; the small
        // extra allows for rounding.
        EXPECT_LT(calledAt - start, c.callbackAfter + TimerFixture::kFrame + 1e-4);
        EXPECT_EQ(timer->Duration(), 0);
        runtime.Advance(1); // the last stars land
    }
}

TEST_F(CountDownTest, ClearanceCountsTheClockDownByThirtyAsEachStarLeaves) {
    timer->Duration(95.2f);
    timer->Stop(true);
    const int starsBefore = banner->StarCount();
    const double start = engine::Time::GameTime();
    bool called = false;
    timer->Clearance([&] { called = true; });
    // The part below a full thirty is dropped at once: 95.2 s becomes 90 s before the first star
    // leaves.
    EXPECT_EQ(timer->timeText->Value(), "01:30");

    std::vector<std::pair<double, std::string>> shown;
    std::vector<int> bannerCounts;
    // The two-second limit ends the loop if the callback does not come; it is due after 0.7 s.
    while (!called && engine::Time::GameTime() - start < 2) {
        const std::string before = timer->timeText->Value();
        const int countBefore = banner->StarCount();
        // Label and banner are read on both sides of a single step, so each change is recorded
        // with the time of the frame that made it.
        runtime.Step();
        if (timer->timeText->Value() != before)
            shown.emplace_back(engine::Time::GameTime() - start, timer->timeText->Value());
        if (banner->StarCount() != countBefore)
            bannerCounts.push_back(banner->StarCount() - starsBefore);
    }
    ASSERT_TRUE(called);
    const std::vector<std::string> expected{"01:00", "00:30", "00:00"};
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(shown[i].second, expected[i]);
        // Stars leave at 0.1, 0.2 and 0.3 s, and each takes 30 s off the label.
        const double due = 0.1 * static_cast<double>(i + 1);
        EXPECT_GE(shown[i].first, due - 1e-4) << i;
        EXPECT_LT(shown[i].first, due + TimerFixture::kFrame + 1e-4) << i;
    }
    // Each star adds one to the banner as it arrives, all before the callback.
    EXPECT_EQ(bannerCounts, (std::vector<int>{1, 2, 3}));
    // Each star reports its own arrival, so three stars give three events.
    EXPECT_EQ(log->Count(UBusEventType::COIN_FLY_FINISHED), 3);
}

} // namespace
