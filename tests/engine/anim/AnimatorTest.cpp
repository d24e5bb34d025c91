/*
 * Checks Animator by stepping a Runtime by hand and recording the texts that AnimatorCallback
 * reports. The fixture puts both components on one object; a test adds states, calls Play,
 * advances with Frames and compares what Take returns. Each recorded text carries the number of
 * the frame it fired in, so the expectations cover timing as well as order. Other checks read the
 * state's name and time, or the properties that curves have written.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorCallback.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Frames of 1/8 s: exact in binary, so event times on frame boundaries are exact.
constexpr float kFrame = 0.125f;

class AnimatorTest : public testing::Test {
  protected:
    AnimatorTest() {
        object = GameObject::Create("Card");
        animator = object->AddComponent<Animator>();
        callback = object->AddComponent<AnimatorCallback>();
        callback->OnAnimatorTrigger().AddListener(
            [this](const std::string& text) { fired.push_back(text + "@" + std::to_string(frame)); });
    }
    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            // Counted before the step, so events fired within the first step are tagged @1.
            ++frame;
            runtime.Step(dt);
        }
    }
    // Empties the record as it returns it: each call yields just the events since the call before.
    std::vector<std::string> Take() { return std::exchange(fired, {}); }

    // As the first member it exists before the constructor body creates the object, and it is
    // destroyed after the other members.
    Runtime runtime;
    GameObject* object = nullptr;
    Animator* animator = nullptr;
    AnimatorCallback* callback = nullptr;
    std::vector<std::string> fired;
    int frame = 0;
};

using Fired = std::vector<std::string>;

// A one-second clip whose events are added out of time order, so the tests also show that they
// fire by time. The two at 0.5 share a time and are expected in the order they were added. The one
// at 0.3 lies between frame ends and fires in frame 3, which ends at 0.375.
AnimatorState EventState() {
    AnimatorState state{"Open", {}, "", {}, 1};
    state.clip.length = 1;
    state.clip.Event(1.0f, "open")
        .Event(0.25f, "quarter")
        .Event(0.3f, "between")
        .Event(0, "start")
        .Event(0.5f, "half-a")
        .Event(0.5f, "half-b");
    return state;
}

TEST_F(AnimatorTest, EventsFireOnceEachAtTheFrameThatReachesThem) {
    animator->AddState(EventState());
    animator->Play("Open");
    // 12 frames make 1.5 s, half a second beyond the clip's end, which shows that a clip without
    // loop does not fire again.
    Frames(12);
    // Frame n ends at n/8 s; an event fires in the first frame whose end reaches its time.
    EXPECT_EQ(Take(), (Fired{"start@1", "quarter@2", "between@3", "half-a@4", "half-b@4", "open@8"}));
}

TEST_F(AnimatorTest, OneLongFrameFiresEveryEventItPassesInOrder) {
    animator->AddState(EventState());
    animator->Play("Open");
    Frames(1, 0.4f);
    // This frame is far longer than what is left of the clip, yet each remaining event must fire
    // just once.
    Frames(1, 5.0f);
    EXPECT_EQ(Take(), (Fired{"start@1", "quarter@1", "between@1", "half-a@2", "half-b@2", "open@2"}));
}

TEST_F(AnimatorTest, DisabledItIsFrozenAndFiresNothing) {
    animator->AddState(EventState());
    animator->Play("Open");
    Frames(2);
    EXPECT_EQ(Take(), (Fired{"start@1", "quarter@2"}));
    animator->Enabled(false);
    // The frame counter runs on to 12 while the state's time stays at 0.25. The next enabled frame
    // is number 13 and brings the time to 0.375, past the event at 0.3.
    Frames(10);
    EXPECT_TRUE(Take().empty());
    EXPECT_FLOAT_EQ(animator->StateTime(), 0.25f);
    animator->Enabled(true);
    Frames(1);
    EXPECT_EQ(Take(), (Fired{"between@13"}));
}

TEST_F(AnimatorTest, LoopingClipsFireOncePerRound) {
    AnimatorState spin{"Spin", {}, "", {}, 1};
    spin.clip.length = 0.5f;
    spin.clip.loop = true;
    spin.clip.Event(0.25f, "tick");
    animator->AddState(spin);
    animator->Play("Spin");
    Frames(10); // 1.25 s: ticks at 0.25, 0.75 and 1.25
    EXPECT_EQ(Take(), (Fired{"tick@2", "tick@6", "tick@10"}));
    // From 1.25 s to 2.25 s the clip passes its ticks at 1.75 and 2.25, both within frame 11.
    Frames(1, 1.0f); // two more rounds in one frame
    EXPECT_EQ(Take(), (Fired{"tick@11", "tick@11"}));
    // Four rounds of 0.5 s out of 2.25 s leave 0.25: StateTime counts within the current round.
    EXPECT_NEAR(animator->StateTime(), 0.25f, 1e-6f);
}

TEST_F(AnimatorTest, StatesFollowOnAndTakeBoolTransitions) {
    AnimatorState open{"Open", {}, "Opened", {}, 1};
    open.clip.length = 0.25f;
    open.clip.Event(0.25f, "open");
    // Opened loops and names no state to follow it, so its only way out is the transition taken
    // when "open" is false.
    AnimatorState opened{"Opened", {}, "", {{"open", false, "Close"}}, 1};
    opened.clip.length = 1;
    opened.clip.loop = true;
    AnimatorState close{"Close", {}, "", {}, 1};
    close.clip.length = 0.25f;
    close.clip.Event(0.25f, "finish").Event(0.25f, "after-finish");
    animator->AddState(open).AddState(opened).AddState(close);

    // Set before Play: an unset bool reads as false, which would satisfy the transition out of
    // Opened as soon as that state is reached.
    animator->SetBool("open", true);
    animator->Play("Open");
    Frames(3);
    EXPECT_EQ(Take(), (Fired{"open@2"}));
    EXPECT_EQ(animator->CurrentState(), "Opened");

    // A handler that leaves the state stops the rest of that state's events.
    callback->OnAnimatorTrigger().AddListener([this](const std::string& text) {
        if (text == "finish")
            animator->Play("Opened");
    });
    animator->SetBool("open", false);
    // Close needs 0.25 s, which is just these two frames, so the transition must not cost a frame
    // of its own. The listener's Play then drops "after-finish", although it has the same time as
    // "finish".
    Frames(2);
    EXPECT_EQ(Take(), (Fired{"finish@5"}));
    EXPECT_EQ(animator->CurrentState(), "Opened");
    EXPECT_FALSE(animator->GetBool("never-set"));
}

TEST_F(AnimatorTest, CurvesDriveTheObjectAndItsChildrenByPath) {
    GameObject* icon = GameObject::Create("Icon", &object->GetTransform());
    Image* image = icon->AddComponent<Image>();
    GameObject* badge = GameObject::Create("Badge", &icon->GetTransform());
    auto* group = badge->AddComponent<CanvasGroup>();
    badge->AddComponent<Image>()->Alpha(1); // the group takes the alpha, not this image

    AnimatorState pop{"Pop", {}, "", {}, 1};
    pop.clip.length = 1;
    // Paths start at the animator's object: an empty path is the object itself. No child matches
    // "Icon/Missing", and that curve must not disturb the others.
    pop.clip.Curve("", AnimProperty::LocalScale, {{0, glm::vec3(0)}, {1, glm::vec3(2)}})
        .Curve("Icon", AnimProperty::LocalPosition, {{0, {0, 0, 0}}, {0.5f, {10, 20, 0}}, {1, {10, 20, 0}}})
        .Curve("Icon", AnimProperty::Alpha, {{0, glm::vec3(0)}, {1, glm::vec3(1), Ease::Linear}})
        .Curve("Icon/Badge", AnimProperty::Alpha, {{0, glm::vec3(1), Ease::OutQuad}, {1, glm::vec3(0)}})
        .Curve("Icon/Missing", AnimProperty::LocalScale, {{0, glm::vec3(3)}});
    animator->AddState(pop);
    animator->Play("Pop");
    Frames(2); // 0.25 s

    // At a quarter of the clip the scale is a quarter of the way from 0 to 2. The position reaches
    // 20 at 0.5 s already, so its y is halfway, at 10.
    EXPECT_FLOAT_EQ(object->GetTransform().LocalScale().x, 0.5f);
    EXPECT_FLOAT_EQ(icon->GetTransform().LocalPosition().y, 10.0f);
    EXPECT_FLOAT_EQ(image->Alpha(), 0.25f);
    // The ease given with a key shapes the stretch from that key to the next, here from 1 down to
    // 0.
    EXPECT_FLOAT_EQ(group->Alpha(), 1 - EaseValue(Ease::OutQuad, 0.25f));
    EXPECT_FLOAT_EQ(badge->GetComponent<Image>()->Alpha(), 1.0f);
    Frames(10); // held at the last key once the clip has ended
    EXPECT_FLOAT_EQ(object->GetTransform().LocalScale().x, 2.0f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
}

} // namespace
