/*
 * Gathers the game's state into one JSON object from its singletons and the objects in the scene.
 * DescribeGame drives it: it leaves the object untouched when there is no StageManager, then lets
 * each helper return a value or write its keys straight into the shared object. The popup list is
 * built early and then extended with the platform's own screens, so its assignment has to come
 * before those additions. In most places null means "none at present", while some keys, such as
 * "level" and "ads", are left out when their source does not exist.
 */
#include "app/DriveState.h"

#include "app/DriveHome.h"
#include "app/DrivePurchases.h"
#include "app/DriveShop.h"

#include "engine/core/GameObject.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/NativeAlert.h"
#include "engine/ui/Text.h"
#include "game/board/AccessCues.h"
#include "game/board/GeneratorObject.h"
#include "game/board/ItemReach.h"
#include "game/board/ObjectItem.h"
#include "game/board/SmallChest.h"
#include "game/data/MonoUtils.h"
#include "game/data/PileCode.h"
#include "game/data/PileSeed.h"
#include "game/data/PracticeMode.h"
#include "game/data/StageManager.h"
#include "game/play/CountDown.h"
#include "game/play/GoalItem.h"
#include "game/play/GoalManager.h"
#include "game/props/PropItem.h"
#include "game/props/Tutorial.h"
#include "game/services/AccessOptions.h"
#include "game/services/CrossPromoScreen.h"
#include "game/services/FirstOpenReport.h"
#include "game/services/PopupMananger.h"
#include "game/services/SceneLookup.h"
#include "game/services/StoreReview.h"
#include "game/store/PlyxADManager.h"

#include <optional>
#include <string>

