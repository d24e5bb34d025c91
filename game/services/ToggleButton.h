#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

enum class ToggleState { ON, OFF };

// An on/off switch of the settings page: Offset is the knob shown in the off position.
class ToggleButton final : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Offset;
    // The part shown in the on position; optional.
    engine::Ref<engine::GameObject> OnFace;

    ToggleState State() const { return _state; }
    void State(ToggleState state);
    void SetStat(bool on) { State(on ? ToggleState::ON : ToggleState::OFF); }

  private:
    ToggleState _state = ToggleState::ON;
};

} // namespace game
