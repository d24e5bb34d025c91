/*
 * Checks sequences, which place tweens, pauses and callbacks on one timeline and play them as a
 * single tween. Each test builds a sequence, moves time on with fixed steps of the Runtime, and
 * compares transforms, counters or a log with values worked out for that moment. Most moves are
 * linear, so the expected numbers follow from simple proportion. A sequence has to be put together
 * before its first step, because a started one accepts no more parts.
 */
#include "engine/tween/Sequence.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Every test gets its own Runtime, created before the test body makes its objects.
class SequenceTest : public ::testing::Test {
  protected:
    Transform* Make(const char* name) { return &GameObject::Create(name)->GetTransform(); }
    // Each frame lasts the full given time: Run(0.2f, 12) moves 2.4 s ahead, not 0.2 s cut into
    // twelve.
    void Run(float seconds, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            runtime.Step(seconds);
    }

    Runtime runtime;
};

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbackOnOneTimeline) {
    Transform* a = Make("a");
    Transform* b = Make("b");
    int called = 0, completions = 0;
    const Tween firstMove = Tween::MoveX(a, 10, 1.0f).SetEase(Ease::Linear);
    const Sequence sequence =
        Sequence::Create()
            .Append(firstMove)                                             // 0 ... 1
            .Join(Tween::Scale(a, 3, 0.5f).SetEase(Ease::Linear))          // 0 ... 0.5
            .Insert(0.25f, Tween::MoveY(b, 4, 0.5f).SetEase(Ease::Linear)) // 0.25 ... 0.75
            .AppendInterval(0.5f)                                          // 1 ... 1.5
            .AppendCallback([&] { ++called; })                             // 1.5
            .Append(Tween::MoveX(a, 0, 1.0f).SetEase(Ease::Linear))        // 1.5 ... 2.5
            .OnComplete([&] { ++completions; });
    EXPECT_FLOAT_EQ(sequence.Duration(), 2.5f);
    firstMove.Kill(); // a part belongs to its sequence

    // At 0.25 s, x is 10 * 0.25 = 2.5, the scale is halfway from 1 to 3, and b has not moved yet.
    // At 0.5 s, b is halfway through its own 0.5 s, so y is 2.
    const struct {
        float time, ax, scale, by;
        int called;
    } checks[] = {
        {0.25f, 2.5f, 2, 0, 0}, {0.5f, 5, 3, 2, 0}, {1.0f, 10, 3, 4, 0}, {1.25f, 10, 3, 4, 0},
        {1.5f, 10, 3, 4, 1},    {2.0f, 5, 3, 4, 1}, // the second move starts where the first ended
        {2.5f, 0, 3, 4, 1},
    };
    float now = 0;
    for (const auto& c : checks) {
        // The table holds absolute times and a step takes a length, so each step covers the gap
        // since the last check.
        Run(c.time - now);
        now = c.time;
        SCOPED_TRACE(now);
        EXPECT_NEAR(a->Position().x, c.ax, 1e-4f);
        EXPECT_NEAR(a->LocalScale().x, c.scale, 1e-4f);
        EXPECT_NEAR(b->Position().y, c.by, 1e-4f);
        EXPECT_EQ(called, c.called);
    }
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(sequence.IsActive());
    // More time after the end must not fire the callback or the completion again.
    Run(0.5f);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTest, APartsDelayPlacesItAndJoinStartsWithTheJoinedPart) {
    Transform* t = Make("item");
    const Sequence sequence = Sequence::Create()
                                  .Append(Tween::Scale(t, 0.2f, 0.2f).SetDelay(0.1f).SetEase(Ease::Linear))
                                  .Join(Tween::MoveX(t, 4, 0.2f).SetDelay(0.1f).SetEase(Ease::Linear));
    // Both parts cover 0.1 s of delay and 0.2 s of movement side by side. If Join began after the
    // first part's delay, the total would be 0.4.
    EXPECT_NEAR(sequence.Duration(), 0.3f, 1e-6f);
    Run(0.1f);
    EXPECT_NEAR(t->LocalScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(t->Position().x, 0.0f, 1e-4f);
    // At 0.2 s both are halfway through their movement: the scale from 1 to 0.2 is at 0.6, and x
    // from 0 to 4 is at 2.
    Run(0.1f);
    EXPECT_NEAR(t->LocalScale().x, 0.6f, 1e-4f);
    EXPECT_NEAR(t->Position().x, 2.0f, 1e-4f);
}

TEST_F(SequenceTest, CallbacksFireOnceEachPassEvenWhenAFrameJumpsOverThem) {
    std::vector<std::string> log;
    // Builds a callback that adds its text to the log. The text is copied into the callback,
    // because the parameter is gone by the time it fires.
    auto note = [&log](std::string text) { return [&log, text] { log.push_back(text); }; };
    // c, a and b are inserted out of order on purpose: callbacks must fire by their time, not by
    // the order in which they were added.
    const Sequence sequence = Sequence::Create()
                                  .AppendCallback(note("start"))
                                  .AppendInterval(1.0f)
                                  .AppendCallback(note("end"))
                                  .InsertCallback(0.6f, note("c"))
                                  .InsertCallback(0.2f, note("a"))
                                  .InsertCallback(0.4f, note("b"))
                                  .SetLoops(3)
                                  .OnStepComplete(note("loop"))
                                  .OnComplete(note("done"));
    Run(0.05f);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    Run(0.6f); // over a, b and c at once
    EXPECT_EQ(log, (std::vector<std::string>{"start", "a", "b", "c"}));
    // The clock goes from 0.65 s to 3.15 s, past the end at 3 s, in a single frame. Each skipped
    // pass must still report its callbacks in order, with loop after end, and done once at the
    // very end.
    Run(2.5f); // the rest of loop 1 and all of loops 2 and 3
    const std::vector<std::string> pass{"start", "a", "b", "c", "end", "loop"};
    std::vector<std::string> expected{"start", "a", "b", "c", "end", "loop"};
    expected.insert(expected.end(), pass.begin(), pass.end());
    expected.insert(expected.end(), pass.begin(), pass.end());
    expected.push_back("done");
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, LoopingSequences) {
    // Yoyo (the heartbeat): grows, shrinks back, grows again.
    Transform* heart = Make("heart");
    Sequence::Create()
        .Append(Tween::Scale(heart, 2, 0.8f).SetEase(Ease::Linear))
        .SetLoops(-1, LoopType::Yoyo);
    // Restart: both moves replay from the first one's start value.
    Transform* mover = Make("mover");
    int completions = 0;
    Sequence::Create()
        .Append(Tween::MoveX(mover, 10, 1.0f).SetEase(Ease::Linear))
        .Append(Tween::MoveX(mover, 20, 1.0f).SetEase(Ease::Linear))
        .SetLoops(2)
        .OnComplete([&] { ++completions; });

    // A heart pass lasts 0.8 s, so 1.2 s is halfway back: 1.5. The mover is then 0.2 s into its
    // second move: 10 + 2 = 12. At 2 s it restarts from 0. At 3.5 s the heart is 0.3 s into its
    // fifth pass, 1 + 0.3 / 0.8 = 1.375, and the mover is at 15.
    const struct {
        float time, scale, x;
    } checks[] = {
        {0.4f, 1.5f, 4}, {1.2f, 1.5f, 12}, {1.6f, 1.0f, 16},
        {2.0f, 1.5f, 0}, {2.4f, 2.0f, 4},  {3.5f, 1.375f, 15},
    };
    float now = 0;
    for (const auto& c : checks) {
        Run(c.time - now);
        now = c.time;
        SCOPED_TRACE(now);
        EXPECT_NEAR(heart->LocalScale().x, c.scale, 1e-4f);
        EXPECT_NEAR(mover->Position().x, c.x, 1e-4f);
    }
    // Two loops of 2 s end at 4 s, so completion is still 0.5 s away and must not have been
    // reported after the first loop.
    EXPECT_EQ(completions, 0);
    Run(0.5f);
    EXPECT_NEAR(mover->Position().x, 20.0f, 1e-4f);
    EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTest, KillWithAndWithoutCompletion) {
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        Transform* t = Make("mover");
        int called = 0, completions = 0;
        const Sequence sequence = Sequence::Create()
                                      .Append(Tween::MoveX(t, 10, 1.0f).SetEase(Ease::Linear))
                                      .AppendCallback([&] { ++called; })
                                      .Append(Tween::MoveY(t, 5, 1.0f))
                                      .OnComplete([&] { ++completions; });
        // Stops halfway through the first move, with x at 5 and both the callback and the second
        // move still ahead.
        Run(0.5f);
        sequence.Kill(complete);
        EXPECT_FALSE(sequence.IsActive());
        // Completing jumps to every part's end values; the callbacks on the way are skipped.
        EXPECT_NEAR(t->Position().x, complete ? 10.0f : 5.0f, 1e-4f);
        EXPECT_NEAR(t->Position().y, complete ? 5.0f : 0.0f, 1e-4f);
        EXPECT_EQ(called, 0);
        EXPECT_EQ(completions, complete ? 1 : 0);
        // Two more seconds would finish the sequence if it were still running, so an unchanged y
        // shows that the kill holds.
        Run(0.5f, 4);
        EXPECT_NEAR(t->Position().y, complete ? 5.0f : 0.0f, 1e-4f);
    }
}

