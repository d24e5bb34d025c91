#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "game/data/MonoUtils.h"
#include "game/data/UBus.h"
#include "game/play/CountDown.h"
#include "game/play/TopBanner.h"
#include "game/ui/SceneKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace play_test {

// Hears every bus event; onEvent runs as each one arrives, after the components subscribed before it.
class EventLog final : public engine::Component {
  public:
    std::vector<game::UBusEventType> seen;
    std::function<void(game::UBusEventType)> onEvent;

    void Awake() override { game::UBus::Subscribe(this, &EventLog::Record); }
    void Record(const game::UBusEvent& evt) {
        seen.push_back(evt.type);
        if (onEvent)
            onEvent(evt.type);
    }
    long Count(game::UBusEventType type) const { return std::count(seen.begin(), seen.end(), type); }
};

// The level screen's top: a canvas with the banner and the timer, stars aimed at the banner's star,
// sounds from the game's content.
class TimerFixture : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        engine::Resources::SetInstance(&resources);
        game::MonoUtils::StarReward = 0;
        canvas = game::kit::RootCanvas("Canvas");
        banner = game::TopBanner::Build(canvas->GetGameObject());
        timer = game::CountDown::Build(canvas->GetGameObject(), banner->RewardStar.Get());
        log = engine::GameObject::Create("EventLog")->AddComponent<EventLog>();
    }
    void TearDown() override {
        game::MonoUtils::StarReward = 0;
        engine::Resources::SetInstance(nullptr);
    }

    // Steps frames until done() holds or seconds pass; reports whether it held.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        return runtime.AdvanceUntil(done, seconds);
    }

    engine::Runtime runtime;
    engine::Resources resources{HH_TEST_CONTENT_DIR};
    engine::Canvas* canvas = nullptr;
    game::TopBanner* banner = nullptr;
    game::CountDown* timer = nullptr;
    EventLog* log = nullptr;
};

} // namespace play_test
