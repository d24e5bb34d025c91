/*
 * Stands up stage storage, adverts and a popup manager in one process, so that a test can open a
 * popup, press its buttons by path and read back what happened. SetUp installs the resources,
 * stage and advert singletons before it builds the canvas and the manager, and TearDown clears
 * them in reverse. The helpers fit one sequence: AtStage picks the level, Open shows a popup,
 * Click presses a button, then answers, log and Sent tell the outcome.
 */
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/resources/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/data/MonoUtils.h"
#include "game/data/StageManager.h"
#include "game/scenes/PopupTemplates.h"
#include "game/services/PopupMananger.h"
#include "game/services/StatisticsController.h"
#include "game/store/PlyxADManager.h"
#include "game/ui/PopupKit.h"
#include "tests/game/play/TimerFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace play_test {

// The level scene's popups over a memory-only store, the local advert network and a popup manager
// holding the time-out, level-failed and pause templates. Each answer of the manager is recorded as
// "checked LEVEL_TIMEOUT" and so on; the time-out popup's confirmation is hidden as the level
// controller does.
class RevivePopupFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Resources::SetInstance(&resources);
        stages = std::make_unique<game::StageManager>(*settings, resources);
        game::StageManager::SetInstance(stages.get());
        // The raw pointer is taken before the move, because local is null afterwards. The advert
        // manager then owns the network, so network is valid only as long as ads is.
        auto local = std::make_unique<engine::LocalAdNetwork>();
        network = local.get();
        ads = std::make_unique<game::PlyxADManager>(*settings, std::move(local));
        game::PlyxADManager::SetInstance(ads.get());
        ResetLaunch();

        canvas = game::kit::RootCanvas("Canvas");
        manager = canvas->GetGameObject().AddComponent<game::PopupMananger>();
        manager->root = &engine::RectTransform::Of(canvas->GetGameObject());
        manager->prefabs = {{game::PopupWidget::LEVEL_TIMEOUT, game::BuildRetryPopup},
                            {game::PopupWidget::LEVEL_FAILED, game::BuildLevelFailedPopup},
                            {game::PopupWidget::GAME_PAUSE, game::BuildPausePopup}};
        // Takes a label and returns a listener that holds it as a bare pointer. The labels below
        // are string literals, so they outlive SetUp; a label from a temporary string would not.
        auto record = [this](const char* what) {
            return [this, what](game::PopupWidget widget, engine::GameObject*) {
                answers.push_back(std::string(what) + " " + std::string(game::PopupName(widget)));
            };
        };
        manager->OnChecked.AddListener(record("checked"));
        manager->OnCanle.AddListener(record("canle"));
        manager->OnClose.AddListener(record("close"));
        // Reacts to the time-out popup alone. Confirming the level-failed or pause popup is
        // recorded, but this listener does not hide it.
        manager->OnChecked.AddListener([this](game::PopupWidget widget, engine::GameObject*) {
            if (widget == game::PopupWidget::LEVEL_TIMEOUT)
                manager->PopHide(widget);
        });
        log = engine::GameObject::Create("EventLog")->AddComponent<EventLog>();
        // The controller is a singleton that outlives a test, so its events are cleared last,
        // which also drops those sent during SetUp.
        game::StatisticsController::Instance().ClearRecent();
    }
    // The singletons point at objects this fixture owns. They are cleared here because the members
    // are destroyed only after TearDown returns.
    void TearDown() override {
        ResetLaunch();
        game::PlyxADManager::SetInstance(nullptr);
        game::StageManager::SetInstance(nullptr);
        engine::Resources::SetInstance(nullptr);
    }

    static void ResetLaunch() {
        game::MonoUtils::StarReward = 0;
        game::MonoUtils::DailyFree = true;
        game::MonoUtils::DailyFreeCount = 5;
    }

    // stage is 1-based; the step is stored as a UFO stage would, so it may lie in the store below one.
    void AtStage(int stage, int ufoStep = 0) {
        // Goes to the UFO stage first so that the step is written there, and only then to the
        // wanted stage. AtStage(5, 2) stores step 2 at index UfoStage - 1 and ends at index 4.
        stages->SetStage(game::StageManager::UfoStage - 1);
        stages->UfoStep(ufoStep);
        stages->SetStage(stage - 1);
    }

    engine::GameObject* Open(game::PopupWidget widget) {
        engine::GameObject* popup = manager->PopUp(widget);
        runtime.Advance(0.3);
        return popup;
    }

    // The popup must not be null. A path that leads nowhere gives null, so a test can also check
    // that a child is absent.
    static engine::GameObject* Child(engine::GameObject* popup, const std::string& path) {
        engine::Transform* found = popup->GetTransform().Find(path);
        return found ? &found->GetGameObject() : nullptr;
    }
    static engine::Button* ButtonAt(engine::GameObject* popup, const std::string& path) {
        engine::GameObject* object = Child(popup, path);
        return object ? object->GetComponent<engine::Button>() : nullptr;
    }
    // A failed ASSERT leaves only this function, and the calling test runs on after it.
    static void Click(engine::GameObject* popup, const std::string& path) {
        engine::Button* button = ButtonAt(popup, path);
        ASSERT_NE(button, nullptr) << path;
        EXPECT_TRUE(button->Click()) << path;
    }

    // The analytics events of a name sent since the fixture started.
    static std::vector<nlohmann::ordered_json> Sent(const std::string& event) {
        std::vector<nlohmann::ordered_json> found;
        for (const auto& sent : game::StatisticsController::Instance().Recent())
            if (sent["event"] == event)
                found.push_back(sent);
        return found;
    }

    // Lets the local network load its next rewarded advert.
    void LoadAdvert() {
        network->RewardReady(true);
        runtime.Advance(0.05);
    }

    // Members are destroyed in reverse order, so settings has to stay above stages and ads, which
    // are both built on a reference to it, and runtime goes last.
    engine::Runtime runtime;
    engine::Resources resources{HH_TEST_CONTENT_DIR};
    std::unique_ptr<engine::SettingsStore> settings = engine::SettingsStore::InMemory();
    std::unique_ptr<game::StageManager> stages;
    engine::LocalAdNetwork* network = nullptr;
    std::unique_ptr<game::PlyxADManager> ads;
    engine::Canvas* canvas = nullptr;
    game::PopupMananger* manager = nullptr;
    EventLog* log = nullptr;
    std::vector<std::string> answers;
};

} // namespace play_test
