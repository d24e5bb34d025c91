/*
 * Dresses the start button once, in Start, from the current stage's badge and the UFO step;
 * without a current stage the hard badge stays hidden.
 */
#include "game/home/HomeStart.h"

#include "engine/core/GameObject.h"
#include "game/data/Level.h"
#include "game/data/StageManager.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace game {

void HomeStart::Start() {
    StageManager& store = StageManager::Instance();
    std::string kind = store.CurrentStage() ? store.CurrentStage()->badge : "";
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return std::tolower(c); });
    if (engine::GameObject* hard = badge.Get())
        hard->SetActive(kind == "hard");
    const int step = store.UfoStep();
    // Step 2 shows just Crowns[1]; step 0 hides them all.
    for (size_t i = 0; i < Crowns.size(); ++i)
        if (engine::GameObject* crown = Crowns[i].Get())
            crown->SetActive(step == static_cast<int>(i) + 1);
}

} // namespace game
