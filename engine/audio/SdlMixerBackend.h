#pragma once

#include "engine/audio/IAudioBackend.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace engine {

// Plays sources through SDL2_mixer, one mixer channel per playing source. Positions follow real
// time since each start, so they match what is heard whatever the game's time scale.
class SdlMixerBackend final : public IAudioBackend {
  public:
    // The mixer on the default device, or the silent back end (with one line logged) when the
    // device does not open, for instance on a machine without a sound card.
    static std::unique_ptr<IAudioBackend> Open();

    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    std::string_view Name() const override { return "SDL_mixer"; }
    void Play(AudioSource& source) override;
    void Pause(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    void Refresh(AudioSource& source) override;
    void Seek(AudioSource& source) override;
    void Update(const std::vector<AudioSource*>& sources, float deltaTime) override;

  private:
    struct Voice {
        int channel = -1;             // -1: the clip could not be loaded; only the position moves
        Mix_Chunk* partial = nullptr; // owned: the rest of the clip when it started mid-way
        double anchorPosition = 0;    // play position in clip frames at anchorTime
        double anchorTime = 0;
        bool paused = false;
    };

    SdlMixerBackend(int frequency, int frameBytes);
    Mix_Chunk* ChunkFor(const AudioSource& source);
    int FreeChannel();
    void StartVoice(AudioSource& source, Voice& voice);
    void ReleaseVoice(Voice& voice);
    void ApplyVolume(const AudioSource& source, const Voice& voice);
    static double Now();

    int m_frequency;
    int m_frameBytes;                                     // bytes per sample frame of the device format
    std::unordered_map<std::string, Mix_Chunk*> m_chunks; // by file; null when it failed to load
    std::unordered_map<AudioSource*, Voice> m_voices;
    std::vector<bool> m_channelBusy;
};

} // namespace engine
