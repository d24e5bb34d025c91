/*
 * Drives an image fill and a percentage text together, either at once or over a run of frames.
 * SetProccess first stops a running animation, so two never write the bar at the same time, and a
 * stopped one raises no OnComplete.
 */
#include "game/home/UnPackedProgress.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace game {

std::string UnPackedProgress::Percent(float proccess) {
    // nearbyint follows the default rounding, which sends halves to the even neighbour.
    return std::to_string(static_cast<long>(std::nearbyint(static_cast<double>(proccess) * 100.0))) + "%";
}

void UnPackedProgress::SetProccess(float proccess, bool animation) {
    StopCoroutine(m_running);
    m_running = {};
    if (!animation) {
        Show(proccess);
        return;
    }
    m_running = StartCoroutine(Animate(proccess));
}

engine::Routine UnPackedProgress::Animate(float proccess) {
    co_await engine::Wait{kPause};
    float fill = ProccessImage ? ProccessImage->FillAmount() : 0.0f;
    // The start is the fill found after the pause. From 0.2 to 0.5 each of the 30 frames adds
    // 0.01; a lower target gives a negative step and the bar shrinks.
    const float step = (proccess - fill) / kSteps;
    for (int i = 0; i < kSteps; ++i) {
        fill += step;
        Show(fill);
        co_await engine::NextFrame{};
    }
    co_await engine::Wait{kPause};
    OnComplete.Invoke();
}

void UnPackedProgress::Show(float fill) {
    if (engine::Image* bar = ProccessImage.Get())
        bar->FillAmount(fill);
    if (engine::Text* tips = ProccessTips.Get())
        tips->Value(Percent(fill));
}

} // namespace game
