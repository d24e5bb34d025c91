#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace engine {
class GameObject;
}

namespace game {

enum class ButtonState { NORMAL, LOADING };

// The two looks of a button that starts a rewarded advert: normal, or loading while no advert is
// ready. It returns to normal when it becomes active and when an advert becomes ready.
class ButtonStateManager final : public engine::Component {
  public:
    // Set in the template; each optional.
    engine::Ref<engine::GameObject> normal;
    engine::Ref<engine::GameObject> loading;

    ButtonState State() const { return _state; }
    void State(ButtonState state);

    void OnEnable() override;
    void OnDisable() override;

  private:
    ButtonState _state = ButtonState::NORMAL;
    uint64_t m_listener = 0;
};

} // namespace game
