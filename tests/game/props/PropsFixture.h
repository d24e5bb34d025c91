/*
 * Gives the prop and tutorial tests short ways to reach the managers, popups, sounds and analytics
 * of a loaded scene. The record of shown tutorial steps outlives a scene, so it is cleared on both
 * sides of a test; otherwise a step shown in one test would stay hidden in the next. The accessors
 * look their objects up again on every call and so follow the scene loaded last, while a reference
 * kept from before a reload must not be used after it.
 */
#pragma once

#include "tests/game/play/LevelSceneFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/props/PropExchange.h"
#include "game/props/PropItem.h"
#include "game/props/PropsManager.h"
#include "game/props/Tutorial.h"
#include "game/services/AudioManager.h"
#include "game/services/PopupMananger.h"
#include "game/services/SceneLookup.h"

#include <algorithm>
#include <string>
#include <vector>

namespace props_test {

using game::PropItem;
using State = game::PropItem::PropItemState;

// The shipped scenes, with every tutorial step showable again (a fresh run of the application).
class PropsFixture : public play_test::LevelSceneFixture {
  protected:
    void SetUp() override { game::Tutorial::Showed().clear(); }
    // Table-driven tests call this by hand between cases and the framework calls it again at the
    // end, so it has to bear repeated calls.
    void TearDown() override {
        game::Tutorial::Showed().clear();
        LevelSceneFixture::TearDown();
    }

    // Needs an open scene that holds a PropsManager, because front() requires a non-empty result.
    game::PropsManager& Props() { return *game::FindObjectsOfType<game::PropsManager>().front(); }
    game::PopupMananger& Popups() { return *game::PopupMananger::Current(); }
    bool IsOpen(game::PopupWidget widget) { return Popups().IsOpen(widget); }
    // Null while the popup cannot be found, so assert IsOpen before dereferencing the result.
    game::PropExchange* Exchange() {
        engine::GameObject* popup = Popups().Find(game::PopupWidget::PROP_EXCHANGE);
        return popup ? popup->GetComponentInChildren<game::PropExchange>(true) : nullptr;
    }
    // "Click" sounds alive now (each lasts longer than a frame).
    int Clicks() {
        const auto& sounds = game::AudioManager::Instance()->Sounds();
        return static_cast<int>(std::count_if(
            sounds.begin(), sounds.end(), [](const auto& s) { return s && s->Name().ends_with("Click"); }));
    }
    // The analytics prop events since the last call: name and quantity.
    std::vector<std::pair<std::string, int>> PropEvents() {
        // Taking the events also discards those the filter skips, so one call uses up the whole
        // log.
        std::vector<std::pair<std::string, int>> events;
        for (const auto& event : game::StatisticsController::Instance().TakeRecent())
            if (event["event"] == "game_props" && event["op"] == "consume")
                events.emplace_back(event["name"].get<std::string>(), event["quatity"].get<int>());
        return events;
    }
};

} // namespace props_test
