#include "game/scenes/Scenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/board/LevelDescription.h"
#include "game/data/StageManager.h"
#include "game/scenes/GameContext.h"
#include "game/services/CrossPromoScreen.h"
#include "game/services/FirstOpenReport.h"
#include "game/services/PopupMananger.h"
#include "game/services/StoreReview.h"
#include "game/store/PlyxADManager.h"
#include "game/scenes/SceneBuilders.h"

namespace game {

std::unique_ptr<GameContext> RegisterScenes(engine::Runtime& runtime, engine::SettingsStore& store,
                                            engine::Resources& resources) {
    auto context = std::make_unique<GameContext>(store, resources);
    RegisterCrossPromoTemplate(resources);
    GameContext* shared = context.get();
    runtime.RegisterScene("Preload", [shared](engine::Scene& scene) { BuildPreloadScene(scene, *shared); });
    runtime.RegisterScene("Home", [shared](engine::Scene& scene) { BuildHomeScene(scene, *shared); });
    runtime.RegisterScene("Main", [shared](engine::Scene& scene) { BuildMainScene(scene, *shared); });
    runtime.RegisterScene("sandbox", [shared](engine::Scene& scene) { BuildSandboxScene(scene, *shared); });
    return context;
}

std::string FirstScene() { return "Preload"; }

void DescribeState(nlohmann::ordered_json& state) {
    if (!StageManager::HasInstance())
        return;
    StageManager& store = StageManager::Instance();
    state["stage"] = store.Stage();
    state["coins"] = store.GetGoldCoin();
    state["lives"] = store.Life();
    state["unlimitedLives"] = store.LifeNoLimited();
    state["props"] = {{"hint", store.GetPropHintCount()},
                      {"shuffle", store.GetShuffleCount()},
                      {"freeze", store.GetFreezeCount()},
                      {"magnet", store.GetMagnet()},
                      {"extraTime", store.GetExtraTime()}};
    state["ufoStep"] = store.UfoStep();
    state["chestStar"] = store.GetChestStar();
    state["chestLevel"] = store.GetChestLevel();
    state["starQuantity"] = store.StarQuantity();
    state["starChestTarget"] = store.StarRewardTarget();
    state["sound"] = !store.IsMute();
    state["vibration"] = !store.NoVibration();
    state["allLevelsDone"] = store.AllLevelsDone();
    if (!store.CanPlayCurrent())
        state["levelFault"] = store.LevelFault();
    state["popups"] = nlohmann::ordered_json::array();
    if (PopupMananger* popups = PopupMananger::Current())
        for (PopupWidget widget : popups->OpenPopups())
            state["popups"].push_back(std::string(PopupName(widget)));
    // The platform's alerts sit above the scene's popups.
    if (StoreReview::Instance().Showing())
        state["popups"].push_back("REVIEW_PROMPT");
    StoreReview::Instance().Describe(state);
    if (CrossPromoScreen::IsOpen())
        state["popups"].push_back("CROSS_PROMO");
    CrossPromoScreen::Describe(state);
    if (PlyxADManager::HasInstance()) {
        nlohmann::ordered_json ads;
        PlyxADManager::Instance().Describe(ads);
        state["ads"] = ads;
    }
    FirstOpenReport::Describe(state);
    DescribeLevel(state);
}

} // namespace game
