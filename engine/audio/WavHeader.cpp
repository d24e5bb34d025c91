/*
 * Finds a WAV file's sample format and the place and size of its sound data by walking the RIFF
 * chunks that follow the 12-byte file header. Each chunk's tag and size decide whether it is
 * decoded, taken as the sound or skipped. The format chunk has to come before the data chunk,
 * because the data size is cut to whole blocks of that format. The walk ends at the first data
 * chunk, and a failure returns nothing with the reason in error.
 */
#include "engine/audio/WavHeader.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace engine {

namespace {

uint16_t U16(const unsigned char* bytes) {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Little-endian. Each byte is widened to unsigned before the shift, since a top byte of 128 or
// more shifted by 24 would not fit a signed int.
uint32_t U32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

bool ReadAt(std::ifstream& in, uint64_t offset, unsigned char* out, size_t count) {
    // A short read leaves the stream in a failed state in which seeking does nothing, so the state
    // is cleared before each seek.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
    return static_cast<size_t>(in.gcount()) == count;
}

bool Is(const unsigned char* bytes, const char* tag) {
    return std::equal(bytes, bytes + 4, tag);
}

bool CheckFormat(const WavHeader& header, std::string& error) {
    const uint16_t bits = header.bitsPerSample;
    if (header.format == WavHeader::kFormatPcm) {
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
            error = "unsupported PCM sample size of " + std::to_string(bits) + " bits";
            return false;
        }
    } else if (header.format == WavHeader::kFormatFloat) {
        if (bits != 32 && bits != 64) {
            error = "unsupported float sample size of " + std::to_string(bits) + " bits";
            return false;
        }
    } else {
        error = "unsupported sample format " + std::to_string(header.format) + " (only PCM and float)";
        return false;
    }
    if (header.channels == 0 || header.sampleRate == 0) {
        error = "no channels or no sample rate";
        return false;
    }
    // 16-bit stereo needs 2 * (16 / 8) = 4 bytes. Passing this test also means blockAlign is not
    // zero, which the remainder taken in Read relies on.
    if (header.blockAlign != header.channels * (bits / 8)) {
        error = "block size " + std::to_string(header.blockAlign) + " does not match " +
                std::to_string(header.channels) + " channels of " + std::to_string(bits) + " bits";
        return false;
    }
    return true;
}

} // namespace

std::optional<WavHeader> WavHeader::Read(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const uint64_t fileSize = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    // file_size reports failure through ec and then returns a huge value, which must not become
    // the bound of the walk.
    if (ec || !in) {
        error = "cannot open the file";
        return std::nullopt;
    }
    std::array<unsigned char, 12> riff{};
    if (!ReadAt(in, 0, riff.data(), riff.size()) || !Is(riff.data(), "RIFF") ||
        !Is(riff.data() + 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }

    WavHeader header;
    bool haveFormat = false;
    uint64_t offset = riff.size();
    // Offsets are 64-bit, so adding a 32-bit chunk size cannot wrap round and send the walk
    // backwards.
    while (offset + 8 <= fileSize) {
        std::array<unsigned char, 8> chunk{};
        if (!ReadAt(in, offset, chunk.data(), chunk.size()))
            break;
        const uint32_t size = U32(chunk.data() + 4);
        const uint64_t body = offset + chunk.size();
        if (Is(chunk.data(), "fmt ")) {
            if (size < 16) {
                error = "format chunk too short";
                return std::nullopt;
            }
            std::array<unsigned char, 40> fmt{};
            const size_t wanted = std::min<size_t>(size, fmt.size());
            if (!ReadAt(in, body, fmt.data(), wanted)) {
                error = "format chunk cut short";
                return std::nullopt;
            }
            header.format = U16(fmt.data());
            header.channels = U16(fmt.data() + 2);
            header.sampleRate = U32(fmt.data() + 4);
            header.blockAlign = U16(fmt.data() + 12);
            header.bitsPerSample = U16(fmt.data() + 14);
            if (header.format == kFormatExtensible) {
                // The sub-format GUID begins with the plain format code.
                if (wanted < 40) {
                    error = "extensible format chunk too short";
                    return std::nullopt;
                }
                header.format = U16(fmt.data() + 24);
            }
            if (!CheckFormat(header, error))
                return std::nullopt;
            haveFormat = true;
        } else if (Is(chunk.data(), "data")) {
            if (!haveFormat) {
                error = "data chunk before the format chunk";
                return std::nullopt;
            }
            // The loop condition keeps body at or below fileSize, so the subtraction below cannot
            // go negative.
            header.dataOffset = body;
            // A writer that never came back to fix the size leaves a bigger one: trust the file.
            header.dataBytes = std::min<uint64_t>(size, fileSize - body);
            // Drops a partial last frame: 1003 bytes with 4-byte blocks become 1000.
            header.dataBytes -= header.dataBytes % header.blockAlign;
            return header;
        }
        // A chunk of 5 bytes at offset 12 has its body at 20, and the next chunk starts at 26.
        offset = body + size + (size & 1u); // chunks are padded to even sizes
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return std::nullopt;
}

} // namespace engine
