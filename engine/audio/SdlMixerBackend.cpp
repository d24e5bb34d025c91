/*
 * Plays sources on SDL_mixer channels, but works out their positions from the real clock. A voice
 * keeps an anchor, a position and the time it was true, and Update adds the time passed since;
 * starting, resuming, seeking and refreshing therefore set a new anchor. Loaded files stay in
 * m_chunks and are shared between voices until the destructor. A partial chunk belongs to its
 * voice but points into the shared samples. A voice that got no channel stays silent, yet its
 * position moves on and its clip ends as usual.
 */
#include "engine/audio/SdlMixerBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kInitialChannels = 32;
constexpr int kDeviceFrequency = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kChunkSize = 1024;
} // namespace

std::unique_ptr<IAudioBackend> SdlMixerBackend::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warn("No audio device ({}); the game plays silently", SDL_GetError());
        return std::make_unique<SilentAudioBackend>();
    }
    if (Mix_OpenAudio(kDeviceFrequency, MIX_DEFAULT_FORMAT, kDeviceChannels, kChunkSize) != 0) {
        Log::Warn("The audio device did not open ({}); the game plays silently", Mix_GetError());
        // Each successful subsystem start needs its own quit, also on this way out.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<SilentAudioBackend>();
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // The device may have opened with other values than requested, and byte offsets must follow
    // the real ones. 16-bit stereo gives 16 / 8 * 2 = 4 bytes per frame.
    Mix_QuerySpec(&frequency, &format, &channels);
    const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    Log::Info("Audio device open: {} Hz, {} channels", frequency, channels);
    return std::unique_ptr<IAudioBackend>(new SdlMixerBackend(frequency, frameBytes));
}

SdlMixerBackend::SdlMixerBackend(int frequency, int frameBytes)
    : m_frequency(frequency), m_frameBytes(std::max(1, frameBytes)) {
    m_channelBusy.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), false);
}

SdlMixerBackend::~SdlMixerBackend() {
    // Channels are halted before anything is freed, because the mixer reads chunk memory while it
    // plays.
    Mix_HaltChannel(-1);
    for (auto& [source, voice] : m_voices)
        if (voice.partial)
            Mix_FreeChunk(voice.partial);
    for (auto& [file, chunk] : m_chunks)
        if (chunk)
            Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

double SdlMixerBackend::Now() {
    // Real time, because the mixer keeps playing when game time is slowed or paused.
    return Time::RealtimeSinceStartup();
}

Mix_Chunk* SdlMixerBackend::ChunkFor(const AudioSource& source) {
    const std::string file = source.Clip()->File().string();
    const auto found = m_chunks.find(file);
    if (found != m_chunks.end())
        return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk)
        Log::Error("Sound file {} cannot be played: {}", file, Mix_GetError());
    // A failed load is stored as null too, so it is logged once and not tried again for each play.
    m_chunks.emplace(file, chunk);
    return chunk;
}

int SdlMixerBackend::FreeChannel() {
    const auto free = std::find(m_channelBusy.begin(), m_channelBusy.end(), false);
    if (free != m_channelBusy.end())
        return static_cast<int>(free - m_channelBusy.begin());
    const int used = static_cast<int>(m_channelBusy.size());
    // No channel was free, so the old ones are all busy and just the added ones are cleared: 32
    // become 64, and 32 is the first free index. If the mixer adds none, the result is -1.
    m_channelBusy.assign(static_cast<size_t>(Mix_AllocateChannels(used * 2)), true);
    std::fill(m_channelBusy.begin() + used, m_channelBusy.end(), false);
    return used < static_cast<int>(m_channelBusy.size()) ? used : -1;
}

void SdlMixerBackend::StartVoice(AudioSource& source, Voice& voice) {
    // Set before the early returns, so a voice without sound still keeps time.
    voice.anchorPosition = source.PositionSamples();
    voice.anchorTime = Now();
    Mix_Chunk* chunk = ChunkFor(source);
    if (!chunk)
        return;
    const int channel = FreeChannel();
    if (channel < 0)
        return;
    Mix_Chunk* play = chunk;
    int loops = source.Loop() ? -1 : 0;
    const double startSeconds = source.PositionSamples() / std::max(1, source.Clip()->Frequency());
    // The loaded chunk is in the device's format, so the offset is counted in device frames.
    // Sample 11025 of a 22050 Hz clip is 0.5 s, or 22050 frames at 44100 Hz, or 88200 bytes at 4
    // per frame. Rounding to whole frames before multiplying keeps the offset from splitting a
    // sample.
    const auto skipBytes = static_cast<Uint32>(std::llround(startSeconds * m_frequency)) * m_frameBytes;
    if (skipBytes > 0 && skipBytes < chunk->alen) {
        // A mixer chunk cannot start mid-way: play the rest once, then the whole clip (Update).
        voice.partial = Mix_QuickLoad_RAW(chunk->abuf + skipBytes, chunk->alen - skipBytes);
        play = voice.partial;
        // Looping here would repeat just the tail.
        loops = 0;
    }
    if (Mix_PlayChannel(channel, play, loops) < 0) {
        Log::Error("Sound {} did not start: {}", source.Clip()->Path(), Mix_GetError());
        return;
    }
    // Recorded only once the channel plays. After a failed start the partial chunk stays with the
    // voice until ReleaseVoice frees it.
    voice.channel = channel;
    m_channelBusy[static_cast<size_t>(channel)] = true;
    // A mixer channel keeps the volume of its last user, so it is set anew on each start.
    ApplyVolume(source, voice);
}