namespace app {

namespace {

using Json = nlohmann::ordered_json;

// The face of every prop and booster button on an active object: null when none is on screen.
Json PropFaces() {
    // The keys are all set to null first, so the object has the same five members whatever is on
    // screen.
    Json faces = {{"hint", nullptr},
                  {"shuffle", nullptr},
                  {"freeze", nullptr},
                  {"magnet", nullptr},
                  {"extraTime", nullptr}};
    // If two active buttons share a prop type, the later one in the search overwrites the earlier
    // one's state.
    for (const game::PropItem* face : game::FindObjectsOfType<game::PropItem>()) {
        const char* key = nullptr;
        switch (face->PropType) {
        case game::PropItem::Item::Hint:
            key = "hint";
            break;
        case game::PropItem::Item::Shuffle:
            key = "shuffle";
            break;
        case game::PropItem::Item::FreezeTime:
            key = "freeze";
            break;
        case game::PropItem::Item::Magnet:
            key = "magnet";
            break;
        case game::PropItem::Item::ExtraTime:
            key = "extraTime";
            break;
        // Any other type leaves key null and adds nothing to the report.
        default:
            break;
        }
        if (key)
            faces[key] = std::string(game::PropItem::StateName(face->State()));
    }
    return faces;
}

// Writes its keys at the top level of state, so a key added here must not clash with one from the
// other helpers.
void DescribeStore(Json& state) {
    game::StageManager& store = game::StageManager::Instance();
    state["stage"] = store.Stage();
    state["coins"] = store.GetGoldCoin();
    state["lives"] = store.Life();
    state["unlimitedLives"] = store.LifeNoLimited();
    state["props"] = {{"hint", store.GetPropHintCount()},
                      {"shuffle", store.GetShuffleCount()},
                      {"freeze", store.GetFreezeCount()},
                      {"magnet", store.GetMagnet()},
                      {"extraTime", store.GetExtraTime()}};
    // Goes in after "props" has been assigned, because that assignment replaces the whole object
    // and would drop the faces.
    state["props"]["faces"] = PropFaces();
    const std::optional<game::Tutorial::Step> step = game::Tutorial::Current();
    state["tutorial"] = step ? Json(std::string(game::Tutorial::StepName(*step))) : Json();
    state["ufoStep"] = store.UfoStep();
    state["chestStar"] = store.GetChestStar();
    state["chestLevel"] = store.GetChestLevel();
    state["starQuantity"] = store.StarQuantity();
    state["starChestTarget"] = store.StarRewardTarget();
    // The store keeps the negative flags, mute and no vibration; the report turns both round so
    // that true means on.
    state["sound"] = !store.IsMute();
    state["vibration"] = !store.NoVibration();
    Json access;
    for (game::AccessOption option : game::AccessOptions::All)
        access[std::string(game::AccessOptions::Name(option))] = game::AccessOptions::On(option);
    // Gives the LargeText flag a second time as a word, beside the true or false that the loop
    // wrote under the option's own name.
    access["textSize"] = game::AccessOptions::On(game::AccessOption::LargeText) ? "large" : "normal";
    state["access"] = std::move(access);
    state["layout"] = game::AccessOptions::On(game::AccessOption::LeftHanded) ? "left" : "right";
    // A cap of zero or less means no cap and is reported as null; a cap of 30 is reported as 30.
    const int cap = game::AccessOptions::FrameCap();
    state["frameCap"] = cap > 0 ? Json(cap) : Json();
    state["allLevelsDone"] = store.AllLevelsDone();
    // "levelFault" is present only when the current stage cannot be played, so a reader should
    // test for the key and not for an empty value.
    if (!store.CanPlayCurrent())
        state["levelFault"] = store.LevelFault();
}

// Without a popup manager the answer is still an array, [] and not null, and DescribeGame can
// append to it.
Json DescribePopups() {
    Json popups = Json::array();
    if (const game::PopupMananger* manager = game::PopupMananger::Current())
        for (game::PopupWidget widget : manager->OpenPopups())
            popups.push_back(std::string(game::PopupName(widget)));
    return popups;
}

Json MarkJson(const std::optional<engine::UiShape>& mark) {
    return mark ? Json(std::string(game::AccessCues::MarkName(*mark))) : Json();
}

// "shown" is the label's own text, so it can be compared with the time in "left"; only a timer
// without a label has its duration formatted here instead.
Json DescribeTimer(const game::CountDown& timer) {
    const engine::Text* label = timer.timeText.Get();
    return Json{{"showing", timer.IsShowing()},
                {"shown", label ? label->Value() : game::CountDown::Format(timer.Duration())},
                {"left", timer.Duration()},
                {"stopped", timer.Stop()},
                {"frozen", timer.Freeze()}};
}

void DescribeLevel(Json& state) {
    game::GeneratorObject& generator = game::GeneratorObject::Instance();
    if (!generator.Container())
        return; // no level scene
    // This reference points into state. An ordered_json object keeps its members in a vector, so
    // adding another key to state while level is in use could move them and leave the reference
    // dangling; new keys here belong on level.
    Json& level = state["level"];
    // The loaded level's own stage number comes first; the store's current stage stands in when
    // the generator has no level.
    level["stage"] = generator.Level ? generator.Level->stage : game::StageManager::Instance().Stage();
    Json items = Json::array();
    for (const game::ObjectItem* item : generator.BoardItems()) {
        const glm::vec3 p = item->GetTransform().Position();
        // An item in flight is reported as not reachable without asking ItemReach, since the &&
        // stops at the first false. "uid" is the object's instance id, which tells apart two items
        // with the same "id".
        items.push_back({{"uid", item->GetGameObject().InstanceId()},
                         {"id", item->Id()},
                         {"type", item->Type()},
                         {"position", {p.x, p.y, p.z}},
                         {"match", item->IsMatch()},
                         {"reachable", !item->InFlight() && game::ItemReach::Of(*item).reachable},
                         {"outline", game::AccessCues::Outlined(*item)},
                         {"shape", MarkJson(game::AccessCues::MarkShown(*item))}});
    }
    level["items"] = std::move(items);
    // Containers stand on the board as a player sees them: a key opens a small chest.
    Json containers = Json::array();
    // This search is made without the true that the timer search below passes, so inactive chests
    // are not listed.
    for (const game::SmallChest* chest : game::FindObjectsOfType<game::SmallChest>()) {
        const glm::vec3 p = chest->GetTransform().Position();
        containers.push_back({{"uid", chest->GetGameObject().InstanceId()},
                              {"id", "smallChest"},
                              {"position", {p.x, p.y, p.z}},
                              {"opened", chest->Opened()}});
    }
    level["containers"] = std::move(containers);
    // "hole" is left out, not null, while no target is set.
    if (const engine::Transform* hole = game::MonoUtils::HoleTarget.Get()) {
        const glm::vec3 p = hole->Position();
        level["hole"] = {p.x, p.y, p.z};
    }
    // Cards from all active rows go into one flat list, and empty slots are skipped. A goal's
    // shape is looked up from its id with MarkOf, while an item's comes from MarkShown, the mark
    // on the item itself.
    Json goals = Json::array();
    for (const game::GoalManager* row : game::FindObjectsOfType<game::GoalManager>())
        for (const game::GoalItem* card : row->GoalMaps)
            if (card)
                goals.push_back({{"id", card->Id()},
                                 {"amount", card->Amount()},
                                 {"open", card->IsOpen()},
                                 {"shape", MarkJson(game::AccessCues::MarkOf(card->Id()))}});
    level["goals"] = std::move(goals);
    // A hidden timer (stage 1) is reported too, as not showing.
    for (const game::CountDown* timer : game::FindObjectsOfType<game::CountDown>(true))
        level["timer"] = DescribeTimer(*timer);
    level["starReward"] = game::MonoUtils::StarReward;
    // The seed is written with PileCode, as is the practice pile, so the two can be compared as
    // text.
    const std::optional<uint32_t> pile = game::PileSeed::Current();
    level["pile"] = pile ? Json(game::PileCode::Encode(*pile)) : Json(nullptr);
}

// "stage" is null unless practice is on, but "timer" and "pile" report the current choices even
// when it is off.
Json DescribePractice() {
    const std::optional<uint32_t> chosen = game::PracticeMode::ChosenPile();
    return Json{{"on", game::PracticeMode::Active()},
                {"stage", game::PracticeMode::Active() ? Json(game::PracticeMode::Stage()) : Json(nullptr)},
                {"timer", game::PracticeMode::TimerOn() ? "on" : "off"},
                {"pile", chosen ? Json(game::PileCode::Encode(*chosen)) : Json(nullptr)}};
}

} // namespace

// Takes the PlyxADManager instance without a check; DescribeGame calls it only once HasInstance is
// true.
Json DescribeAds() {
    const game::PlyxADManager& manager = game::PlyxADManager::Instance();
    const engine::IAdNetwork& network = manager.Network();
    Json ads;
    ads["rewardReady"] = network.IsRewardReady("");
    ads["interReady"] = network.IsInterReady("");
    ads["banner"] = network.BannerShown();
    ads["removed"] = manager.AdRemoved();
    ads["showing"] = network.AdShowing();
    // The network interface does not tell which ad shows or for how long, so these details appear
    // only when the local network is in use, and only while its ad is up.
    if (const auto* local = dynamic_cast<const engine::LocalAdNetwork*>(&network)) {
        if (local->AdShowing()) {
            ads["kind"] = local->ShowingKind();
            ads["position"] = local->ShowingPosition();
            ads["secondsLeft"] = local->ShowingSecondsLeft();
        }
        // "outcome" is missing while nothing is scripted; any scripted outcome other than Watched
        // reads as "closed".
        if (const auto scripted = local->ScriptedOutcome())
            ads["outcome"] = *scripted == engine::AdOutcome::Watched ? "watched" : "closed";
    }
    return ads;
}

void DescribeGame(Json& state) {
    if (!game::StageManager::HasInstance())
        return;
    DescribeStore(state);
    // Must be assigned before the names below are pushed: assigning it afterwards would replace
    // the array and lose them. They are appended from the lower layer to the upper one, so a
    // native alert comes last.
    state["popups"] = DescribePopups();
    // The platform's alerts sit above the scene's popups.
    if (game::StoreReview::Instance().Showing())
        state["popups"].push_back("REVIEW_PROMPT");
    game::StoreReview::Instance().Describe(state);
    if (game::CrossPromoScreen::IsOpen())
        state["popups"].push_back("CROSS_PROMO");
    // The store's sheet and the platform's alert cover everything.
    const Json iap = DescribePurchases();
    // The report is const, and operator[] on a const Json requires the key to exist, so contains
    // has to be asked first.
    if (iap.contains("sheet") && !iap["sheet"].is_null())
        state["popups"].push_back("PURCHASE_SHEET");
    if (engine::NativeAlert::Showing())
        state["popups"].push_back("NATIVE_ALERT");
    // Stores the same snapshot that was tested for the sheet, so "popups" and "iap" agree within
    // one answer.
    state["iap"] = iap;
    state["alert"] = DescribeAlert();
    game::CrossPromoScreen::Describe(state);
    if (game::PlyxADManager::HasInstance())
        state["ads"] = DescribeAds();
    game::FirstOpenReport::Describe(state);
    DescribeLevel(state);
    state["practice"] = DescribePractice();
    DescribeHome(state);
    DescribeShop(state);
}

} // namespace app
