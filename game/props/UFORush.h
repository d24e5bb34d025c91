#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace engine {
class Image;
}

namespace game {

// The UFO step gauge: one marker per step and a fill that moves from step to step.
class UFORush final : public engine::Component {
  public:
    static constexpr int kMaxStep = 3;
    static constexpr float kStepSeconds = 0.3f;

    // Set in the scene: a marker per step 0 to 3, and the gauge.
    std::vector<engine::Ref<engine::Image>> ufoIcoins;
    engine::Ref<engine::Image> proccess;
    std::vector<float> stuckPoints{0, 0.33f, 0.66f, 1};

    // Shows step start at once, then moves the gauge to step end.
    void SetStep(int start, int end);

  private:
    void StepTowards(int start, int end);
    void ShowMarker(int step);
};

} // namespace game