void SdlMixerBackend::ReleaseVoice(Voice& voice) {
    if (voice.channel >= 0) {
        // Must come before the partial chunk is freed, as the channel may be reading it.
        Mix_HaltChannel(voice.channel);
        m_channelBusy[static_cast<size_t>(voice.channel)] = false;
        voice.channel = -1;
    }
    if (voice.partial) {
        Mix_FreeChunk(voice.partial);
        voice.partial = nullptr;
    }
}

void SdlMixerBackend::ApplyVolume(const AudioSource& source, const Voice& voice) {
    if (voice.channel < 0)
        return;
    // Half volume is 64 of the mixer's 128.
    const int volume = source.Mute() ? 0 : static_cast<int>(std::lround(source.Volume() * MIX_MAX_VOLUME));
    Mix_Volume(voice.channel, volume);
}

void SdlMixerBackend::Play(AudioSource& source) {
    auto [it, fresh] = m_voices.try_emplace(&source);
    Voice& voice = it->second;
    if (!fresh && voice.paused) {
        voice.paused = false;
        // A new anchor leaves out the time spent paused; otherwise the position would jump ahead
        // by it.
        voice.anchorPosition = source.PositionSamples();
        voice.anchorTime = Now();
        if (voice.channel >= 0)
            Mix_Resume(voice.channel);
        return;
    }
    ReleaseVoice(voice);
    StartVoice(source, voice);
}

void SdlMixerBackend::Pause(AudioSource& source) {
    const auto it = m_voices.find(&source);
    if (it == m_voices.end())
        return;
    it->second.paused = true;
    if (it->second.channel >= 0)
        Mix_Pause(it->second.channel);
}

void SdlMixerBackend::Stop(AudioSource& source) {
    const auto it = m_voices.find(&source);
    if (it == m_voices.end())
        return;
    ReleaseVoice(it->second);
    // Voices are keyed by the source's address, so the entry must not outlive the source.
    m_voices.erase(it);
}

void SdlMixerBackend::Refresh(AudioSource& source) {
    const auto it = m_voices.find(&source);
    if (it == m_voices.end())
        return;
    Voice& voice = it->second;
    // The loop count given to the mixer stays as it was. Switching looping on takes effect when
    // the channel runs out and Update restarts it; switching it off, when MovePosition ends the
    // source and Audio then stops the voice.
    ApplyVolume(source, voice);
    // A loop switched on or off changes how the position wraps from here on.
    voice.anchorPosition = source.PositionSamples();
    voice.anchorTime = Now();
}

void SdlMixerBackend::Seek(AudioSource& source) {
    const auto it = m_voices.find(&source);
    if (it == m_voices.end())
        return;
    Voice& voice = it->second;
    const bool paused = voice.paused;
    ReleaseVoice(voice);
    StartVoice(source, voice);
    voice.paused = paused;
    // StartVoice sets the channel running, so a paused source has to be paused again.
    if (paused && voice.channel >= 0)
        Mix_Pause(voice.channel);
}

void SdlMixerBackend::Update(const std::vector<AudioSource*>& sources, float /*deltaTime*/) {
    const double now = Now();
    for (AudioSource* source : sources) {
        const auto it = m_voices.find(source);
        if (it == m_voices.end() || !source->IsPlaying() || !source->Clip())
            continue;
        Voice& voice = it->second;
        const double length = static_cast<double>(source->Clip()->Samples());
        if (voice.channel >= 0 && !Mix_Playing(voice.channel)) {
            // The mixer finished the clip, or the rest of it after a mid-way start.
            if (!source->Loop()) {
                // Marks the source stopped; Audio detaches it after this update, and that releases
                // the voice.
                source->MovePosition(length);
                continue;
            }
            ReleaseVoice(voice);
            source->MovePosition(length); // wraps to the start
            // The position has to be wrapped first, since StartVoice reads it. From 0 the whole
            // chunk plays, and the mixer does the looping from then on.
            StartVoice(*source, voice);
            continue;
        }
        // Anchored at 0 at 10 s, a 44100 Hz clip is at 110250 by 12.5 s. If it loops over 100000
        // samples, MovePosition wraps that to 10250, so the anchor need not change with each
        // round.
        source->MovePosition(voice.anchorPosition + (now - voice.anchorTime) * source->Clip()->Frequency());
    }
}

} // namespace engine
