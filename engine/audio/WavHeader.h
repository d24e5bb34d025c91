#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// What a RIFF/WAVE file says about its sound, read from the header alone (the samples stay on
// disk). Enough for play positions and lengths; decoding is the mixer's business.
struct WavHeader {
    static constexpr uint16_t kFormatPcm = 1;
    static constexpr uint16_t kFormatFloat = 3;
    static constexpr uint16_t kFormatExtensible = 0xFFFE;

    uint16_t format = 0; // the effective format: PCM or float (an extensible file reports its sub-format)
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    uint16_t blockAlign = 0; // bytes per sample frame, all channels
    uint64_t dataOffset = 0; // where the samples start in the file
    uint64_t dataBytes = 0;  // what the file really holds, never more than the header claims

    // Sample frames (one sample of every channel).
    uint64_t Frames() const { return blockAlign ? dataBytes / blockAlign : 0; }
    double Seconds() const { return sampleRate ? static_cast<double>(Frames()) / sampleRate : 0.0; }

    // Nothing, with the fault in error, when the file is missing, not RIFF/WAVE, has no "fmt " or
    // "data" chunk, or describes a format that is not plain PCM or float.
    static std::optional<WavHeader> Read(const std::filesystem::path& file, std::string& error);
};

} // namespace engine
