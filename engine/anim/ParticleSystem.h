#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiDrawList.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

// One live particle as the renderer draws it: a camera-facing square in world units.
struct Particle {
    glm::vec3 position{0};
    float size = 0.1f;
    glm::vec4 color{1}; // straight alpha
};

// Particles emitted at a time after Play.
struct ParticleBurst {
    float time = 0;
    int count = 10;
};

// How a particle system emits and moves its particles. Ranges are min, max (both possible).
struct ParticleSettings {
    float duration = 1; // one round of emission, seconds
    bool loop = false;  // start the round again when it ends
    bool playOnEnable = true;
    bool unscaledTime = false; // run on real time
    std::vector<ParticleBurst> bursts{{0, 10}};
    float rateOverTime = 0; // particles per second besides the bursts
    glm::vec2 lifetime{0.5f, 1};
    glm::vec2 speed{1, 3};
    glm::vec2 startSize{0.1f, 0.2f};
    float endSizeFactor = 1; // size at the end of a life, times the start size
    glm::vec4 startColor{1};
    glm::vec4 endColor{1, 1, 1, 0}; // colours blend from start to end over a life
    glm::vec3 gravity{0};           // world units per second squared
    glm::vec3 direction{0, 1, 0};   // local axis of the emission cone
    float spreadAngle = 180;        // cone half-angle, degrees (180: all directions)
    float radius = 0;               // particles start anywhere in this sphere around the object
    UiShape shape = UiShape::Circle;
    int maxParticles = 1000;
};

// Simple bursts of coloured billboards, simulated here and drawn by the renderer from Particles().
// Particles live in world space: moving the object does not drag the ones already out.
class ParticleSystem final : public Component {
  public:
    // The enabled systems, for the renderer.
    static const std::vector<ParticleSystem*>& All() { return s_systems; }

    const ParticleSettings& Settings() const { return m_settings; }
    void Settings(ParticleSettings settings) { m_settings = std::move(settings); }
    ParticleSettings& EditSettings() { return m_settings; }

    // Starts a round of emission from its beginning.
    void Play();
    // Stops emitting; particles out already live on unless cleared.
    void Stop(bool clear = false);
    void Clear();
    // Emits now, outside the schedule.
    void Emit(int count);
    bool IsPlaying() const { return m_playing; }
    // Emitting or with particles still alive.
    bool IsAlive() const { return m_playing || !m_particles.empty(); }

    const std::vector<Particle>& Particles() const { return m_particles; }

    // Moves the simulation on by seconds (the frame's time, each Update).
    void Simulate(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    struct Motion {
        glm::vec3 velocity{0};
        float age = 0;
        float lifetime = 1;
        float startSize = 0.1f;
    };
    void EmitScheduled(float from, float to);

    static inline std::vector<ParticleSystem*> s_systems;

    ParticleSettings m_settings;
    std::vector<Particle> m_particles;
    std::vector<Motion> m_motion; // parallel to m_particles
    bool m_playing = false;
    bool m_fresh = false; // bursts at the current time fire too
    float m_playTime = 0;
    float m_rateCarry = 0;
};

} // namespace engine
