#pragma once

#include "engine/audio/IAudioBackend.h"
#include "engine/core/Runtime.h"

#include <memory>
#include <vector>

namespace engine {

class AudioSource;

// The engine's sound system: owns the back end (silent until the application installs another)
// and moves every playing source on once a frame. Reached by Runtime::Current().System<Audio>().
class Audio final : public EngineSystem {
  public:
    Audio();
    ~Audio() override;

    IAudioBackend& Backend() { return *m_backend; }
    // Hands every playing or paused source over to backend, at its position.
    void Backend(std::unique_ptr<IAudioBackend> backend);

    // The sources now playing or paused.
    const std::vector<AudioSource*>& Sources() const { return m_sources; }

    void Update() override;

  private:
    friend class AudioSource;
    void Attach(AudioSource& source);
    void Detach(AudioSource& source);

    std::unique_ptr<IAudioBackend> m_backend;
    std::vector<AudioSource*> m_sources;
};

} // namespace engine
