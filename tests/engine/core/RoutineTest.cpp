/*
 * Runs coroutines on a component and checks through a text log in which frame each part resumes.
 * Steps covers frame and time waits, while Inner and Outer cover awaiting another routine and a
 * condition. The frame numbers rest on a Runtime advancing 60 frames per second from frame 0.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Host : public Component {};

Routine Steps(std::vector<std::string>& log) {
    log.push_back("start@" + std::to_string(Time::FrameCount()));
    co_await NextFrame{};
    log.push_back("next@" + std::to_string(Time::FrameCount()));
    co_await Wait{0.5};
    log.push_back("waited@" + std::to_string(Time::FrameCount()));
}

Routine Inner(std::vector<std::string>& log) {
    log.push_back("inner");
    co_await NextFrame{};
    co_await NextFrame{};
    log.push_back("inner done");
}

// Both parameters are references kept in the coroutine frame, so the caller's log and flag must
// outlive the routine.
Routine Outer(std::vector<std::string>& log, const bool& flag) {
    co_await Inner(log);
    log.push_back("outer after inner");
    co_await Until{[&flag] { return flag; }};
    log.push_back("flag");
}

TEST(Routine, RunsAtOnceThenAcrossFrames) {
    Runtime runtime;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> log;
    host->StartCoroutine(Steps(log));
    EXPECT_EQ(log, (std::vector<std::string>{"start@0"}));
    runtime.Step();
    EXPECT_EQ(log.back(), "next@1");
    runtime.Advance(0.5);
    // The wait begins in frame 1 and half a second is 30 frames, hence frame 31.
    EXPECT_EQ(log.back(), "waited@31");
    EXPECT_EQ(runtime.RunningRoutines(), 0u);
}

TEST(Routine, NestedRoutineAndConditionWait) {
    Runtime runtime;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> log;
    bool flag = false;
    host->StartCoroutine(Outer(log, flag));
    runtime.Advance(0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "inner done", "outer after inner"}));
    flag = true;
    runtime.Step();
    EXPECT_EQ(log.back(), "flag");
}

TEST(Routine, StopsWithItsOwner) {
    Runtime runtime;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> log;
    host->StartCoroutine(Steps(log));
    host->GetGameObject().SetActive(false);
    runtime.Advance(1.0);
    EXPECT_EQ(log.size(), 1u) << "deactivating the object stops its routines";

    host->GetGameObject().SetActive(true);
    host->StartCoroutine(Steps(log));
    runtime.Step();
    // The object sat inactive for 60 frames, so the second run starts at frame 60 and its next
    // step is 61.
    ASSERT_EQ(log.back(), "next@61");
    GameObject::Destroy(&host->GetGameObject());
    runtime.Advance(1.0);
    // The three entries are start@0, start@60 and next@61; the pending wait never adds a fourth.
    EXPECT_EQ(log.size(), 3u) << "no step after its owner is gone";
    EXPECT_EQ(runtime.RunningRoutines(), 0u);
}

} // namespace
