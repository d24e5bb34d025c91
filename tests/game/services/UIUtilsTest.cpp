/*
 * Tests the coin flight: copies of a picture burst out near the middle of the screen, fly to a
 * counter, and report a share of the amount as they arrive. FlyDiamond reports through callbacks,
 * while FlyCoins takes its target from MonoUtils::CoinTarget and reports through UBus events. The
 * tests start a flight, advance the runtime, and inspect the copies under the canvas or the
 * recorded steps. Both the bus and the coin target are static, so TearDown resets them.
 */
#include "game/services/UIUtils.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/data/MonoUtils.h"
#include "game/data/UBus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::GameObject;

// Hears the coin events of a flight.
class GoldListener final : public engine::Component {
  public:
    std::vector<int> added;
    int updates = 0;
    int addsAfterUpdate = 0;

    void Awake() override { game::UBus::Subscribe(this, &GoldListener::Handle); }
    void OnDestroy() override { game::UBus::Unsubscribe(this, &GoldListener::Handle); }
    void Handle(const game::UBusEvent& event) {
        if (event.type == game::UBusEventType::GOLD_ADD) {
            added.push_back(*event.Data<int>());
            // Adds the number of updates heard so far, so the sum stays 0 as long as no coin event
            // follows an update. Two coin events after one update would make it 2.
            addsAfterUpdate += updates;
        } else if (event.type == game::UBusEventType::GOLD_UPDATE) {
            ++updates;
        }
    }
};

class FlyDiamondTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fixed seed makes the random parts of a flight repeat from run to run.
        engine::Random::Seed(7);
        engine::Log::ClearRecent();
        GameObject* canvasObject = GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
        canvasObject->AddComponent<engine::CanvasScaler>();
        GameObject* targetObject = GameObject::Create("CoinCounter", &canvasObject->GetTransform());
        target = &engine::RectTransform::Of(*targetObject);
        // Pinned to the top right corner, well away from the middle, so the tests can tell the
        // burst area and the target apart.
        target->Anchors({1, 1}, {1, 1});
        target->AnchoredPosition({-200, -120});
    }
    void TearDown() override {
        game::UBus::Clear();
        // The pointer refers to an object of this test's runtime and would dangle in the next
        // test. The test without a counter also depends on it being null.
        game::MonoUtils::CoinTarget = nullptr;
    }

    // The coin picture: a UI object with its image one level down, as art usually comes.
    static GameObject* MakeCoin(engine::Transform* parent) {
        GameObject* coin = GameObject::Create("Coin", parent);
        auto& rect = engine::RectTransform::Of(*coin);
        rect.SizeDelta({80, 80});
        // A scale other than 1 lets a test tell growing to the template's own scale from growing
        // to 1.
        coin->GetTransform().LocalScale(glm::vec3(1.5f));
        GameObject* picture = GameObject::Create("Picture", &coin->GetTransform());
        picture->AddComponent<engine::Image>();
        return coin;
    }

    // Copies of the template now under the canvas (the counter itself excluded).
    size_t FlyingCopies() const {
        // Objects waiting to be destroyed can still be in the hierarchy, so they are left out of
        // the count.
        size_t count = 0;
        for (GameObject* object : AllUnderCanvas())
            count += object->Name() == "Coin" && !object->IsDestroyPending();
        return count;
    }
    std::vector<GameObject*> AllUnderCanvas() const {
        std::vector<GameObject*> found;
        for (engine::RectTransform* rect :
             canvas->GetGameObject().GetComponentsInChildren<engine::RectTransform>(true))
            found.push_back(&rect->GetGameObject());
        return found;
    }

    engine::Runtime runtime;
    engine::Canvas* canvas = nullptr;
    engine::RectTransform* target = nullptr;
};

