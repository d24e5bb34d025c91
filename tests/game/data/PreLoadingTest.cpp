/*
 * Runs the loading scene from launch to "Home" in a real engine and checks the progress values it
 * passes through and the counters it updates. Each launch builds its own runtime, loader and
 * manager, while the settings store belongs to the fixture and carries the launch count from one
 * launch to the next. The values come from the loading component while it lives, with the bar's
 * final fill added at the end.
 */
#include "TempContent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Image.h"
#include "game/data/MonoUtils.h"
#include "game/data/PreLoading.h"
#include "game/data/ResLoader.h"
#include "game/data/StageManager.h"

#include <gtest/gtest.h>

namespace game {
namespace {

constexpr std::string_view kThreeGroups = R"({"duration": 60, "quantity": 1, "badge": "",
  "goals": [[{"id": "apple"}], [{"id": "pear", "count": 2}], [{"id": "cup"}]], "board": [{"id": "apple"}]})";

// The loading scene over a small content folder, launched as often as asked.
class PreLoadingTest : public ::testing::Test {
  protected:
    PreLoadingTest() : content("preloading") {
        content.Write("Json/level/Items", test::kCatalogue);
        content.Write("Json/level/levels/easy/Level0001", kThreeGroups);
        store = engine::SettingsStore::InMemory();
    }

    // One launch: a fresh engine opens the loading scene and runs it until "Home".
    std::vector<float> Launch() {
        engine::Runtime runtime;
        ResLoader loader(content.Res());
        ResLoader::SetInstance(&loader);
        StageManager manager(*store, content.Res());
        std::vector<float> history;
        // Tested before each use, because the component goes away with its scene while the polling
        // below still runs.
        engine::Ref<PreLoading> loading;
        engine::Image* bar = nullptr;
        runtime.RegisterScene("Preload", [&](engine::Scene&) {
            engine::GameObject* barObject = engine::GameObject::Create("Bar");
            engine::GameObject::DontDestroyOnLoad(barObject); // outlives the scene to show its last value
            bar = barObject->AddComponent<engine::Image>();
            auto* component = engine::GameObject::Create("PreLoading")->AddComponent<PreLoading>();
            component->progressImage = bar;
            // The manager already exists, but it becomes the global instance only when the loading
            // scene asks for its services.
            component->createServices = [&] { StageManager::SetInstance(&manager); };
            loading = component;
        });
        runtime.RegisterScene("Home", [](engine::Scene&) {});
        runtime.LoadScene("Preload");
        // The bar's record goes with the loading scene: keep a copy while it is there.
        EXPECT_TRUE(runtime.AdvanceUntil(
            [&] {
                if (loading)
                    history = loading->ProgressHistory();
                return runtime.ActiveScene().Name() == "Home";
            },
            2.0));
        // Null if the scene never opened. Otherwise the last entry returned is the bar's own fill,
        // not part of the component's record.
        if (bar)
            history.push_back(bar->FillAmount());
        // Both instances are locals of this launch, so the global pointers must be cleared before
        // they go out of scope.
        StageManager::SetInstance(nullptr);
        ResLoader::SetInstance(nullptr);
        return history;
    }

    test::TempContent content;
    std::unique_ptr<engine::SettingsStore> store;
};

TEST_F(PreLoadingTest, ProgressBarSteps) {
    const std::vector<float> history = Launch();
    const std::vector<float> expected{0.05f, 0.15f, 0.25f, 0.35f, 0.45f, 0.55f};
    // At least eight values: the six fixed steps, one or more in between, and the bar's final
    // fill.
    ASSERT_GT(history.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(history[i], expected[i], 1e-5f) << "step " << i;
    for (size_t i = expected.size(); i + 1 < history.size(); ++i) {
        EXPECT_GT(history[i], history[i - 1]);
        EXPECT_LT(history[i], 0.955f + 1e-5f);
    }
    EXPECT_FLOAT_EQ(history.back(), 0.99f);
}

TEST_F(PreLoadingTest, EveryLaunchCountsAndRenewsTheFreeRetries) {
    Launch();
    EXPECT_EQ(store->GetInt("sp_stage"), 1);
    // Plain statics survive a launch, so these stand for retries used up since the last one.
    MonoUtils::DailyFreeCount = 1;
    MonoUtils::DailyFree = false;
    Launch();
    EXPECT_EQ(store->GetInt("sp_stage"), 2);
    EXPECT_EQ(MonoUtils::DailyFreeCount, 5);
    EXPECT_TRUE(MonoUtils::DailyFree);
}

} // namespace
} // namespace game
