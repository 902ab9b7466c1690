#pragma once
// Helpers of the song audio tests: the engine run headless on a fixed 1/60 s frame with
// the null audio device at 48 kHz (800 samples a frame), recording what it renders.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavFile.h"
#include "engine/audio/null/NullAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "tests/support/TestHost.h"

namespace tovrik::test {

inline constexpr int kRate = 48000;
inline constexpr int kFrameSamples = 800;

// A headless engine whose resources come from a fresh temporary folder.
class SongAudioHost {
public:
    SongAudioHost() : host(Config(resources_.path())) {
        if (auto* device = engine::Audio::Null()) device->SetRecording(true);
    }

    // A mono 16-bit WAV resource ("Sounds/x" -> <root>/Sounds/x.wav).
    void WriteResource(const std::string& path, const std::vector<float>& samples, int rate = kRate) {
        const auto file = resources_.path() / (path + ".wav");
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(engine::WavFile::Write16(file.string(), samples.data(), samples.size(), 1, rate));
    }

    // The left channel of everything rendered so far.
    std::vector<float> Left() const {
        const auto& all = engine::Audio::Null()->Recorded();
        std::vector<float> out(all.size() / 2);
        for (size_t i = 0; i < out.size(); ++i) out[i] = all[2 * i];
        return out;
    }
    size_t RecordedFrames() const { return engine::Audio::Null()->Recorded().size() / 2; }

    const std::filesystem::path& resources() const { return resources_.path(); }

private:
    static TestHost::Config Config(const std::filesystem::path& resources) {
        TestHost::Config c;
        c.resources = resources.string();
        return c;
    }
    TempDir resources_;

public:
    TestHost host;
};

inline engine::AudioSource* MakeSource(const std::string& name, engine::AudioClipPtr clip = nullptr) {
    auto* go = engine::GameObject::Create(name);
    auto* source = go->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    if (clip) source->setClip(std::move(clip));
    return source;
}

inline engine::AudioClipPtr Constant(float level, int frames, int rate = kRate) {
    auto clip = engine::AudioClip::Create("constant", frames, 1, rate);
    std::vector<float> data(static_cast<size_t>(frames), level);
    clip->SetData(data.data(), data.size(), 0);
    return clip;
}

}  // namespace tovrik::test
