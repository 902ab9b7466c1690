#pragma once
// A mixer group: sources routed to it are summed, run through its effects and
// sent to the output at the group's volume. Exposed parameters:
//   "Pitch"        playback rate of every source in the group (tempo and pitch);
//   "Pitch Shift"  pitch change of the group's sum at constant tempo (SoundTouch);
//   "FFT size"     analysis window of the pitch shifter, in samples.
// "Pitch" = s with "Pitch Shift" = 1/s changes the speed and keeps the pitch.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

namespace engine {

class AudioMixerGroup {
public:
    static std::shared_ptr<AudioMixerGroup> Create(std::string name);
    ~AudioMixerGroup();
    AudioMixerGroup(const AudioMixerGroup&) = delete;
    AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

    const std::string& name() const { return name_; }
    float volume() const;
    void setVolume(float volume);
    bool mute() const;
    void setMute(bool mute);

    // False and an error line for an unknown name or a bad value; nothing changes then.
    bool SetFloat(std::string_view parameter, float value);
    bool GetFloat(std::string_view parameter, float& value) const;
    // Puts every exposed parameter back to its default.
    void ClearFloats();

    static constexpr float kDefaultFftSize = 1024.0f;

    // Mixer side; the caller holds AudioMutex().
    struct Processing;
    Processing& Process() { return *processing_; }
    float PitchUnlocked() const { return pitch_; }

private:
    explicit AudioMixerGroup(std::string name);
    void ConfigureShifterUnlocked();

    std::string name_;
    float volume_ = 1.0f;
    bool mute_ = false;
    float pitch_ = 1.0f;
    float pitchShift_ = 1.0f;
    float fftSize_ = kDefaultFftSize;
    std::unique_ptr<Processing> processing_;
};

struct AudioMixerGroup::Processing {
    std::vector<float> buffer;  // this block's sum, interleaved stereo
    bool active = false;        // a source wrote into buffer this block
    bool shifting = false;
    int idleFrames = 0;
    int configuredRate = 0;
    std::unique_ptr<soundtouch::SoundTouch> shifter;
    float appliedGain = -1.0f;  // gain at the end of the last block; < 0 before the first
    AudioMixerGroup* owner = nullptr;
};

using AudioMixerGroupPtr = std::shared_ptr<AudioMixerGroup>;

}  // namespace engine
