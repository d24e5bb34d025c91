/*
 * Turns a resource path into a clip by finding its .wav file and reading the header, leaving the
 * samples unread.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
    const std::filesystem::path file = Resources::Instance().FullPath(path, ".wav");
    // With an error code the check does not throw; a failed lookup counts as no file.
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(file, ec))
        return nullptr;
    std::string error;
    const auto header = WavHeader::Read(file, error);
    if (!header) {
        Log::Error("Sound file {} cannot be used: {}", file.string(), error);
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::string(path), file, *header);
}

AudioClip::AudioClip(std::string path, std::filesystem::path file, const WavHeader& header)
    : m_path(std::move(path)), m_file(std::move(file)), m_header(header) {
    // "Sound/Click" gives "Click"; a path without a slash is itself the name.
    const size_t slash = m_path.find_last_of('/');
    m_name = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}

} // namespace engine
