/*
 * Simulate ages and moves the live particles, closes the gaps left by dead ones and only then
 * emits what the schedule owes for the elapsed time, so a new particle first moves on the
 * following call. The drawn data in m_particles and the hidden data in m_motion share an index and
 * must grow, shrink and move together. The schedule runs on m_playTime, with m_fresh admitting
 * bursts at the very start of a round and m_rateCarry holding the fraction of a particle not yet
 * emitted. Being enabled puts a system in the shared list; being disabled takes it out and drops
 * its particles.
 */
#include "engine/anim/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kMaxRoundsPerFrame = 100;

// Uniform over the cone of half-angle spread (degrees) around axis.
glm::vec3 RandomDirection(const glm::vec3& axis, float spreadDegrees) {
    const float cosSpread = std::cos(glm::radians(std::clamp(spreadDegrees, 0.0f, 180.0f)));
    // Drawing the cosine evenly, not the angle, gives equal areas of the sphere equal chances;
    // even angles would crowd around the axis. A spread of 90 gives cosines from 0 to 1, a half
    // sphere.
    const float cosTheta = Random::Range(cosSpread, 1.0f);
    // Rounding could push the difference just below zero, and the root would then be NaN.
    const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    const float phi = Random::Range(0.0f, glm::two_pi<float>());
    const glm::vec3 w = glm::normalize(axis);
    // The helper must not be parallel to w, or the cross product is zero and cannot be normalized.
    const glm::vec3 helper = std::abs(w.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 u = glm::normalize(glm::cross(helper, w));
    const glm::vec3 v = glm::cross(w, u);
    return w * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
}

glm::vec3 RandomInSphere() {
    // Draws from the enclosing cube until a point lies in the sphere. About 52% do, so running out
    // of attempts and returning the centre is extremely rare.
    for (int attempt = 0; attempt < 32; ++attempt) {
        const glm::vec3 p{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1)
            return p;
    }
    return glm::vec3(0);
}
} // namespace

void ParticleSystem::Play() {
    m_playing = true;
    // Particles already out stay; just the schedule starts over, with bursts at time 0 included.
    m_fresh = true;
    m_playTime = 0;
    m_rateCarry = 0;
}

void ParticleSystem::Stop(bool clear) {
    m_playing = false;
    if (clear)
        Clear();
}

void ParticleSystem::Clear() {
    m_particles.clear();
    m_motion.clear();
}

void ParticleSystem::Emit(int count) {
    const Transform& transform = GetTransform();
    const glm::vec3 origin = transform.Position();
    // A zero direction cannot be normalized in RandomDirection, so world up takes its place.
    const glm::vec3 axis = glm::length(m_settings.direction) > 0 ? transform.Rotation() * m_settings.direction
                                                                 : glm::vec3(0, 1, 0);
    // Particles beyond the maximum are dropped, not put off until there is room.
    for (int i = 0; i < count && static_cast<int>(m_particles.size()) < m_settings.maxParticles; ++i) {
        Motion motion;
        const glm::vec3 start = origin + RandomInSphere() * m_settings.radius;
        motion.velocity = RandomDirection(axis, m_settings.spreadAngle) *
                          Random::Range(m_settings.speed.x, m_settings.speed.y);
        motion.lifetime = std::max(1e-3f, Random::Range(m_settings.lifetime.x, m_settings.lifetime.y));
        motion.startSize = Random::Range(m_settings.startSize.x, m_settings.startSize.y);
        m_particles.push_back({start, motion.startSize, m_settings.startColor});
        m_motion.push_back(motion);
    }
}

void ParticleSystem::EmitScheduled(float from, float to) {
    int count = 0;
    for (const ParticleBurst& burst : m_settings.bursts)
        if ((m_fresh ? burst.time >= from : burst.time > from) && burst.time <= to)
            count += burst.count;
    m_fresh = false;
    // At 10 per second and steps of 0.25 s, the first step makes 2.5: 2 are emitted and 0.5
    // carried, so the second step emits 3. Without the carry, short frames would emit nothing.
    m_rateCarry += m_settings.rateOverTime * std::max(0.0f, to - from);
    const int fromRate = static_cast<int>(m_rateCarry);
    m_rateCarry -= static_cast<float>(fromRate);
    Emit(count + fromRate);
}

void ParticleSystem::Simulate(float seconds) {
    const float dt = std::max(0.0f, seconds);
    // Survivors slide down to out, which never passes i, so no unread entry is overwritten and the
    // order is kept.
    size_t out = 0;
    for (size_t i = 0; i < m_particles.size(); ++i) {
        Motion motion = m_motion[i];
        Particle particle = m_particles[i];
        motion.age += dt;
        if (motion.age >= motion.lifetime)
            continue;
        motion.velocity += m_settings.gravity * dt;
        particle.position += motion.velocity * dt;
        const float t = motion.age / motion.lifetime;
        particle.color = m_settings.startColor + (m_settings.endColor - m_settings.startColor) * t;
        // A start size of 0.2 with an end factor of 0 is 0.1 halfway through the life.
        particle.size = motion.startSize * (1 + (m_settings.endSizeFactor - 1) * t);
        m_particles[out] = particle;
        m_motion[out] = motion;
        ++out;
    }
    m_particles.resize(out);
    m_motion.resize(out);

    if (!m_playing)
        return;
    const float duration = std::max(0.0f, m_settings.duration);
    float to = m_playTime + dt;
    // With duration 1, time 0.75 and a step of 0.5, this emits for 0.75 to 1, and the call after
    // the loop covers 0 to 0.25. A zero duration skips the loop, since subtracting it would make
    // no progress.
    for (int round = 0; m_settings.loop && duration > 0 && to >= duration && round < kMaxRoundsPerFrame;
         ++round) {
        EmitScheduled(m_playTime, duration);
        to -= duration;
        m_playTime = 0;
        m_fresh = true;
    }
    // The last step is cut at the duration, so later bursts do not fire. Particles already out
    // live on after m_playing turns false.
    if (!m_settings.loop && to >= duration) {
        EmitScheduled(m_playTime, duration);
        m_playTime = duration;
        m_playing = false;
        return;
    }
    EmitScheduled(m_playTime, to);
    m_playTime = to;
}

void ParticleSystem::OnEnable() {
    s_systems.push_back(this);
    if (m_settings.playOnEnable)
        Play();
}

void ParticleSystem::OnDisable() {
    // Keeps the renderer's list free of pointers to disabled systems.
    std::erase(s_systems, this);
    Stop(true);
}

void ParticleSystem::Update() {
    Simulate(m_settings.unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

} // namespace engine
