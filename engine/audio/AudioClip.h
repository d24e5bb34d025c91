#pragma once

#include "engine/audio/WavHeader.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// A sound file under the content folder: its name, format and length. The samples stay on disk
// until a back end that plays them loads them.
class AudioClip {
  public:
    // The clip at content/<path>.wav ("Sound/Click"). Nothing when no such file exists, and the
    // caller reports that in its own words; a file that is there but malformed is logged here.
    static std::shared_ptr<AudioClip> Load(std::string_view path);

    AudioClip(std::string path, std::filesystem::path file, const WavHeader& header);

    // The file name without folder or extension ("Click").
    const std::string& Name() const { return m_name; }
    // The resource path it was loaded by ("Sound/Click").
    const std::string& Path() const { return m_path; }
    const std::filesystem::path& File() const { return m_file; }
    const WavHeader& Header() const { return m_header; }

    int Frequency() const { return static_cast<int>(m_header.sampleRate); }
    int Channels() const { return m_header.channels; }
    // Length in sample frames (one sample of every channel).
    int64_t Samples() const { return static_cast<int64_t>(m_header.Frames()); }
    // Length in seconds.
    float Length() const { return static_cast<float>(m_header.Seconds()); }

  private:
    std::string m_path;
    std::string m_name;
    std::filesystem::path m_file;
    WavHeader m_header;
};

} // namespace engine
