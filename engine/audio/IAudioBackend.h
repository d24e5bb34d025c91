#pragma once

#include <string_view>
#include <vector>

namespace engine {

class AudioSource;

// What makes sources audible (or not) and moves their play positions on. The Audio system owns
// one; a source reaches it only through Audio.
class IAudioBackend {
  public:
    virtual ~IAudioBackend() = default;

    virtual std::string_view Name() const = 0;

    // Starts source at its play position: a fresh start, or a resume after Pause.
    virtual void Play(AudioSource& source) = 0;
    virtual void Pause(AudioSource& source) = 0;
    // Ends playback and lets go of what it held for source; harmless for a source it does not know.
    virtual void Stop(AudioSource& source) = 0;
    // Volume, mute or loop changed while the source is playing or paused.
    virtual void Refresh(AudioSource& /*source*/) {}
    // The play position was set while the source is playing or paused.
    virtual void Seek(AudioSource& /*source*/) {}
    // Once a frame, with every playing or paused source: moves the playing ones on (which ends a
    // source that reached the end of its clip). deltaTime is this frame's game time.
    virtual void Update(const std::vector<AudioSource*>& sources, float deltaTime) = 0;
};

} // namespace engine
