#include "engine/audio/Audio.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

Audio::Audio() : m_backend(std::make_unique<SilentAudioBackend>()) {}

Audio::~Audio() {
    // Scenes go before systems, so sources are normally gone; never leave one pointing here.
    for (AudioSource* source : std::vector<AudioSource*>(m_sources))
        source->Detach();
}

void Audio::Backend(std::unique_ptr<IAudioBackend> backend) {
    if (!backend)
        return;
    for (AudioSource* source : m_sources)
        m_backend->Stop(*source);
    m_backend = std::move(backend);
    Log::Info("Audio back end: {}", m_backend->Name());
    for (AudioSource* source : m_sources) {
        m_backend->Play(*source);
        if (source->IsPaused())
            m_backend->Pause(*source);
    }
}

void Audio::Update() {
    // A copy: nothing a back end does may reorder the list under it.
    const std::vector<AudioSource*> sources(m_sources);
    m_backend->Update(sources, Time::DeltaTime());
    for (AudioSource* source : sources)
        if (source->PlayState() == AudioSource::State::Stopped)
            source->Detach(); // an ended clip keeps its position at the end
}

void Audio::Attach(AudioSource& source) {
    if (std::find(m_sources.begin(), m_sources.end(), &source) == m_sources.end())
        m_sources.push_back(&source);
}

void Audio::Detach(AudioSource& source) {
    const auto it = std::find(m_sources.begin(), m_sources.end(), &source);
    if (it == m_sources.end())
        return;
    m_sources.erase(it);
    m_backend->Stop(source);
}

} // namespace engine
