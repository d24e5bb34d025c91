/*
 * Opens the game's level or home scene on a clock that moves only when a test advances it, with
 * settings kept in memory. Open writes the stored values first, then builds the context, registers
 * both scenes and loads one, because the context and the scene read those values. Events and
 * SceneName let tests see what was reported and where the game ended up.
 */
#pragma once

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "game/data/MonoUtils.h"
#include "game/data/StageManager.h"
#include "game/scenes/GameContext.h"
#include "game/scenes/SceneBuilders.h"
#include "game/services/StatisticsController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace play_test {

// The shipped game's level and home scenes over an in-memory store, on a manual clock.
class LevelSceneFixture : public ::testing::Test {
  protected:
    void TearDown() override {
        // The star tally is global and would otherwise leak into the next test.
        game::MonoUtils::StarReward = 0;
        engine::Resources::SetInstance(nullptr);
    }

    // Opens scene at the 1-based stage with the given stored values, and lets it settle.
    void Open(const std::string& scene, int stage,
              const std::vector<std::pair<std::string, int64_t>>& values = {}, double settle = 2.0) {
        engine::Resources::SetInstance(&resources);
        // The store counts stages from 0, so stage 6 is written as 5. Entries in values are
        // written afterwards and win if they use the same key.
        settings->SetInt(game::StageManager::StageKey, stage - 1);
        for (const auto& [key, value] : values)
            settings->SetInt(key, value);
        context = std::make_unique<game::GameContext>(*settings, resources);
        // The builders reach the context through this fixture when a scene is loaded, so opening
        // again makes them use the new context.
        runtime.RegisterScene("Main", [this](engine::Scene& s) { game::BuildMainScene(s, *context); });
        runtime.RegisterScene("Home", [this](engine::Scene& s) { game::BuildHomeScene(s, *context); });
        runtime.LoadScene(scene);
        runtime.Advance(settle);
    }
    // Takes the events out of the controller, so a second call returns only those reported since
    // the first.
    std::vector<std::string> Events() {
        std::vector<std::string> names;
        for (const auto& event : game::StatisticsController::Instance().TakeRecent())
            names.push_back(event["event"].get<std::string>());
        return names;
    }
    std::string SceneName() { return runtime.ActiveScene().Name(); }

    engine::Runtime runtime{std::make_unique<engine::ManualClock>()};
    engine::Resources resources{HH_TEST_CONTENT_DIR};
    // Declared before the context, which refers to it, so that the context is destroyed first.
    std::unique_ptr<engine::SettingsStore> settings = engine::SettingsStore::InMemory();
    std::unique_ptr<game::GameContext> context;
};

} // namespace play_test
