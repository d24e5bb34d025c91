/*
 * Plays one clip through an audio source and can silence the other sounds meanwhile. Playing(true)
 * registers the sound with its manager before starting the source, Update watches the position,
 * and Finish ends the sound once a non-looping clip is through. Paused sounds are remembered
 * weakly, so they may disappear before they are due to resume.
 */
#include "game/services/Sound.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/services/AudioManager.h"

#include <algorithm>

namespace game {

// Made as a shared pointer because Playing and Finish call shared_from_this, which throws on a
// sound owned any other way.
std::shared_ptr<Sound> Sound::Create(const std::string& path) {
    auto clip = engine::AudioClip::Load(path);
    if (!clip) {
        engine::Log::ErrorText("Couldn't find AudioClip with name '" + path +
                               "'. Are you sure the file is in a folder named 'Resources'?");
        return nullptr;
    }
    return std::make_shared<Sound>(path, std::move(clip));
}

Sound::Sound(std::string path, std::shared_ptr<engine::AudioClip> clip)
    : m_name(std::move(path)), m_clip(std::move(clip)) {}

bool Sound::Playing() const {
    const engine::AudioSource* source = m_source.Get();
    return source && source->IsPlaying();
}

// Registration comes first because a finished sound has no source left to start.
void Sound::Playing(bool play) {
    if (play)
        if (AudioManager* manager = audioManager.Get())
            manager->RegisterSound(shared_from_this());
    PlayOrPause(play, m_interrupts);
}

float Sound::Progress() const {
    const engine::AudioSource* source = m_source.Get();
    if (!source || !m_clip)
        return 0;
    if (m_clip->Samples() <= 0)
        return 1; // nothing to play is played through
    // Sample 22050 of a 44100 sample clip gives 0.5.
    return static_cast<float>(static_cast<double>(source->TimeSamples()) /
                              static_cast<double>(m_clip->Samples()));
}

// With pauseOthers the remembered sounds get the opposite of play: paused on start, resumed on
// stop.
void Sound::PlayOrPause(bool play, bool pauseOthers) {
    if (pauseOthers) {
        if (play) {
            // Only sounds playing at this moment are remembered, so one that was already paused is
            // not started later.
            m_interruptedSounds.clear();
            if (AudioManager* manager = audioManager.Get())
                for (const auto& other : manager->Sounds())
                    if (other.get() != this && other->Playing())
                        m_interruptedSounds.push_back(other);
        }
        // Passing false keeps the others from pausing or resuming sounds in their turn.
        for (const auto& weak : m_interruptedSounds)
            if (const auto other = weak.lock())
                other->PlayOrPause(!play, false);
    }
    engine::AudioSource* source = m_source.Get();
    if (!source)
        return;
    if (play) {
        if (!source->IsPlaying())
            source->Play();
    } else {
        source->Pause();
    }
}

// Resuming is asked for whatever m_interrupts says; a sound that paused nothing has an empty list.
void Sound::Finish() {
    const auto keepAlive = shared_from_this(); // the manager may hold the last reference
    PlayOrPause(false, true);
    m_finished = true;
    // A copy, so a callback may add another callback without breaking the loop.
    const auto callbacks = m_callback;
    for (const auto& callback : callbacks)
        if (callback)
            callback(*this);
    if (engine::AudioSource* source = m_source.Get()) {
        source->Stop();
        engine::GameObject::Destroy(source);
    }
    m_source = nullptr;
}

// A changed loop setting reaches the source here. After Finish there is no source and Progress
// gives 0, so Finish does not run again.
void Sound::Update() {
    engine::AudioSource* source = m_source.Get();
    if (source)
        source->Loop(m_loop);
    if (!m_loop && Progress() >= 1)
        Finish();
}

} // namespace game
