/*
 * Runs a spark along a ring by placing a cursor frame by frame from a coroutine, then hides it or
 * sends it on a spiral to the chest. DoSark starts the run, Run steps it and picks the ending by
 * the fill it stops at. FlyToTarget publishes OPEN_LEVEL_CHEST when the flight ends, or at once
 * when a reference it needs is not set.
 */
#include "game/home/LevelChestSpark.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/data/UBus.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace game {

namespace {

// atan2 answers within -pi to pi; negative angles are shifted by a full turn, so the bottom of the
// ring gives 3/2 pi and not -pi/2.
float Angle(float x, float y) {
    float angle = std::atan2(y, x);
    if (angle < 0)
        angle += glm::two_pi<float>();
    return angle;
}

} // namespace

glm::vec2 LevelChestSpark::OnRing(float fill, float radius) {
    // Fill 0 is 270 degrees, the bottom; 0.25 gives 180, the left, and 0.5 gives 90, the top.
    const float angle = glm::radians(270.0f - fill * 360.0f);
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

std::vector<glm::vec3> LevelChestSpark::Spiral(glm::vec2 c, glm::vec3 t) {
    const float theta0 = Angle(c.x, c.y);
    const float theta1 = Angle(t.x, t.y);
    const float delta = theta1 - theta0;
    const float from = glm::length(c);
    const float to = glm::length(t);
    std::vector<glm::vec3> points;
    points.reserve(kPathPoints);
    // No turn or no start radius gives no spiral: the spark goes straight.
    if (std::abs(delta) < 1e-4f || from <= 0 || to <= 0) {
        for (int i = 0; i < kPathPoints; ++i)
            points.push_back(glm::mix(glm::vec3(c, 0), t, static_cast<float>(i) / (kPathPoints - 1)));
        return points;
    }
    // Solves r = a * e^(k * theta) so that the radius is from at theta0 and to at theta1. Halfway
    // it is the geometric mean: between 240 and 60 it passes 120. Dividing by delta relies on the
    // check above.
    const float k = std::log(to / from) / delta;
    const float a = from / std::exp(k * theta0);
    for (int i = 0; i < kPathPoints; ++i) {
        const float theta = theta0 + static_cast<float>(i) * delta / (kPathPoints - 1);
        const float r = a * std::exp(k * theta);
        points.emplace_back(r * std::cos(theta), r * std::sin(theta), 0);
    }
    return points;
}

void LevelChestSpark::DoSark(float from, float to, float seconds) {
    if (engine::GameObject* shown = spark.Get()) {
        shown->SetActive(true);
        for (engine::ParticleSystem* system : shown->GetComponentsInChildren<engine::ParticleSystem>())
            system->Play();
    }
    Place(from);
    // An earlier run must end first, or two coroutines would move the same cursor.
    StopCoroutine(m_running);
    m_running = StartCoroutine(Run(from, to, seconds));
}

// Real time, so a slowed game clock does not hold the spark back.
engine::Routine LevelChestSpark::Run(float from, float to, float seconds) {
    const double start = engine::Time::RealtimeSinceStartup();
    for (;;) {
        const double elapsed = engine::Time::RealtimeSinceStartup() - start;
        // Tested before the division below, so a duration of 0 goes straight to the end position.
        if (elapsed >= seconds)
            break;
        Place(from + (to - from) * static_cast<float>(elapsed / seconds));
        co_await engine::NextFrame{};
    }
    // The last frame falls short of the end, so the cursor is set there exactly.
    Place(to);
    // Position 10 of the level ring fills 0.082 + 0.836 = 0.918; position 9 gives about 0.834 and
    // just hides the spark. The tolerance absorbs float rounding.
    if (std::abs(to - kFullBlock) <= 0.001f)
        FlyToTarget();
    else
        Hide();
}

void LevelChestSpark::Place(float fill) {
    if (engine::RectTransform* moved = cursor.Get())
        moved->AnchoredPosition(OnRing(fill, radius));
}

void LevelChestSpark::FlyToTarget() {
    engine::Transform* frame = center.Get();
    engine::RectTransform* moved = cursor.Get();
    engine::GameObject* flying = spark.Get();
    if (!frame || !moved || !target || !flying) {
        // Nothing to show: the chest still opens.
        UBus::Publish(UBusEventType::OPEN_LEVEL_CHEST);
        Hide();
        return;
    }
    // Spiral turns around the origin, so both ends are taken in the centre's frame and the
    // finished points go back to world space.
    const glm::vec3 chest = frame->InverseTransformPoint(target->Position()) + kChestOffset;
    std::vector<glm::vec3> path = Spiral(moved->AnchoredPosition(), chest);
    for (glm::vec3& point : path)
        point = frame->TransformPoint(point);
    engine::Ref<LevelChestSpark> self(this);
    engine::Tween::Path(&flying->GetTransform(), std::move(path), kFlightTime, engine::PathType::Linear, 10)
        .OnComplete([self] {
            // Published ahead of the check on self, so the event does not depend on this component
            // still existing.
            UBus::Publish(UBusEventType::OPEN_LEVEL_CHEST);
            if (LevelChestSpark* done = self.Get())
                done->Hide();
        });
}

void LevelChestSpark::Hide() {
    if (engine::GameObject* shown = spark.Get())
        shown->SetActive(false);
}

} // namespace game
