/*
 * A press makes the body kinematic and lifts it onto a horizontal plane under the pointer, drags
 * move it there while measuring its speed, and the release gives it back to physics with that
 * speed. m_held ties the three together: drags and releases count only after a press that found a
 * body.
 */
#include "game/scenes/SandboxGrab.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/PointerEventData.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

namespace game {

void SandboxGrab::OnPointerDown(const engine::PointerEventData& event) {
    auto* body = GetComponent<engine::Rigidbody>();
    if (!body)
        return;
    body->IsKinematic(true);
    m_held = true;
    // Forgets the speed of the last throw, so it cannot leak into this one.
    m_velocity = glm::vec3(0);
    m_last = GetTransform().Position();
    m_lastTime = engine::Time::GameTime();
    MoveUnder(event.position);
}

void SandboxGrab::OnPointerDrag(const engine::PointerEventData& event) {
    if (m_held)
        MoveUnder(event.position);
}

void SandboxGrab::OnPointerUp(const engine::PointerEventData&) {
    auto* body = GetComponent<engine::Rigidbody>();
    if (!body || !m_held)
        return;
    m_held = false;
    body->IsKinematic(false);
    body->Velocity(m_velocity + glm::vec3(0, -2, 0));
    body->WakeUp();
}

void SandboxGrab::MoveUnder(glm::vec2 screen) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera)
        return;
    const engine::Ray ray = camera->ScreenPointToRay(screen);
    // A ray nearly level with the plane would divide by almost zero, so the item stays put.
    if (std::abs(ray.direction.y) < 1e-4f)
        return;
    // Solves for height 2.5: from 12.5 straight down, (2.5 - 12.5) / -1 = 10.
    const float distance = (kLiftHeight - ray.origin.y) / ray.direction.y;
    const glm::vec3 target = ray.GetPoint(distance);
    const double now = engine::Time::GameTime();
    // Samples at the same instant carry no speed.
    if (now > m_lastTime) {
        m_velocity = (target - m_last) / static_cast<float>(now - m_lastTime);
        m_last = target;
        m_lastTime = now;
    }
    GetTransform().Position(target);
}

} // namespace game
