/*
 * Plays tweens inside a real Runtime and checks what each frame leaves behind: positions and other
 * values, callback counts and the state of the handle. A test makes its objects and tweens first,
 * then moves time on with Step, Run or Advance, and compares the result with a value worked out
 * from the ease and the elapsed share of the duration. Callbacks capture local counters by
 * reference, so those locals must outlive the frames in which the tween plays. Handles are
 * optional: several tests drop them and the tween still plays.
 */
#include "engine/tween/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

class TweenTest : public ::testing::Test {
  protected:
    // The transform belongs to its GameObject, so callers keep a plain pointer and don't free it.
    // Names need not be unique; the table tests make several objects with the same one.
    Transform* Make(const char* name, glm::vec3 position = glm::vec3(0)) {
        Transform* t = &GameObject::Create(name)->GetTransform();
        t->Position(position);
        return t;
    }
    // Frames of `seconds` each.
    void Run(float seconds, int frames = 1) {
        // Each Step is one frame, so the split matters to anything counted per frame: Run(0.25f,
        // 4) covers one second in four updates, Run(1.0f) covers it in one.
        for (int i = 0; i < frames; ++i)
            runtime.Step(seconds);
    }

    Runtime runtime;
};

// Same rotation, either sign of the quaternion.
float Alignment(const glm::quat& a, const glm::quat& b) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so 1
    // means the same rotation. The tolerance of 1e-5 used below lets through about half a degree.
    return std::abs(glm::dot(a, b));
}

