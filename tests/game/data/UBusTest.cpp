/*
 * Checks the event bus through components that subscribe as they become active and record what
 * reaches them. The bus is static, so its subscriptions outlive a single test; the fixture
 * therefore empties it before and after each one, while the runtime that owns the components is
 * still alive. Delivery happens inside Publish, which lets the tests read the recorded events
 * straight after the call. A last test needs no bus at all and pins the numbers of the event
 * types.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/data/UBus.h"

namespace {

using game::UBus;
using game::UBusEvent;
using game::UBusEventType;

// Subscribed while active, as most of the game's listeners are.
class Listener : public engine::Component {
  public:
    std::vector<UBusEventType> heard;
    std::vector<int> coins;
    int others = 0;
    std::function<void()> onEvent;

    void OnEnable() override { UBus::Subscribe(this, &Listener::HandleEvent); }
    void OnDisable() override { UBus::Unsubscribe(this, &Listener::HandleEvent); }

    void HandleEvent(const UBusEvent& event) {
        heard.push_back(event.type);
        // Data gives null for an event without an int payload, so coins grows only for events that
        // carry an amount while heard grows for each event.
        if (const int* amount = event.Data<int>()) {
            coins.push_back(*amount);
        }
        if (onEvent) {
            onEvent();
        }
    }
    void HandleOther(const UBusEvent&) { ++others; }
};

class UBusTest : public ::testing::Test {
  protected:
    void SetUp() override { UBus::Clear(); }
    void TearDown() override { UBus::Clear(); }

    Listener* Make(const char* name) { return engine::GameObject::Create(name)->AddComponent<Listener>(); }

    engine::Runtime m_runtime;
};

TEST_F(UBusTest, SubscribingAgainReplaces) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    UBus::Subscribe(a, &Listener::HandleEvent);
    UBus::Subscribe(a, &Listener::HandleOther);
    UBus::Subscribe(a, &Listener::HandleOther);
    // Five Subscribe calls have run by now, two of them from OnEnable, yet a repeated pair of
    // object and method leaves one entry.
    EXPECT_EQ(UBus::Count(), 3u) << "a: two methods; b: one";

    // The toggle runs OnDisable and then OnEnable, which touch HandleEvent alone. HandleOther
    // stays subscribed throughout, which is why others still reaches 1.
    a->GetGameObject().SetActive(false);
    a->GetGameObject().SetActive(true);
    UBus::Publish(UBusEventType::TIME_STOP);
    EXPECT_EQ(a->heard, std::vector<UBusEventType>{UBusEventType::TIME_STOP}) << "once after re-activation";
    EXPECT_EQ(a->others, 1);
    EXPECT_EQ(b->heard.size(), 1u);

    UBus::Unsubscribe(a, &Listener::HandleOther);
    UBus::Unsubscribe(a, &Listener::HandleOther); // not there: nothing happens
    b->GetGameObject().SetActive(false);
    UBus::Publish(UBusEventType::TIME_START);
    EXPECT_EQ(a->heard.size(), 2u);
    EXPECT_EQ(a->others, 1);
    EXPECT_EQ(b->heard.size(), 1u) << "inactive b unsubscribed";
}

TEST_F(UBusTest, DestroyedComponentIsNeverCalled) {
    Listener* alive = Make("alive");
    Listener* doomed = Make("doomed");
    // Subscribed for its whole life: it never unsubscribes itself.
    UBus::Subscribe(doomed, &Listener::HandleOther);
    engine::GameObject::Destroy(&doomed->GetGameObject());
    m_runtime.Step(); // destruction happens at the end of the frame
    UBus::Publish(UBusEventType::GOLD_UPDATE);
    EXPECT_EQ(alive->heard.size(), 1u);
    // OnDisable takes out HandleEvent only, so the bus itself has to let go of HandleOther for the
    // destroyed object. Of three subscriptions, the one of alive remains.
    EXPECT_EQ(UBus::Count(), 1u);
}

// Removing a later handler keeps it from the event going round; a new one first hears the next.
TEST_F(UBusTest, PayloadAndChangesDuringDelivery) {
    Listener* first = Make("first");
    Listener* second = Make("second");
    Listener* late = nullptr;
    // This relies on first being served before second, which subscribed later; in the other order
    // second would already have been called.
    first->onEvent = [&] {
        UBus::Unsubscribe(second, &Listener::HandleEvent);
        // The handler runs again for the second Publish, and without this check it would create
        // another listener.
        if (late == nullptr) {
            late = Make("late"); // subscribes as it becomes active
        }
    };
    second->onEvent = [] { ADD_FAILURE() << "called after it was unsubscribed"; };
    UBus::Publish(UBusEvent{UBusEventType::GOLD_ADD, 25});
    EXPECT_EQ(first->coins, std::vector<int>{25});
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(late->heard.empty());

    UBus::Publish(UBusEventType::GOLD_UPDATE);
    EXPECT_EQ(late->heard, std::vector<UBusEventType>{UBusEventType::GOLD_UPDATE});
    EXPECT_EQ(first->coins.size(), 1u) << "no payload, nothing read";
}

// If a new enumerator pushed GOLD_ADD from 14 to 15, its case would fail.
TEST(UBusEventType, NumberingIsFixed) {
    const std::vector<std::pair<UBusEventType, int>> cases{
        {UBusEventType::None, 0},
        {UBusEventType::PAUSE_SHOW, 4},
        {UBusEventType::TIME_START, 7},
        {UBusEventType::SCENE_TIGHTENUP, 12},
        {UBusEventType::GOLD_ADD, 14},
        {UBusEventType::COIN_FLY_FINISHED, 18},
        {UBusEventType::LIFE_NO_LIMITED, 20},
        {UBusEventType::POPUP_PROPEXCHANGE, 24},
        {UBusEventType::SWIPE_BEGIN, 29},
        {UBusEventType::ITEM_FREEZE, 32},
        {UBusEventType::OPEN_STAR_CHEST, 35},
    };
    for (const auto& [type, number] : cases) {
        EXPECT_EQ(static_cast<int>(type), number);
    }
}

} // namespace
