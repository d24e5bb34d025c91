/*
 * Puts one level on the board and takes it off again. Level() formats and checks the level, clears
 * the previous board, has the generator build the items and the goal row deal its cards.
 * BoosterSelect() then follows from one of two callbacks: the opening of the first goal group or,
 * when the special item tutorial runs, the hiding of that tutorial. While boosters play, the clock
 * and the props bar are off, and the last booster in the chain turns them on again through
 * LetTimerRun(). Callbacks hold an engine::Ref and look this component up again before using it.
 */
#include "game/play/LevelEntity.h"

#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "game/board/GeneratorObject.h"
#include "game/board/MatchPanel.h"
#include "game/board/Utils.h"
#include "game/data/PracticeMode.h"
#include "game/data/ResLoader.h"
#include "game/data/StageManager.h"
#include "game/play/CountDown.h"
#include "game/play/ExtraTime.h"
#include "game/play/GoalManager.h"
#include "game/play/TopBanner.h"
#include "game/props/Tutorial.h"
#include "game/services/GameAnalytics.h"

#include <string>
#include <vector>

namespace game {

namespace {
constexpr int kMagnetItems = 10;
constexpr double kAfterLightning = 2.0;
constexpr double kAfterMagnet = 2.5;

// Cuts the mark only where it ends the name: in "Apple(Clone)" it is found at 5, and 5 + 7 equals
// the size of 12, so "Apple" is left. A mark in the middle of a name stays.
std::string TemplateName(std::string name) {
    constexpr std::string_view clone = "(Clone)";
    if (const size_t at = name.rfind(clone); at != std::string::npos && at + clone.size() == name.size())
        name.erase(at);
    return name;
}
} // namespace

void LevelEntity::Awake() {
    GeneratorObject::Instance().Container(Container);
}

void LevelEntity::Level(std::shared_ptr<game::Level> next) {
    if (!next)
        return;
    // Formatting writes into the caller's object and has to come before Playable(), which judges
    // the formatted level. A refusal returns before anything is replaced, so the old level and its
    // board stay as they were.
    ResLoader::Instance().FormatLevel(*next);
    if (!next->Playable()) {
        engine::Log::Warn("Main: stage {} cannot be played: {}", next->stage, next->faults.front());
        return;
    }
    level = std::move(next);
    if (TopBanner* banner = topBanner.Get()) {
        banner->Level(level->stage);
        banner->StarCount(StageManager::Instance().StarQuantity());
    }
    if (CountDown* timer = countDown.Get())
        timer->Duration(level->duration);
    GameAnalytics::GameStart(level->stage);

    Tutorial* tutorial = Tutorial::Instance();
    // A hint left on screen belongs to the board being cleared away.
    if (tutorial)
        tutorial->Hide();
    // Must run before Build(): it despawns every active child of Container, so afterwards it would
    // take the new items too.
    Reset();
    GeneratorObject::Instance().Build(level);
    const bool specialTutorial = tutorial && tutorial->SpecialItemTutorial(level->stage);
    if (GoalManager* goals = goalManager.Get()) {
        engine::Ref<LevelEntity> self(this);
        // The flag is captured by value, so exactly one of the two callbacks set up here goes on
        // to the boosters.
        goals->AddGoal(level->goals, [self, specialTutorial] {
            if (LevelEntity* entity = self.Get(); entity && !specialTutorial)
                entity->BoosterSelect();
        });
    }
    if (specialTutorial) {
        engine::Ref<LevelEntity> self(this);
        tutorial->ItemHideCallback = [self] {
            if (LevelEntity* entity = self.Get())
                entity->BoosterSelect();
        };
    }
}

void LevelEntity::LetTimerRun() {
    if (CountDown* timer = countDown.Get())
        timer->Stop(false);
    if (PropEnable)
        PropEnable(true);
}

void LevelEntity::BoosterSelect() {
    StageManager& store = StageManager::Instance();
    if (PracticeMode::Active())
        return; // a practice spends no booster and runs no UFO rush
    const bool ufo = store.UfoEnable() && store.UfoStep() > 0;
    if (!store.MagnetUsed() && !store.ExtraTimeUsed() && !ufo)
        return;
    if (CountDown* timer = countDown.Get())
        timer->Stop(true);
    if (PropEnable)
        PropEnable(false);
    const int stage = level ? level->stage : store.Stage();
    engine::Ref<LevelEntity> self(this);
    // Start time of the next booster, counted from now. With a UFO step, a magnet and extra time,
    // they start at 0, 2.0 and 4.5 seconds; with no UFO step the magnet starts at 0 and extra time
    // at 2.5.
    double delay = 0;

    if (store.UfoStep() > 0) {
        if (MatchPanel* match = matchPanel.Get()) {
            // The amount doubles with each step of the run: step 1 asks for 2, step 3 for 8.
            match->lightning(1 << store.UfoStep(), [self, stage](int count) {
                GameAnalytics::PropsConsume(stage, "UFO_SUCKUP", count);
                StageManager& now = StageManager::Instance();
                // The clock restarts here only if neither the magnet nor extra time is still to
                // come; the magnet's callback makes the same test for extra time.
                if (LevelEntity* entity = self.Get(); entity && !now.MagnetUsed() && !now.ExtraTimeUsed())
                    entity->LetTimerRun();
            });
        }
        delay = kAfterLightning;
    }
    if (store.MagnetUsed()) {
        Utils::IsPlay = false;
        engine::Dispatcher::Post(
            this,
            [self, stage] {
                LevelEntity* entity = self.Get();
                MatchPanel* match = entity ? entity->matchPanel.Get() : nullptr;
                if (!match)
                    return;
                match->SuckUp(kMagnetItems, [self, stage](int) {
                    GameAnalytics::PropsConsume(stage, "MAGNET", 1);
                    if (LevelEntity* owner = self.Get(); owner && !StageManager::Instance().ExtraTimeUsed())
                        owner->LetTimerRun();
                });
                // Reached only when the match panel was found, so a magnet that could not be
                // played is not taken from the store.
                StageManager::Instance().AddMagnet(-1);
            },
            delay);
        delay += kAfterMagnet;
    }
    if (store.ExtraTimeUsed()) {
        engine::Dispatcher::Post(
            this,
            [self, stage] {
                LevelEntity* entity = self.Get();
                ExtraTime* clock = entity ? entity->extraTime.Get() : nullptr;
                if (!clock)
                    return;
                clock->AppendTime([self, stage] {
                    GameAnalytics::PropsConsume(stage, "EXTRATIME", 1);
                    if (LevelEntity* owner = self.Get())
                        owner->LetTimerRun();
                });
                StageManager::Instance().AddExtraTime(-1);
            },
            delay);
    }
}

// Records the active children of Container under their template names, with world position and
// Euler angles. With no Container the snapshot holds the level alone.
game::CheckPoint LevelEntity::CheckPoint() const {
    game::CheckPoint snapshot;
    snapshot.level = level;
    if (!Container)
        return snapshot;
    for (engine::Transform* child : Container->Children()) {
        const engine::GameObject& object = child->GetGameObject();
        if (!object.ActiveSelf())
            continue;
        const glm::vec3 position = child->Position();
        const glm::vec3 rotation = child->EulerAngles();
        snapshot.status.push_back({TemplateName(object.Name()),
                                   {position.x, position.y, position.z},
                                   {rotation.x, rotation.y, rotation.z}});
    }
    return snapshot;
}

// The match zone is emptied first, and that happens even when no Container is set.
void LevelEntity::Reset() {
    if (MatchPanel* match = matchPanel.Get())
        match->Reset();
    if (!Container)
        return;
    // Copy first: despawning reorders nothing but may be reentrant through hooks.
    std::vector<engine::GameObject*> items;
    for (engine::Transform* child : Container->Children())
        if (child->GetGameObject().ActiveSelf())
            items.push_back(&child->GetGameObject());
    for (engine::GameObject* item : items)
        engine::Pool::Main().Despawn(item);
}

} // namespace game
