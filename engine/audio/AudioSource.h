#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <memory>

namespace engine {

class Audio;
class AudioClip;

// Plays one clip at a time on its object; one source per playing sound. The position is kept in
// sample frames of the clip and moves on once a frame through the Audio system's back end.
class AudioSource final : public Component {
  public:
    enum class State { Stopped, Playing, Paused };

    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return m_clip; }
    // A new clip stops the source and rewinds it.
    void Clip(std::shared_ptr<AudioClip> clip);
    bool Loop() const { return m_loop; }
    void Loop(bool loop);
    float Volume() const { return m_volume; }
    // Clamped to 0 ... 1.
    void Volume(float volume);
    bool Mute() const { return m_mute; }
    void Mute(bool mute);

    // Starts at the play position (from the start when it is at the end); resumes a paused
    // source; restarts a playing one from the start. Without a clip it does nothing.
    void Play();
    // Ends playback and rewinds to the start.
    void Stop();
    // Holds the position until UnPause or Play.
    void Pause();
    void UnPause();

    State PlayState() const { return m_state; }
    // Playing and not paused.
    bool IsPlaying() const { return m_state == State::Playing; }
    bool IsPaused() const { return m_state == State::Paused; }

    // The play position in seconds. A non-looping clip that played to its end stays at its end.
    float Time() const;
    void Time(float seconds);
    // The play position in sample frames, 0 ... the clip's Samples().
    int64_t TimeSamples() const;
    void TimeSamples(int64_t samples);
    // The clip's length in seconds (0 without a clip).
    float ClipLength() const;

    // For back ends. The exact position in sample frames.
    double PositionSamples() const { return m_position; }
    // Moves the position of a playing source to samples: a looping one wraps around, any other
    // stops at the end of its clip. False when the source ended.
    bool MovePosition(double samples);

    void OnDisable() override;

  private:
    friend class Audio;
    // Leaves the Audio system, keeping the position.
    void Detach();

    std::shared_ptr<AudioClip> m_clip;
    bool m_loop = false;
    float m_volume = 1;
    bool m_mute = false;
    State m_state = State::Stopped;
    double m_position = 0;
    Audio* m_audio = nullptr; // the system playing it, while playing or paused
};

} // namespace engine
