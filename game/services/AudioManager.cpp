/*
 * Keeps the list of live sounds and drives them from Update. NewSound creates a sound, registers
 * it and adds a callback through which the sound, once finished, is taken off the list;
 * PlayNewSound does the same and then starts it.
 */
#include "game/services/AudioManager.h"

#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace game {

std::shared_ptr<Sound> AudioManager::PlayNewSound(std::string_view soundName, bool loop, bool interrupts,
                                                  const Sound::Callback& callback) {
    if (m_isMute)
        return nullptr;
    auto sound = NewSound(soundName, loop, interrupts, callback);
    if (sound)
        sound->Playing(true);
    return sound;
}

std::shared_ptr<Sound> AudioManager::NewSound(std::string_view soundName, bool loop, bool interrupts,
                                              const Sound::Callback& /*callback*/) {
    if (m_isMute)
        return nullptr;
    auto sound = Sound::Create(m_soundPath + std::string(soundName));
    if (!sound)
        return nullptr;
    sound->Interrupts(interrupts);
    sound->Loop(loop);
    RegisterSound(sound);
    // A Ref and not a raw this, so a sound that finishes after the manager is gone finds null and
    // skips Forget.
    engine::Ref<AudioManager> self(this);
    sound->AddCallback([self](Sound& finished) {
        if (AudioManager* manager = self.Get())
            manager->Forget(finished);
    });
    return sound;
}

void AudioManager::RegisterSound(const std::shared_ptr<Sound>& sound) {
    if (!sound)
        return;
    if (std::find(m_sounds.begin(), m_sounds.end(), sound) == m_sounds.end())
        m_sounds.push_back(sound);
    sound->audioManager = this;
    // Cleared so that a sound which has already finished can be registered again.
    sound->m_finished = false;
    if (!sound->Source()) {
        auto* source = GetGameObject().AddComponent<engine::AudioSource>();
        source->Clip(sound->Clip());
        source->Loop(sound->Loop());
        sound->Source(source);
    }
}

void AudioManager::StopAll() {
    // A copy, because finishing a sound leads to Forget, which erases from m_sounds and would
    // break a loop over it. The copy also keeps each sound alive until the loop ends.
    const auto sounds = m_sounds;
    for (const auto& sound : sounds)
        sound->Finish();
}

void AudioManager::Update() {
    const auto sounds = m_sounds;
    for (const auto& sound : sounds)
        sound->Update();
}

void AudioManager::Forget(const Sound& sound) {
    std::erase_if(m_sounds, [&sound](const std::shared_ptr<Sound>& s) { return s.get() == &sound; });
}

} // namespace game
