#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/UiEvent.h"

#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

// A percentage bar towards the next pack of levels.
class UnPackedProgress final : public engine::Component {
  public:
    static constexpr int kSteps = 30;
    static constexpr float kPause = 0.1f;

    engine::Ref<engine::Text> ProccessTips;
    engine::Ref<engine::Image> ProccessImage;
    // Raised when an animated change has ended.
    engine::UiEvent<> OnComplete;

    // "46%" for 0.456; a half rounds to the even number ("12%" for 0.125).
    static std::string Percent(float proccess);

    void SetProccess(float proccess, bool animation);

  private:
    engine::Routine Animate(float proccess);
    void Show(float fill);

    engine::RoutineHandle m_running{};
};

} // namespace game