TEST_F(TweenTest, OneSecondTweenMadeBeforeTheFramesEndsOnTheSixtiethFrame) {
    Transform* t = Make("mover");
    int completions = 0;
    const Tween tween =
        Tween::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    runtime.Step(1.0f / 60);
    EXPECT_NEAR(t->Position().x, 10.0f / 60, 1e-4f); // the first frame already counts
    // With the first step this makes 59 frames, so x is near 9.83 and the tween must still be
    // alive.
    Run(1.0f / 60, 58);
    EXPECT_LT(t->Position().x, 10.0f);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(completions, 0);
    runtime.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(t->Position().x, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
    // Another second after the end must not fire OnComplete again.
    runtime.Advance(1.0);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TweenMadeByATweenCallbackStartsOnTheNextFrame) {
    Transform* t = Make("mover");
    Tween second;
    // The first tween's handle is dropped at once. The callback writes to a local declared before
    // it, which is how the test gets hold of the tween made in mid-frame.
    Tween::Move(t, {1, 0, 0}, 0.5f).OnComplete([&] { second = Tween::MoveY(t, 5, 1.0f); });
    runtime.Advance(0.5);
    ASSERT_TRUE(second.IsActive());
    // Exactly zero: no part of the frame that completed the first tween is spent on the new one.
    EXPECT_EQ(second.Elapsed(), 0.0f);
    // Stops one frame short of the full second, so that the next step has to be the one that
    // finishes it.
    runtime.Advance(59.0 / 60);
    EXPECT_TRUE(second.IsActive());
    runtime.Step(1.0f / 60);
    EXPECT_FALSE(second.IsActive());
    EXPECT_FLOAT_EQ(t->Position().y, 5.0f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndStartValuesAreReadAfterTheDelay) {
    Transform* plain = Make("plain");
    Tween::Move(plain, {8, 0, 0}, 1.0f);
    Transform* delayed = Make("delayed");
    Tween::Move(delayed, {10, 0, 0}, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_FLOAT_EQ(delayed->Position().x, 0.0f);
    delayed->Position({2, 0, 0}); // moved by someone else while the tween waits
    // Half a second has now passed: the delay is just used up, while the undelayed tween is
    // halfway. OutQuad(0.5) is 1 - 0.5 * 0.5 = 0.75.
    Run(0.25f);
    EXPECT_FLOAT_EQ(plain->Position().x, 6.0f); // 8 * OutQuad(0.5)
    // The delayed tween is half done: 2 + (10 - 2) * 0.5 = 6. A start value read at creation would
    // give 5.
    Run(0.5f);
    EXPECT_FLOAT_EQ(delayed->Position().x, 6.0f); // halfway from 2, not from 0
}

TEST_F(TweenTest, SetRelativeAndGenericValues) {
    Transform* t = Make("mover", {1, 2, 3});
    // Relative turns the end value into an offset from the start, so z goes from 3 to 3 + 1 = 4.
    Tween::Move(t, {1, 1, 1}, 0.5f).SetRelative();
    float fill = 0.25f;
    glm::vec4 colour{1, 1, 1, 1};
    // Runs from 0.25 to 0.25 + 0.5 = 0.75, which makes 0.5 at half time.
    Tween::To([&] { return fill; }, [&](float v) { fill = v; }, 0.5f, 1.0f)
        .SetRelative()
        .SetEase(Ease::Linear);
    Tween::To([&] { return colour; }, [&](glm::vec4 v) { colour = v; }, glm::vec4(1, 0, 0, 0.5f), 1.0f)
        .SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_FLOAT_EQ(t->Position().z, 4.0f);
    EXPECT_FLOAT_EQ(fill, 0.5f);
    EXPECT_FLOAT_EQ(colour.g, 0.5f);
    EXPECT_FLOAT_EQ(colour.a, 0.75f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(fill, 0.75f);
    // Compared exactly: the last frame has to deliver the end value itself, not a sum of small
    // steps.
    EXPECT_EQ(colour, glm::vec4(1, 0, 0, 0.5f));
}

TEST_F(TweenTest, Loops) {
    // At 1.25 s Yoyo is a quarter into its way back, 10 - 2.5 = 7.5, and two loops end at the
    // start again. Restart is at 2.5 by then. Incremental begins its second loop at 10, so 1.5 s
    // gives 15 and three loops end at 30.
    const struct {
        LoopType type;
        int loops;
        float at;      // seconds, within a later loop
        float valueAt; // x at that time
        float end;     // x after the last loop
    } cases[] = {
        {LoopType::Yoyo, 2, 1.25f, 7.5f, 0},
        {LoopType::Yoyo, 3, 2.5f, 5, 10},
        {LoopType::Restart, 2, 1.25f, 2.5f, 10},
        {LoopType::Incremental, 3, 1.5f, 15, 30},
    };
    for (const auto& c : cases) {
        // Names the failing row in one number, the type's value times ten plus the loop count.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
        Transform* t = Make("looper");
        int steps = 0, completions = 0;
        const Tween tween = Tween::MoveX(t, 10, 1.0f)
                                .SetEase(Ease::Linear)
                                .SetLoops(c.loops, c.type)
                                .OnStepComplete([&] { ++steps; })
                                .OnComplete([&] { ++completions; });
        // The times are multiples of 0.25, which floats hold exactly, so the cast cuts nothing
        // off: 1.25 / 0.25 is 5 frames.
        Run(0.25f, static_cast<int>(c.at / 0.25f));
        EXPECT_NEAR(t->Position().x, c.valueAt, 1e-4f);
        EXPECT_EQ(completions, 0);
        Run(0.25f, static_cast<int>((c.loops - c.at) / 0.25f));
        EXPECT_NEAR(t->Position().x, c.end, 1e-4f);
        // The last loop reports a step as well as the completion.
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(tween.IsActive());
    }
}

TEST_F(TweenTest, AFrameCanJumpOverWholeLoops) {
    Transform* t = Make("looper");
    int steps = 0;
    Tween::MoveX(t, 10, 1.0f).SetEase(Ease::Linear).SetLoops(3).OnStepComplete([&] { ++steps; });
    // One frame covers two whole loops and 0.6 of the third. Both loop ends passed on the way must
    // be reported.
    Run(2.6f);
    EXPECT_NEAR(t->Position().x, 6.0f, 1e-4f);
    EXPECT_EQ(steps, 2);
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    Transform* t = Make("spinner");
    int completions = 0;
    const Tween tween =
        Tween::MoveX(t, 10, 1.0f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });
    EXPECT_TRUE(std::isinf(tween.Duration()));
    runtime.Advance(10.25);
    EXPECT_TRUE(tween.IsPlaying());
    EXPECT_EQ(tween.CompletedLoops(), 10);
    tween.Kill(true); // no end to jump to
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        Transform* t = Make("mover");
        int completions = 0, updates = 0;
        const Tween tween =
            Tween::MoveX(t, 10, 1.0f).SetEase(Ease::Linear).OnUpdate([&] { ++updates; }).OnComplete([&] {
                ++completions;
            });
        Run(0.5f);
        // At half time x is 5. A plain kill leaves it there without a callback; a completing kill
        // jumps to 10 and fires OnComplete once.
        tween.Kill(complete);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_FLOAT_EQ(t->Position().x, complete ? 10.0f : 5.0f);
        EXPECT_EQ(completions, complete ? 1 : 0);
        Run(0.25f, 4);
        EXPECT_FLOAT_EQ(t->Position().x, complete ? 10.0f : 5.0f);
        // Just the one played frame counts: the jump to the end is not reported as an update.
        EXPECT_EQ(updates, 1);
        tween.Kill(true); // already dead
        EXPECT_EQ(completions, complete ? 1 : 0);
    }
}

TEST_F(TweenTest, KillingFromInsideCallbacksIsSafe) {
    Transform* a = Make("a");
    Transform* b = Make("b");
    Transform* c = Make("c");
    int aDone = 0, bDone = 0, cDone = 0;
    // Declared ahead of the tweens because the callbacks use these handles. They run in later
    // frames, when the assignments below are done.
    Tween first, second, third;
    first = Tween::MoveX(a, 1, 0.5f).OnComplete([&] {
        ++aDone;
        first.Kill(true); // its own, while completing
        second.Kill();    // another one, mid-way
    });
    second = Tween::MoveX(b, 1, 1.0f).OnComplete([&] { ++bDone; });
    // Completing itself from its own update: the end values and one OnComplete.
    third = Tween::MoveX(c, 4, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++cDone; }).OnUpdate([&] {
        if (third.Elapsed() >= 0.25f)
            third.Kill(true);
    });
    // The third tween would be at x = 1 here, but its own update callback completes it, so x is 4.
    Run(0.25f);
    EXPECT_FLOAT_EQ(c->Position().x, 4.0f);
    EXPECT_EQ(cDone, 1);
    Run(0.25f);
    // Read after the frame in which the kill happened, so the test doesn't depend on whether the
    // second tween still moved in that frame.
    const float bMid = b->Position().x;
    EXPECT_EQ(aDone, 1);
    EXPECT_FALSE(second.IsActive());
    Run(0.25f, 4);
    EXPECT_EQ(b->Position().x, bMid);
    EXPECT_EQ(bDone, 0);
    EXPECT_EQ(aDone, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillByTarget) {
    Transform* a = Make("a");
    Transform* b = Make("b");
    int owner = 0; // any identity can stand for a target
    float value = 0;
    int bDone = 0;
    Tween::MoveX(a, 10, 1.0f);
    Tween::Scale(a, 3, 1.0f);
    Tween::MoveX(b, 10, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++bDone; });
    // The getter and setter say nothing about a target, so the last argument is what lets Kill
    // find this tween.
    Tween::To([&] { return value; }, [&](float v) { value = v; }, 1, 1.0f, &owner);
    Run(0.5f);
    EXPECT_TRUE(Tweens::IsTweening(a));
    // Kill returns how many tweens it stopped: the move and the scale of a, but not those of b or
    // owner.
    EXPECT_EQ(Tweens::Kill(a), 2);
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_EQ(Tweens::Kill(&owner), 1);
    const glm::vec3 aPosition = a->Position(), aScale = a->LocalScale();
    const float frozen = value;
    Run(0.25f);
    EXPECT_EQ(a->Position(), aPosition);
    EXPECT_EQ(a->LocalScale(), aScale);
    EXPECT_EQ(value, frozen);
    EXPECT_FLOAT_EQ(b->Position().x, 7.5f); // untouched
    EXPECT_EQ(Tweens::Kill(b, true), 1);
    EXPECT_FLOAT_EQ(b->Position().x, 10.0f);
    EXPECT_EQ(bDone, 1);
    EXPECT_EQ(Tweens::Kill(b), 0);
}

TEST_F(TweenTest, DestroyedTargetStopsItsTweensSilently) {
    GameObject* doomed = GameObject::Create("doomed");
    Transform* t = &doomed->GetTransform();
    Transform* survivor = Make("survivor");
    int updates = 0, completions = 0, sets = 0, sequenceDone = 0;
    const Tween move =
        Tween::MoveX(t, 10, 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completions; });
    // The setter doesn't touch the object; the target argument alone ties this tween to its life.
    // Here that is the GameObject, where the move above uses the Transform.
    Tween::To([] { return 0.0f; }, [&](float) { ++sets; }, 1, 1.0f, doomed).OnComplete([&] {
        ++completions;
    });
    // In a sequence the dead part drops out and the rest plays on.
    const Sequence sequence = Sequence::Create()
                                  .Append(Tween::MoveY(t, 5, 1.0f))
                                  .Join(Tween::MoveY(survivor, 5, 1.0f).SetEase(Ease::Linear))
                                  .OnComplete([&] { ++sequenceDone; });
    Run(0.25f);
    GameObject::Destroy(doomed); // gone at the end of this frame
    Run(0.25f);
    // Taken one frame after the Destroy call, since the object still exists during the frame that
    // removes it.
    const int updatesBefore = updates, setsBefore = sets;
    // Enough time for the one-second sequence to end, though its first part has lost its target.
    Run(0.25f, 4);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(sets, setsBefore);
    EXPECT_EQ(completions, 0);
    EXPECT_FLOAT_EQ(survivor->Position().y, 5.0f);
    EXPECT_EQ(sequenceDone, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, PauseAndResumeKeepTheElapsedTime) {
    Transform* t = Make("mover");
    const Tween tween = Tween::MoveX(t, 10, 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    tween.Pause();
    // A full second passes while paused. If it counted, the tween would be over.
    Run(0.25f, 4);
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.5f);
    EXPECT_FLOAT_EQ(t->Position().x, 5.0f);
    tween.TogglePause();
    Run(0.25f);
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.75f);
    EXPECT_FLOAT_EQ(t->Position().x, 7.5f);
}

