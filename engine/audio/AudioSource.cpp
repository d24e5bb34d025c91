/*
 * Holds one sound's settings, state and position and passes changes on to the Audio system's back
 * end. Play attaches the source, and Detach undoes that while keeping the position. In between
 * m_audio is set, which is why the setters test it before calling the back end. The back end
 * reports progress through MovePosition, which can end the source but leaves detaching to Audio.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioSource::~AudioSource() {
    Detach();
}

void AudioSource::Clip(std::shared_ptr<AudioClip> clip) {
    // Stopping first lets the back end release the old clip's playback while the source still
    // holds that clip.
    Stop();
    m_clip = std::move(clip);
}

void AudioSource::Loop(bool loop) {
    if (m_loop == loop)
        return;
    m_loop = loop;
    if (m_audio)
        m_audio->Backend().Refresh(*this);
}

void AudioSource::Volume(float volume) {
    // Clamped before the comparison, so asking for 1.5 at full volume counts as no change.
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (m_volume == volume)
        return;
    m_volume = volume;
    if (m_audio)
        m_audio->Backend().Refresh(*this);
}

void AudioSource::Mute(bool mute) {
    if (m_mute == mute)
        return;
    m_mute = mute;
    if (m_audio)
        m_audio->Backend().Refresh(*this);
}

void AudioSource::Play() {
    if (!m_clip) {
        Log::Warn("AudioSource on '{}' has no clip to play", Name());
        return;
    }
    if (m_state == State::Paused) {
        UnPause();
        return;
    }
    if (m_state == State::Playing) {
        m_audio->Backend().Stop(*this);
        m_position = 0;
    } else {
        // An ended clip starts over, while a position set when stopped is kept.
        if (m_position >= static_cast<double>(m_clip->Samples()))
            m_position = 0;
        // Still set if the clip has just ended and Audio has not detached it yet.
        if (!m_audio) {
            m_audio = &Runtime::Current().System<Audio>();
            m_audio->Attach(*this);
        }
    }
    m_state = State::Playing;
    m_audio->Backend().Play(*this);
}

void AudioSource::Stop() {
    Detach();
    // Detach keeps the position, so the rewind is done here.
    m_position = 0;
}

void AudioSource::Pause() {
    if (m_state != State::Playing)
        return;
    m_state = State::Paused;
    m_audio->Backend().Pause(*this);
}

void AudioSource::UnPause() {
    if (m_state != State::Paused)
        return;
    m_state = State::Playing;
    m_audio->Backend().Play(*this);
}

float AudioSource::Time() const {
    if (!m_clip || m_clip->Frequency() <= 0)
        return 0;
    return static_cast<float>(m_position / m_clip->Frequency());
}

void AudioSource::Time(float seconds) {
    const int frequency = m_clip ? m_clip->Frequency() : 0;
    // Half a second at 44100 Hz is sample 22050; without a clip the result is 0.
    TimeSamples(static_cast<int64_t>(std::floor(static_cast<double>(seconds) * frequency)));
}

int64_t AudioSource::TimeSamples() const {
    return static_cast<int64_t>(std::floor(m_position));
}

void AudioSource::TimeSamples(int64_t samples) {
    const int64_t length = m_clip ? m_clip->Samples() : 0;
    // The length itself is allowed, meaning at the end.
    m_position = static_cast<double>(std::clamp<int64_t>(samples, 0, length));
    if (m_audio)
        m_audio->Backend().Seek(*this);
}

float AudioSource::ClipLength() const {
    return m_clip ? m_clip->Length() : 0.0f;
}

bool AudioSource::MovePosition(double samples) {
    if (m_state != State::Playing || !m_clip)
        return false;
    const auto length = static_cast<double>(m_clip->Samples());
    if (samples < length) {
        m_position = std::max(0.0, samples);
        return true;
    }
    if (m_loop && length > 0) {
        // With 100 samples, 250 wraps to 50 and exactly 100 to 0.
        m_position = std::fmod(samples, length);
        return true;
    }
    // The back end lets go of it when the Audio system sees it stopped.
    m_position = length;
    m_state = State::Stopped;
    return false;
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Detach() {
    if (m_audio)
        m_audio->Detach(*this);
    // Cleared so that a repeated call, such as the destructor's after OnDisable, does nothing
    // more.
    m_audio = nullptr;
    m_state = State::Stopped;
}

} // namespace engine
