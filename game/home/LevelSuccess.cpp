/*
 * Writes the cleared level into a translated title and moves the progress bar from the previous
 * level's share to the new one.
 */
#include "game/home/LevelSuccess.h"

#include "engine/ui/Text.h"
#include "game/board/Utils.h"
#include "game/home/UnPackedProgress.h"
#include "game/services/I18n.h"

namespace game {

void LevelSuccess::SetTitle(int stage) {
    if (engine::Text* title = levelTitle.Get())
        title->Value(I18n::Instance().Translate("LEVEL {0} CLEAR", {stage}));
}

float LevelSuccess::StartShare(int stage) {
    const float previous = Utils::GetfillAmount(stage - 1);
    return previous >= 1.0f ? 0.0f : previous;
}

void LevelSuccess::SetProccess(int stage, bool animation) {
    UnPackedProgress* bar = progress.Get();
    if (!bar)
        return;
    // Set without animation first, so that the second call has the right point to grow from.
    bar->SetProccess(StartShare(stage), false);
    bar->SetProccess(Utils::GetfillAmount(stage), animation);
}

} // namespace game