TEST_F(TweenTest, UnscaledTweensPlayWhileGameTimeStands) {
    Transform* scaled = Make("scaled");
    Transform* unscaled = Make("unscaled");
    Tween::MoveX(scaled, 10, 1.0f).SetEase(Ease::Linear);
    Tween::MoveX(unscaled, 10, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Time::TimeScale(0);
    Run(0.5f);
    EXPECT_EQ(scaled->Position().x, 0.0f);
    EXPECT_FLOAT_EQ(unscaled->Position().x, 5.0f);
    Time::TimeScale(0.5f);
    // Half a second at half speed is 0.25 s of game time, so the scaled tween is at 2.5, while the
    // unscaled one has had its full second.
    Run(0.5f);
    EXPECT_FLOAT_EQ(scaled->Position().x, 2.5f);
    EXPECT_FLOAT_EQ(unscaled->Position().x, 10.0f);
}

TEST_F(TweenTest, GotoAndRestart) {
    Transform* t = Make("mover", {1, 0, 0});
    int completions = 0;
    const Tween tween =
        Tween::MoveX(t, 9, 1.0f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completions; });
    // Works at once, without a frame, and leaves the tween paused: 1 + (9 - 1) * 0.25 = 3.
    tween.Goto(0.25f);
    EXPECT_FLOAT_EQ(t->Position().x, 3.0f);
    EXPECT_FALSE(tween.IsPlaying());
    Run(0.25f);
    EXPECT_FLOAT_EQ(t->Position().x, 3.0f);
    tween.Goto(1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(tween.IsActive()); // kept: auto-kill is off
    // Also sets the value at once. Reading the start anew here would take 9, and the tween would
    // stand still.
    tween.Restart();
    EXPECT_FLOAT_EQ(t->Position().x, 1.0f); // the start value read the first time
    Run(0.5f);
    EXPECT_FLOAT_EQ(t->Position().x, 5.0f);
}

TEST_F(TweenTest, RotationModes) {
    // 270 degrees is the same as -90, so the short way is at -45 halfway, not at 135. A turn of
    // -360 looks like no turn at all to a quaternion, so the third row checks -270, where a tween
    // that stood still would fail.
    const struct {
        RotateMode mode;
        glm::vec3 end;
        float at;
        glm::vec3 expected; // Euler angles at that time
    } cases[] = {
        {RotateMode::Fast, {0, 0, 270}, 0.5f, {0, 0, -45}}, // the short way round
        {RotateMode::FastBeyond360, {0, 0, -720}, 0.5f, {0, 0, -360}},
        {RotateMode::FastBeyond360, {0, 0, -720}, 0.375f, {0, 0, -270}},
    };
    for (const auto& c : cases) {
        Transform* t = Make("spinner");
        Tween::LocalRotate(t, c.end, 1.0f, c.mode).SetEase(Ease::Linear);
        Run(c.at);
        EXPECT_NEAR(Alignment(t->LocalRotation(), Transform::EulerToQuat(c.expected)), 1.0f, 1e-5f) << c.at;
    }
    // Spinning by -360 repeatedly lands on the start each loop, passing through every angle.
    Transform* t = Make("loader");
    Tween::LocalRotate(t, {0, 0, -360}, 2.0f, RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1);
    // 2.5 s is one whole loop and a quarter of the next, hence -90.
    Run(0.5f, 5);
    EXPECT_NEAR(Alignment(t->LocalRotation(), Transform::EulerToQuat({0, 0, -90})), 1.0f, 1e-5f);
}

TEST_F(TweenTest, PathsMoveAtConstantSpeedThroughPoints) {
    // Legs of 3 and 4: halfway along the length is half a unit into the second leg.
    const struct {
        // The path starts at the object's position, the origin, and is 7 long, so half time is 3.5
        // along it. Equal time for each leg would put the object at the corner instead.
        std::vector<glm::vec3> points;
        float at;
        glm::vec3 expected;
    } cases[] = {
        {{{0, 3, 0}, {0, 3, 4}}, 0.5f, {0, 3, 0.5f}},
        {{{0, 0, 0}, {0, 3, 0}, {0, 3, 4}}, 0.5f, {0, 3, 0.5f}}, // naming the start costs no time
        {{{0, 3, 0}, {0, 3, 4}}, 0.25f, {0, 1.75f, 0}},
        {{{0, 3, 0}, {0, 3, 4}}, 1.0f, {0, 3, 4}},
    };
    for (const auto& c : cases) {
        Transform* t = Make("flier");
        Tween::Path(t, c.points, 1.0f, PathType::Linear, 10).SetEase(Ease::Linear);
        Run(c.at);
        const glm::vec3 p = t->Position();
        EXPECT_NEAR(glm::length(p - c.expected), 0.0f, 1e-4f) << c.at << " " << p.y << " " << p.z;
    }
}

TEST_F(TweenTest, NullTargetsGiveEmptyHandles) {
    // The chained setters must accept an empty handle, so callers need no null check between them.
    const Tween tween = Tween::Move(nullptr, {1, 1, 1}, 1.0f).SetEase(Ease::Linear).OnComplete([] {});
    EXPECT_FALSE(tween);
    EXPECT_FALSE(tween.IsActive());
    tween.Kill(true);
    runtime.Step();
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

} // namespace
} // namespace engine
