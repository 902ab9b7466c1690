/*
 * Converts between WAV bytes and sample arrays, and moves whole files to and from disk. Decode
 * walks the chunk list, remembers the format, stops at the sample data, and only then checks the
 * format and converts the samples. Encode16 builds a complete file in memory, which Write16 puts
 * on disk by way of a temporary file. Decode reports failure through its error text, Write16
 * through the log.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Bytes are joined low byte first by hand, so the result depends on neither the host's byte order
// nor the alignment of p. The caller makes sure that enough bytes are there.
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) {
    // Each byte is widened before its shift; p[3] << 24 on its own would be signed int arithmetic,
    // and a byte of 128 or more would land in the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xff));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 8;

}  // namespace

std::optional<WavData> WavFile::Decode(std::span<const uint8_t> bytes, std::string& error) {
    // The length test comes first because the tags are read up to byte 12. The size field between
    // the two tags is not looked at.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return std::nullopt;
    }
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    // The loop needs a whole 8-byte chunk header, which also keeps body within the buffer, so
    // available cannot wrap below zero.
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        const size_t size = Read32(chunk + 4);
        const size_t body = pos + 8;
        const size_t available = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end at byte 16 of the chunk body.
            if (size < 16 || size > available) {
                error = "truncated format chunk";
                return std::nullopt;
            }
            const uint8_t* f = chunk + 8;
            format = Read16(f);
            channels = Read16(f + 2);
            rate = Read32(f + 4);
            blockAlign = Read16(f + 12);
            bits = Read16(f + 14);
            if (format == kFormatExtensible) {
                // The extensible layout keeps the real format code in the first two bytes of its
                // subformat field, at offsets 24 and 25, hence 26 bytes.
                if (size < 26) {
                    error = "truncated extensible format chunk";
                    return std::nullopt;
                }
                format = Read16(f + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            // A streamed writer may leave the size open; take what is there.
            dataSize = std::min(size, available);
            // Nothing after the sample data is read, so a format chunk must come before it or the
            // file is refused below.
            break;
        }
        // A chunk that claims to run past the end leaves no next chunk to find; what was gathered
        // so far decides the outcome.
        if (size > available) break;
        // Chunks start on even offsets, so an odd size is followed by a pad byte: a 5-byte chunk
        // at 12 puts the next one at 20 + 5 + 1 = 26.
        pos = body + size + (size & 1);
    }
    if (!haveFormat) {
        error = "no format chunk";
        return std::nullopt;
    }
    if (!data) {
        error = "no data chunk";
        return std::nullopt;
    }
    if (channels < 1 || channels > kMaxChannels || rate < 1 || rate > 768000) {
        error = "unsupported channel count or sample rate";
        return std::nullopt;
    }
    const bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == kFormatFloat && (bits == 32 || bits == 64);
    if (!pcm && !flt) {
        error = "unsupported sample format " + std::to_string(format) + " with " +
                std::to_string(bits) + " bits";
        return std::nullopt;
    }
    const size_t bytesPerSample = bits / 8;
    // For 16-bit stereo this must be 2 * 2 = 4. Since both factors are at least 1 by now, it also
    // rules out a division by zero below.
    if (blockAlign != bytesPerSample * channels) {
        error = "inconsistent block alignment";
        return std::nullopt;
    }
    WavData out;
    out.channels = channels;
    out.frequency = static_cast<int>(rate);
    out.bitsPerSample = bits;
    out.isFloat = flt;
    // An incomplete last frame is dropped: 10 bytes at 4 per frame give 2 frames.
    const size_t frames = dataSize / blockAlign;
    const size_t count = frames * channels;
    const uint8_t* p = data;
    if (pcm && bits <= 16) {
        // 8-bit samples are unsigned with silence at 128, so they are recentred and widened: 0
        // becomes -32768, 128 becomes 0 and 255 becomes 32512.
        out.pcm16.resize(count);
        for (size_t i = 0; i < count; ++i, p += bytesPerSample)
            out.pcm16[i] = bits == 8 ? static_cast<int16_t>((p[0] - 128) << 8)
                                     : static_cast<int16_t>(Read16(p));
    } else {
        out.pcmF.resize(count);
        for (size_t i = 0; i < count; ++i, p += bytesPerSample) {
            float v = 0.0f;
            if (flt && bits == 32) {
                uint32_t u = Read32(p);
                std::memcpy(&v, &u, 4);
            } else if (flt) {
                uint64_t u = Read32(p) | (static_cast<uint64_t>(Read32(p + 4)) << 32);
                double d;
                std::memcpy(&d, &u, 8);
                v = static_cast<float>(d);
            } else if (bits == 24) {
                // The three bytes go to the top of the word so that the shift back by 8 copies the
                // sign: bytes 00 00 80 become -8388608, which scales to -1.0.
                int32_t s = static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (p[2] << 24)) >> 8;
                v = static_cast<float>(s / 8388608.0);
            } else {
                v = static_cast<float>(static_cast<int32_t>(Read32(p)) / 2147483648.0);
            }
            // NaN and infinity become silence, including a 64-bit sample too large for a float.
            out.pcmF[i] = std::isfinite(v) ? v : 0.0f;
        }
    }
    return out;
}

std::vector<uint8_t> WavFile::Encode16(const float* interleaved, size_t frames, int channels,
                                       int frequency) {
    const uint32_t dataSize = static_cast<uint32_t>(frames * channels * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataSize);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    Put32(out, 36 + dataSize);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, kFormatPcm);
    Put16(out, static_cast<uint16_t>(channels));
    Put32(out, static_cast<uint32_t>(frequency));
    Put32(out, static_cast<uint32_t>(frequency * channels * 2));
    Put16(out, static_cast<uint16_t>(channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataSize);
    for (size_t i = 0; i < frames * channels; ++i) {
        // Clamping first keeps the rounded value within 16 bits: 1.0 gives 32767, -1.0 gives
        // -32767, and 0.5 gives 16384 because lround rounds halves away from zero.
        const float v = std::clamp(interleaved[i], -1.0f, 1.0f);
        const long s = std::lround(v * 32767.0f);
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(s)));
    }
    return out;
}

bool WavFile::Write16(const std::string& path, const float* interleaved, size_t frames, int channels,
                      int frequency) {
    const std::vector<uint8_t> bytes = Encode16(interleaved, frames, channels, frequency);
    const std::string temp = path + ".tmp";
    {
        // The inner scope closes the stream before the rename, since some platforms refuse to move
        // an open file. The flush brings a late write error out while the temporary file can still
        // be dropped.
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file.write(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<std::streamsize>(bytes.size())) ||
            !file.flush()) {
            Log::Error("Could not write WAV file " + temp);
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The message is taken before the cleanup, which reuses ec and overwrites the reason.
        Log::Error("Could not move WAV file into place at " + path + ": " + ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

// An empty file gives an empty vector, not nullopt.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return std::nullopt;
    return bytes;
}

}  // namespace engine
