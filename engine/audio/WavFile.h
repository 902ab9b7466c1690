#pragma once
// RIFF WAVE reading (PCM 8/16/24/32-bit, 32/64-bit float, extensible) and 16-bit writing.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct WavData {
    int channels = 0;
    int frequency = 0;
    int bitsPerSample = 0;
    bool isFloat = false;
    // Interleaved; filled for 8/16-bit PCM.
    std::vector<int16_t> pcm16;
    // Interleaved; filled for every other sample format.
    std::vector<float> pcmF;
    int Frames() const {
        const size_t n = pcm16.empty() ? pcmF.size() : pcm16.size();
        return channels > 0 ? static_cast<int>(n / channels) : 0;
    }
};

class WavFile {
public:
    // Nullopt with the reason in error for anything that is not a WAV we can read.
    static std::optional<WavData> Decode(std::span<const uint8_t> bytes, std::string& error);
    // 16-bit PCM; samples are clamped to [-1, 1].
    static std::vector<uint8_t> Encode16(const float* interleaved, size_t frames, int channels,
                                         int frequency);
    // Written to a temporary file and renamed into place. False and an error line on failure.
    static bool Write16(const std::string& path, const float* interleaved, size_t frames,
                        int channels, int frequency);
};

// Whole file into memory; nullopt when it cannot be read.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path);

}  // namespace engine