TEST_F(SequenceTest, ACallbackMayCompleteItsOwnSequence) {
    Transform* t = Make("mover");
    int completions = 0, later = 0;
    // Declared before it is assigned because the callback captures it by reference; by the time
    // the callback fires, it refers to the finished sequence.
    Sequence sequence;
    sequence = Sequence::Create()
                   .Append(Tween::MoveX(t, 2, 0.5f))
                   .AppendCallback([&] { sequence.Kill(true); })
                   .AppendCallback([&] { ++later; })
                   .Append(Tween::MoveX(t, 8, 0.5f))
                   .OnComplete([&] { ++completions; });
    // The steps reach 0.25, 0.5 and 0.75 s, and the callback is due at 0.5 s. Killing from inside
    // it must jump to x = 8, report completion once and skip the later callback, even though the
    // sequence is in the middle of its own update.
    Run(0.25f, 3);
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_NEAR(t->Position().x, 8.0f, 1e-4f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(later, 0);
}

TEST_F(SequenceTest, PausedFlashKeepsItsPlace) {
    // The level timer's warning: red in 0.05 s, hold, back in 0.05 s, hold; three flashes of 1 s.
    int label = 0; // stands for the text label, the flash's target
    glm::vec4 colour{1, 1, 1, 1};
    const glm::vec4 red{0.9882353f, 0, 0, 1}, white{1, 1, 1, 1};
    auto get = [&] { return colour; };
    auto set = [&](glm::vec4 c) { colour = c; };
    int flashes = 0;
    const Sequence flash = Sequence::Create()
                               .Append(Tween::To(get, set, red, 0.05f, &label))
                               .AppendInterval(0.3f)
                               .Append(Tween::To(get, set, white, 0.05f, &label))
                               .AppendInterval(0.6f)
                               .SetLoops(3)
                               .SetTarget(&label)
                               .OnComplete([&] { ++flashes; });
    // A single step lands in the hold after the 0.05 s fade. The comparison is exact, so the fade
    // must end on the target colour itself.
    Run(0.2f);
    EXPECT_EQ(colour, red);
    flash.Pause();
    // Two seconds pass while the sequence is paused, and Elapsed must not count them.
    Run(0.5f, 4);
    EXPECT_FLOAT_EQ(flash.Elapsed(), 0.2f);
    EXPECT_EQ(colour, red);
    flash.Play();
    Run(0.2f); // 0.4 s in: back to white
    EXPECT_EQ(colour, white);
    // 0.4 s plus 12 steps of 0.2 s. The third flash is in its closing hold, white again, with 0.2
    // s to go.
    Run(0.2f, 12); // 2.8 s
    EXPECT_EQ(flashes, 0);
    EXPECT_EQ(colour, white);
    Run(0.2f);
    EXPECT_EQ(flashes, 1);
    // Returns how many tweens of this target were killed. Zero shows that the finished flash has
    // left nothing behind under it.
    EXPECT_EQ(Tweens::Kill(&label), 0);
}

TEST_F(SequenceTest, AnEmptySequenceIsHarmless) {
    int completions = 0;
    Sequence::Create();
    Sequence::Create().OnComplete([&] { ++completions; });
    // Empty sequences count as active until the next step, which completes and removes them, with
    // or without a completion callback.
    EXPECT_EQ(Tweens::ActiveCount(), 2);
    runtime.Step();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(SequenceTest, PartsThatCannotJoinAreRefused) {
    Transform* t = Make("mover");
    const Tween shared = Tween::MoveX(t, 1, 1.0f);
    const Sequence first = Sequence::Create().Append(shared);
    const Tween playing = Tween::MoveY(t, 1, 1.0f);
    // One step is enough for playing to count as started, so it can no longer become a part.
    runtime.Step();
    const Sequence started = Sequence::Create().AppendInterval(1.0f);
    // Starts the sequence made just above. loner is created after this step, so it is refused for
    // joining itself and not for having started.
    runtime.Step();
    const Sequence loner = Sequence::Create();
    const struct {
        Sequence sequence;
        Tween part;
    } cases[] = {
        {Sequence::Create(), shared},        // already in another sequence
        {Sequence::Create(), playing},       // has played on its own
        {loner, loner},                      // itself
        {started, Tween::MoveZ(t, 1, 1.0f)}, // the sequence has started
    };
    for (const auto& c : cases) {
        // Append returns no error, so an unchanged duration is the sign that the part was refused.
        const float before = c.sequence.Duration();
        c.sequence.Append(c.part);
        EXPECT_EQ(c.sequence.Duration(), before);
    }
    // A refused tween is left alone and goes on playing by itself.
    EXPECT_TRUE(playing.IsActive());
}

} // namespace
} // namespace engine
