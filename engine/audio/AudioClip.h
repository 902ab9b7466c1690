#pragma once
// PCM sound data. Frames are interleaved, channels() samples each. Clips decoded
// from files keep 16-bit samples (a three-minute stereo song stays near 30 MB);
// clips made from float data, and the microphone's ring, keep floats.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    enum class Storage { Int16, Float };

    // A silent clip of lengthSamples frames; null (and an error line) for a bad size.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels,
                                             int frequency);
    // Longer files are refused before they are decoded whole: a small compressed file can
    // stand for hours of samples.
    static constexpr int kMaxDecodedSeconds = 30 * 60;
    // Decoded from OGG Vorbis or WAV, told apart by content. Null and an error line on failure.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& path);
    static std::shared_ptr<AudioClip> LoadFromMemory(std::span<const uint8_t> bytes, std::string name);
    static std::shared_ptr<AudioClip> LoadOgg(std::span<const uint8_t> bytes, std::string name);
    static std::shared_ptr<AudioClip> LoadWav(std::span<const uint8_t> bytes, std::string name);
    // Takes interleaved 16-bit samples as they are.
    static std::shared_ptr<AudioClip> FromPcm16(std::string name, std::vector<int16_t> interleaved,
                                                int channels, int frequency);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Length in frames.
    int samples() const { return frames_; }
    // Length in seconds.
    float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / frequency_ : 0.0f; }
    Storage GetStorage() const { return storage_; }

    // count interleaved values from frame offsetSamples on; writing or reading past
    // the end wraps to the start (the clip is a ring). False for bad arguments.
    bool SetData(const float* data, size_t count, int offsetSamples);
    bool GetData(float* data, size_t count, int offsetSamples) const;

    // Mixer and capture side; the caller holds AudioMutex(). frame in [0, samples()).
    float SampleUnlocked(int64_t frame, int channel) const {
        const size_t i = static_cast<size_t>(frame) * channels_ + channel;
        return storage_ == Storage::Int16 ? pcm16_[i] * (1.0f / 32768.0f) : pcmF_[i];
    }
    void WriteUnlocked(const float* data, size_t count, int offsetSamples);
    const int16_t* Pcm16Unlocked() const { return pcm16_.data(); }
    const float* PcmFloatUnlocked() const { return pcmF_.data(); }

private:
    AudioClip() = default;

    std::string name_;
    int channels_ = 1;
    int frequency_ = 44100;
    int frames_ = 0;
    Storage storage_ = Storage::Float;
    std::vector<int16_t> pcm16_;
    std::vector<float> pcmF_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
