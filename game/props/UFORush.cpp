/*
 * Walks a gauge and its row of markers from one step to another, one step at a time. SetStep snaps
 * both to the start and posts a delayed StepTowards, which tweens the fill to the next stop and is
 * called again from the tween's completion until the end is reached.
 */
#include "game/props/UFORush.h"

#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/data/StageManager.h"

#include <algorithm>

namespace game {

void UFORush::ShowMarker(int step) {
    for (size_t i = 0; i < ufoIcoins.size(); ++i)
        if (engine::Image* marker = ufoIcoins[i].Get())
            marker->GetGameObject().SetActive(static_cast<int>(i) == step);
}

void UFORush::SetStep(int start, int end) {
    if (!StageManager::Instance().UfoEnable())
        return;
    // Both ends are later used as indexes into stuckPoints, so a start of 5 becomes 3.
    start = std::clamp(start, 0, kMaxStep);
    end = std::clamp(end, 0, kMaxStep);
    if (engine::Image* gauge = proccess.Get()) {
        // A tween still running from an earlier call would overwrite the fill set below.
        engine::Tweens::Kill(gauge);
        gauge->FillAmount(stuckPoints[static_cast<size_t>(start)]);
    }
    ShowMarker(start);
    engine::Dispatcher::Post(
        this, [this, start, end] { StepTowards(start, end); }, kStepSeconds);
}

void UFORush::StepTowards(int start, int end) {
    if (start == end)
        return;
    const int next = start < end ? start + 1 : start - 1;
    ShowMarker(next);
    engine::Image* gauge = proccess.Get();
    // With no gauge there is no tween to wait for, so the marker runs through to the end within
    // this one call.
    if (!gauge) {
        StepTowards(next, end);
        return;
    }
    engine::Ref<UFORush> self(this);
    engine::Tween::To([gauge] { return gauge->FillAmount(); },
                      [gauge](float fill) { gauge->FillAmount(fill); },
                      stuckPoints[static_cast<size_t>(next)], kStepSeconds, gauge)
        .OnComplete([self, next, end] {
            if (UFORush* rush = self.Get())
                rush->StepTowards(next, end);
        });
}

} // namespace game
