#pragma once

#include "engine/core/Runtime.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/resources/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/data/StageManager.h"
#include "game/services/PopupMananger.h"
#include "game/store/PlyxADManager.h"
#include "game/ui/PopupKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace store_test {

// A canvas with a popup manager over a memory-only store and the local advert network, whose
// adverts are loaded unless told otherwise. Popup templates are added by the test.
class AdFixture : public ::testing::Test {
  protected:
    AdFixture() : settings(engine::SettingsStore::InMemory()), store(*settings, resources) {
        engine::Resources::SetInstance(&resources);
        game::StageManager::SetInstance(&store);
        auto local = std::make_unique<engine::LocalAdNetwork>();
        network = local.get();
        network->InterReady(true);
        network->RewardReady(true);
        ads = std::make_unique<game::PlyxADManager>(*settings, std::move(local));
        game::PlyxADManager::SetInstance(ads.get());
        canvas = game::kit::RootCanvas("Canvas");
        popups = canvas->GetGameObject().AddComponent<game::PopupMananger>();
        popups->root = &engine::RectTransform::Of(canvas->GetGameObject());
    }
    ~AdFixture() override {
        game::PlyxADManager::SetInstance(nullptr);
        game::StageManager::SetInstance(nullptr);
        engine::Resources::SetInstance(nullptr);
    }

    void AddPopup(game::PopupWidget widget, engine::TemplateFactory factory) {
        popups->prefabs.push_back({widget, std::move(factory)});
    }
    // Ends the advert on screen, if any, as watched or closed.
    void EndAdvert(engine::AdOutcome outcome) {
        if (network->AdShowing())
            network->FinishShowing(outcome);
    }

    engine::Runtime runtime;
    engine::Resources resources{HH_TEST_CONTENT_DIR};
    std::unique_ptr<engine::SettingsStore> settings;
    game::StageManager store;
    engine::LocalAdNetwork* network = nullptr;
    std::unique_ptr<game::PlyxADManager> ads;
    engine::Canvas* canvas = nullptr;
    game::PopupMananger* popups = nullptr;
};

} // namespace store_test
