#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;

} // namespace engine

namespace game {

class AudioManager;

// One playing sound effect: its clip, its own audio source on the manager's object while it is
// alive, and the sounds it paused. It ends by itself when a non-looping clip has played through.
class Sound : public std::enable_shared_from_this<Sound> {
  public:
    using Callback = std::function<void(Sound&)>;

    // The sound for the clip at path ("Sound/Click"); null, with the error logged, when there is
    // no such clip.
    static std::shared_ptr<Sound> Create(const std::string& path);

    Sound(std::string path, std::shared_ptr<engine::AudioClip> clip);

    // The owner; it may go with its scene before the sound does.
    engine::Ref<AudioManager> audioManager;
    const std::string& Name() const { return m_name; }
    const std::shared_ptr<engine::AudioClip>& Clip() const { return m_clip; }
    engine::AudioSource* Source() const { return m_source.Get(); }
    void Source(engine::AudioSource* source) { m_source = source; }

    bool Loop() const { return m_loop; }
    void Loop(bool loop) { m_loop = loop; }
    bool Interrupts() const { return m_interrupts; }
    void Interrupts(bool interrupts) { m_interrupts = interrupts; }
    // Called with the sound when it finishes.
    void AddCallback(Callback callback) { m_callback.push_back(std::move(callback)); }

    // Its source is playing.
    bool Playing() const;
    // Registers it with its manager again (a finished sound gets a fresh source), then plays or pauses.
    void Playing(bool play);
    // Finish ran and the sound has not been played since.
    bool Finished() const { return m_finished; }
    // Play position over clip length, 0 ... 1 (0 without a source).
    float Progress() const;

    // pauseOthers: pause the other playing sounds when this one starts, resume them when it stops.
    void PlayOrPause(bool play, bool pauseOthers);
    // Stops it, resumes what it paused, tells the callbacks and lets go of its source.
    void Finish();
    // The per-frame step, run by the manager.
    void Update();

  private:
    friend class AudioManager;

    std::string m_name;
    std::shared_ptr<engine::AudioClip> m_clip;
    engine::Ref<engine::AudioSource> m_source;
    std::vector<Callback> m_callback;
    bool m_loop = false;
    bool m_interrupts = false;
    bool m_finished = false;
    std::vector<std::weak_ptr<Sound>> m_interruptedSounds;
};

} // namespace game