// Each arrival but the last carries amount / images in integer division, and the last carries what
// remains. For 25 over 10 images that is nine times 2, then 25 - 18 = 7. For -5 over 3 it is -1,
// -1, then -3. An amount smaller than the number of images gives steps of 0 until the last.
TEST_F(FlyDiamondTest, ArrivalsCarryEqualSharesAndTheLastOneTheRest) {
    struct Case {
        int images;
        int amount;
        std::vector<int> steps;
    };
    const std::vector<Case> cases = {
        {10, 25, {2, 2, 2, 2, 2, 2, 2, 2, 2, 7}},
        {10, 5, {0, 0, 0, 0, 0, 0, 0, 0, 0, 5}},
        {4, 8, {2, 2, 2, 2}},
        {3, 10, {3, 3, 4}},
        {1, 7, {7}},
        // Shares round toward zero, so a negative amount also ends on its total.
        {3, -5, {-1, -1, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("images " + std::to_string(c.images) + ", amount " + std::to_string(c.amount));
        std::vector<int> steps;
        int completions = 0;
        size_t stepsAtCompletion = 0;
        game::UIUtils::FlyDiamond(
            MakeCoin, canvas, target, c.images, c.amount, [&](int amount) { steps.push_back(amount); },
            [&] {
                ++completions;
                // Remembers how many steps had been reported when completion was called, which
                // proves that it comes after the last arrival.
                stepsAtCompletion = steps.size();
            },
            true);
        // The copies exist as soon as the call returns, and no extra template object is left among
        // them.
        EXPECT_EQ(FlyingCopies(), static_cast<size_t>(c.images));
        EXPECT_TRUE(steps.empty());
        runtime.Advance(3);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(stepsAtCompletion, c.steps.size());
        // All cases share one canvas, so a copy left over here would also spoil the count of the
        // next case.
        EXPECT_EQ(FlyingCopies(), 0u);
    }
}

TEST_F(FlyDiamondTest, CopiesStartSmallAndGrowToTheTemplatesScaleOnTheTargetsAnchors) {
    game::UIUtils::FlyDiamond(
        MakeCoin, canvas, target, 3, 3, {}, [] {}, false);
    // Long enough for the copies to reach full size, but short enough that none has arrived; the
    // count of three at the end relies on that.
    runtime.Advance(0.5);
    int seen = 0;
    for (GameObject* object : AllUnderCanvas()) {
        if (object->Name() != "Coin")
            continue;
        ++seen;
        const auto& rect = *object->GetComponent<engine::RectTransform>();
        EXPECT_EQ(rect.AnchorMin(), target->AnchorMin());
        EXPECT_NEAR(object->GetTransform().LocalScale().x, 1.5f, 1e-3f);
        EXPECT_NEAR(object->GetComponentInChildren<engine::Image>()->Alpha(), 1.0f, 1e-3f);
    }
    EXPECT_EQ(seen, 3);
}

// The counter sits at the top right; the burst still happens in the middle of the screen, below
// its centre, where the player sees it.
TEST_F(FlyDiamondTest, CopiesBurstOutNearTheMiddleOfTheScreenWhereverTheCounterIs) {
    game::UIUtils::FlyDiamond(
        MakeCoin, canvas, target, 5, 5, {}, [] {}, false);
    // Copies leave one after another, so the wait covers the burst plus a stagger for each of the
    // five. By then the last one has spread out too.
    runtime.Advance(game::UIUtils::kBurst + 5 * game::UIUtils::kStagger);
    int seen = 0;
    for (GameObject* object : AllUnderCanvas()) {
        if (object->Name() != "Coin")
            continue;
        ++seen;
        // The limits assume a 1080 by 1920 screen with its centre at (540, 960) and y growing
        // upwards. A copy that burst out around the counter would be too far right and too high.
        const glm::vec2 at = engine::RectTransform::Of(*object).ScreenRect().Center();
        EXPECT_NEAR(at.x, 540, 200) << object->Path();
        EXPECT_GT(at.y, 400) << object->Path();
        EXPECT_LT(at.y, 960) << object->Path();
    }
    EXPECT_EQ(seen, 5);
}

// With a template that has no RectTransform there is nothing to fly. Completion must come within
// the call, no step may be reported, and the trial object must be gone. Advancing afterwards shows
// that completion is not called a second time.
TEST_F(FlyDiamondTest, ATemplateThatIsNoUiObjectCompletesAtOnceAndLeavesNothing) {
    const size_t before = AllUnderCanvas().size();
    int steps = 0;
    int completions = 0;
    auto plain = [](engine::Transform* parent) { return GameObject::Create("Coin3D", parent); };
    game::UIUtils::FlyDiamond(
        plain, canvas, target, 5, 50, [&](int) { ++steps; }, [&] { ++completions; }, false);
    EXPECT_EQ(completions, 1);
    runtime.Advance(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(AllUnderCanvas().size(), before);
    EXPECT_EQ(GameObject::Find("Coin3D"), nullptr);
    const auto log = engine::Log::TakeRecent();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("must be a UI object") != std::string::npos;
    }));
}

// The shares match those of FlyDiamond for the same numbers, but arrive as GOLD_ADD events,
// followed by a single GOLD_UPDATE once all are in.
TEST_F(FlyDiamondTest, CoinFlightPublishesEachGroupThenTheUpdate) {
    auto* listener = GameObject::Create("Listener")->AddComponent<GoldListener>();
    game::MonoUtils::CoinTarget = target;
    bool done = false;
    game::UIUtils::FlyCoins(MakeCoin, canvas, 10, 25, [&] { done = true; });
    runtime.Advance(3);
    EXPECT_EQ(listener->added, (std::vector<int>{2, 2, 2, 2, 2, 2, 2, 2, 2, 7}));
    EXPECT_EQ(listener->updates, 1);
    EXPECT_EQ(listener->addsAfterUpdate, 0);
    EXPECT_TRUE(done);
}

// With no target set, the update is published within the call, so listeners still refresh to the
// stored total. No frame is run before the checks.
TEST_F(FlyDiamondTest, WithoutACoinCounterTheTotalStillSettles) {
    auto* listener = GameObject::Create("Listener")->AddComponent<GoldListener>();
    game::UIUtils::FlyCoins(MakeCoin, canvas, 10, 25);
    EXPECT_EQ(listener->updates, 1);
    EXPECT_TRUE(listener->added.empty());
    EXPECT_EQ(FlyingCopies(), 0u);
}

} // namespace
