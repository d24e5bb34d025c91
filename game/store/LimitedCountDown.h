#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string>

namespace engine {
class Text;
}

namespace game {

// The time left of the running special offer, as total hours, minutes and seconds, once a
// second while active. At the end it shows "00:00:00" and stops.
class LimitedCountDown final : public engine::Component {
  public:
    // Set in the scene.
    engine::Ref<engine::Text> CountdownText;
    bool TimeOutHide = false;
    std::function<void()> OnFinished;

    // The text for the window's span now; "00:00:00" once any part of it is negative.
    static std::string Text();

    void OnEnable() override;
    void OnDisable() override;

  private:
    // Writes the text; false when the window has ended.
    bool Step();
    engine::Routine Run();
    engine::RoutineHandle m_run{};
    bool m_running = false;
};

} // namespace game
