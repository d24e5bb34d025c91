#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace game {

// Lets the pointer lift a sandbox item to a fixed height, carry it and throw it back.
class SandboxGrab final : public engine::Component {
  public:
    static constexpr float kLiftHeight = 2.5f;

    void OnPointerDown(const engine::PointerEventData& event) override;
    void OnPointerDrag(const engine::PointerEventData& event) override;
    void OnPointerUp(const engine::PointerEventData& event) override;

    bool Held() const { return m_held; }

  private:
    void MoveUnder(glm::vec2 screen);

    bool m_held = false;
    glm::vec3 m_velocity{0};
    glm::vec3 m_last{0};
    double m_lastTime = 0;
};

} // namespace game
