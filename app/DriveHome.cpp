/*
 * Reads the live scene objects and writes them into a state report as one "home" member. Without a
 * HomePage the report stays untouched, so the member's absence tells a reader that no home page
 * was found. Otherwise the ring, both chests, the lives display and the roll of an open reward
 * popup go into a local object, which is stored as the last step.
 */
#include "app/DriveHome.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/RewardType.h"
#include "game/home/ChestManager.h"
#include "game/home/ChestReward.h"
#include "game/home/HealthPoint.h"
#include "game/home/HomePage.h"
#include "game/home/LevelCircle.h"
#include "game/services/PopupMananger.h"
#include "game/services/SceneLookup.h"

namespace app {

using namespace game;

namespace {

// A missing chest becomes JSON null. A chest without a title or bar still has its keys, with ""
// and 0 in their place.
nlohmann::ordered_json Chest(const ChestManager* chest) {
    if (!chest)
        return nullptr;
    return {{"shown", chest->Shown()},
            {"target", chest->Target()},
            {"open", chest->IsOpen()},
            {"title", chest->title ? chest->title->Value() : ""},
            {"bar", chest->proccess ? chest->proccess->FillAmount() : 0.0f}};
}

} // namespace

void DescribeHome(nlohmann::ordered_json& state) {
    const std::vector<HomePage*> pages = FindObjectsOfType<HomePage>();
    if (pages.empty())
        return;
    const HomePage& page = *pages.front();
    nlohmann::ordered_json home;
    const std::vector<LevelCircle*> rings = FindObjectsOfType<LevelCircle>();
    // No ring, or a ring without its cursor, reads as 0, just like an empty one.
    home["ring"] =
        rings.empty() || !rings.front()->circleCursor ? 0.0f : rings.front()->circleCursor->FillAmount();
    home["levelChest"] = Chest(page.LevelChest.Get());
    home["starChest"] = Chest(page.StarChest.Get());
    // Without an object named "Lives" the three lives keys are left out.
    for (const HealthPoint* lives : FindObjectsOfType<HealthPoint>()) {
        // The home screen's own counter, not the one of an open popup.
        if (lives->GetGameObject().Name() != "Lives")
            continue;
        home["lives"] = lives->Quantity ? lives->Quantity->Value() : "";
        home["livesTimer"] = lives->Timer ? lives->Timer->Value() : "";
        home["unlimited"] = lives->Infinite && lives->Infinite->ActiveSelf();
    }
    // The roll of the open chest-reward popup, kind by kind.
    if (PopupMananger* popups = PopupMananger::Current();
        popups && popups->IsOpen(PopupWidget::CHEST_REWARD)) {
        engine::GameObject* popup = popups->Find(PopupWidget::CHEST_REWARD);
        if (const ChestReward* content = popup ? popup->GetComponentInChildren<ChestReward>(true) : nullptr) {
            // Made an object at the start so that an empty roll is written as {} and not as null.
            nlohmann::ordered_json reward = nlohmann::ordered_json::object();
            for (const auto& [kind, amount] : content->Reward())
                reward[std::string(RewardName(kind))] = amount;
            home["chestReward"] = reward;
        }
    }
    state["home"] = home;
}

} // namespace app
