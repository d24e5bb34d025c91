#pragma once

#include "engine/audio/IAudioBackend.h"

namespace engine {

// Plays nothing, but keeps time: headless runs and tests see the same positions, loops and
// endings as a player would hear.
class SilentAudioBackend final : public IAudioBackend {
  public:
    std::string_view Name() const override { return "silent"; }
    void Play(AudioSource& /*source*/) override {}
    void Pause(AudioSource& /*source*/) override {}
    void Stop(AudioSource& /*source*/) override {}
    void Update(const std::vector<AudioSource*>& sources, float deltaTime) override;
};

} // namespace engine
