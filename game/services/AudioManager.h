#pragma once

#include "game/services/Singleton.h"
#include "game/services/Sound.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Plays every sound effect by name, each on its own audio source on this object. Muting refuses
// new sounds; the ones already playing go on.
class AudioManager final : public Singleton<AudioManager> {
  public:
    static constexpr const char* kSoundPath = "Sound/";

    bool IsMute() const { return m_isMute; }
    void IsMute(bool mute) { m_isMute = mute; }
    const std::string& SoundPath() const { return m_soundPath; }
    // The sounds alive now, oldest first.
    const std::vector<std::shared_ptr<Sound>>& Sounds() const { return m_sounds; }

    // The playing sound; null when muted or when its clip is missing. The callback is not used:
    // a finished sound only leaves the manager.
    std::shared_ptr<Sound> PlayNewSound(std::string_view soundName, bool loop = false,
                                        bool interrupts = false, const Sound::Callback& callback = {});
    // The sound, registered but not started; null when muted or when its clip is missing.
    std::shared_ptr<Sound> NewSound(std::string_view soundName, bool loop = false, bool interrupts = false,
                                    const Sound::Callback& callback = {});
    // Adopts the sound and gives it an audio source on this object when it has none.
    void RegisterSound(const std::shared_ptr<Sound>& sound);
    void StopAll();

    void Update() override;

  private:
    void Forget(const Sound& sound);

    bool m_isMute = false;
    std::string m_soundPath = kSoundPath;
    std::vector<std::shared_ptr<Sound>> m_sounds;
};

} // namespace game
