/*
 * Writes a snapshot of the board into a JSON report: stage, items, goals, timer and star reward.
 * Without a board container the report is left untouched, so a missing "level" key means that no
 * board is up.
 */
#include "game/board/LevelDescription.h"

#include "engine/core/GameObject.h"
#include "game/board/GeneratorObject.h"
#include "game/board/ItemReach.h"
#include "game/board/ObjectItem.h"
#include "game/data/MonoUtils.h"
#include "game/data/StageManager.h"
#include "game/play/CountDown.h"
#include "game/play/GoalItem.h"
#include "game/play/GoalManager.h"
#include "game/services/SceneLookup.h"

#include <nlohmann/json.hpp>

namespace game {

void DescribeLevel(nlohmann::ordered_json& state) {
    GeneratorObject& generator = GeneratorObject::Instance();
    if (!generator.Container())
        return; // no level scene
    nlohmann::ordered_json& level = state["level"];
    // The level last built takes precedence; the stage manager answers when none has been built.
    level["stage"] = generator.Level ? generator.Level->stage : StageManager::Instance().Stage();
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    // Items come in child order. Each one gets its own reach test of up to 49 rays, so the cost of
    // a report grows with the board.
    for (const ObjectItem* item : generator.BoardItems()) {
        const glm::vec3 p = item->GetTransform().Position();
        items.push_back({{"uid", item->GetGameObject().InstanceId()},
                         {"id", item->Id()},
                         {"type", item->Type()},
                         {"position", {p.x, p.y, p.z}},
                         {"match", item->IsMatch()},
                         {"reachable", ItemReach::Of(*item).reachable}});
    }
    level["items"] = std::move(items);

    nlohmann::ordered_json goals = nlohmann::ordered_json::array();
    // Cards that are not open are listed too, with "open" false; empty slots are skipped.
    for (const GoalManager* row : FindObjectsOfType<GoalManager>())
        for (const GoalItem* card : row->GoalMaps)
            if (card)
                goals.push_back({{"id", card->Id()}, {"amount", card->Amount()}, {"open", card->IsOpen()}});
    level["goals"] = std::move(goals);
    // A hidden timer (stage 1) is reported too, as not showing.
    for (const CountDown* timer : FindObjectsOfType<CountDown>(true)) {
        // The key "timer" is set only when a timer exists.
        nlohmann::json described;
        timer->Describe(described);
        level["timer"] = described;
    }
    level["starReward"] = MonoUtils::StarReward;
}

} // namespace game
