/*
 * Advances each playing source that has a clip by deltaTime times the clip's frequency, so 0.5 s
 * at 44100 Hz moves it by 22050.
 */
#include "engine/audio/SilentAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace engine {

void SilentAudioBackend::Update(const std::vector<AudioSource*>& sources, float deltaTime) {
    for (AudioSource* source : sources) {
        if (!source->IsPlaying() || !source->Clip())
            continue;
        source->MovePosition(source->PositionSamples() +
                             static_cast<double>(deltaTime) * source->Clip()->Frequency());
    }
}

} // namespace engine
