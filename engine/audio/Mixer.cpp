/*
 * Renders audio blocks: each voice is resampled and summed into its group's buffer, or straight
 * into the output when it has no group; then the groups are processed and added, and master volume
 * and clipping come last. Render holds the audio lock for the whole block, and the Unlocked calls
 * rely on their caller holding it. A frame counter serves as the clock that voice start times
 * refer to. Gains are ramped across a block, which smooths volume and mute changes.
 */
#include "engine/audio/Mixer.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioLock.h"

namespace engine {

Mixer& Mixer::Instance() {
    // Never destroyed: groups and sources held in statics may outlive any exit order.
    static Mixer* mixer = new Mixer();
    return *mixer;
}

void Mixer::setSampleRate(int rate) {
    AudioLockGuard lock(AudioMutex());
    rate_.store(rate);
}

void Mixer::ResetClock() {
    AudioLockGuard lock(AudioMutex());
    frames_.store(0);
}

void Mixer::RemoveVoiceUnlocked(VoiceState* voice) {
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void Mixer::RemoveGroupUnlocked(AudioMixerGroup* group) {
    groups_.erase(std::remove(groups_.begin(), groups_.end(), group), groups_.end());
}

namespace {

void WriteSilence(VoiceState& v, int n) {
    // A full run of silence has already zeroed the whole ring, so the write index may stand still:
    // whatever age is read back gives 0.
    if (v.silentRun >= VoiceState::kHistoryFrames) return;
    constexpr uint32_t mask = VoiceState::kHistoryFrames - 1;
    for (int i = 0; i < n; ++i) {
        v.history[0][v.historyWrite] = 0.0f;
        v.history[1][v.historyWrite] = 0.0f;
        v.historyWrite = (v.historyWrite + 1) & mask;
    }
    v.silentRun += n;
}

// Carries one voice through MixLoop for one block. pos and historyWrite are written back at the
// end; the other fields are inputs.
struct MixJob {
    float* target;
    float* h0;
    float* h1;
    uint32_t historyWrite;
    double pos;
    double step;
    int64_t frames;
    bool loop;
    float g0;
    float dg;
    int offset;
    int n;
};

inline float ToFloat(int16_t s) { return static_cast<float>(s) * (1.0f / 32768.0f); }
inline float ToFloat(float s) { return s; }

// Linear interpolation between neighbouring frames; an integral position reads
// the frame itself, so unresampled playback is sample-exact. Returns the index
// of the first output frame not written (n unless a clip without loop ended).
template <typename T, bool Stereo>
int MixLoop(MixJob& job, const T* data, int stride) {
    constexpr uint32_t mask = VoiceState::kHistoryFrames - 1;
    const double frames = static_cast<double>(job.frames);
    double pos = job.pos;
    uint32_t hw = job.historyWrite;
    float* target = job.target;
    int i = job.offset;
    for (; i < job.n; ++i) {
        if (pos >= frames) {
            if (!job.loop) break;
            // fmod, as a large step can pass more than one clip length: position 250 in 100 frames
            // becomes 50.
            pos = std::fmod(pos, frames);
        }
        const int64_t i0 = static_cast<int64_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(i0));
        int64_t i1 = i0 + 1;
        float nextWeight = 1.0f;
        if (i1 >= job.frames) {
            i1 = 0;
            // The last frame blends into the first when looping and towards silence otherwise;
            // index 0 is then read but weighted to nothing.
            nextWeight = job.loop ? 1.0f : 0.0f;
        }
        const T* a = data + i0 * stride;
        const T* b = data + i1 * stride;
        float l = ToFloat(a[0]);
        float r = Stereo ? ToFloat(a[1]) : l;
        const float l1 = ToFloat(b[0]) * nextWeight;
        const float r1 = Stereo ? ToFloat(b[1]) * nextWeight : l1;
        l += (l1 - l) * frac;
        r += (r1 - r) * frac;
        // The + 1 makes the last frame land on the target gain: from 0 to 1 over 4 frames gives
        // 0.25, 0.5, 0.75, 1.
        const float g = job.g0 + job.dg * static_cast<float>(i - job.offset + 1);
        l *= g;
        r *= g;
        target[2 * i] += l;
        target[2 * i + 1] += r;
        job.h0[hw] = l;
        job.h1[hw] = r;
        hw = (hw + 1) & mask;
        pos += job.step;
    }
    job.pos = pos;
    job.historyWrite = hw;
    return i;
}

}  // namespace

// Mixes one voice into target and moves its state along: Pending becomes Playing in the block that
// reaches its start frame, and Playing becomes Stopped when the clip runs out. Returns true only
// if frames were added to target.
bool Mixer::RenderVoice(VoiceState& v, float* target, int n, int64_t blockStart, float groupPitch) {
    int offset = 0;
    if (v.state == VoiceState::State::Pending) {
        if (v.startFrame >= blockStart + n) {
            WriteSilence(v, n);
            return false;
        }
        // With blockStart 1000 and n 512, a start at 1200 gives offset 200; a start already past
        // gives 0.
        offset = static_cast<int>(std::max<int64_t>(0, v.startFrame - blockStart));
        v.state = VoiceState::State::Playing;
        v.appliedGain = -1.0f;
    } else if (v.state != VoiceState::State::Playing) {
        WriteSilence(v, n);
        return false;
    }
    const AudioClip* clip = v.clip.get();
    if (!clip) {
        v.state = VoiceState::State::Stopped;
        WriteSilence(v, n);
        return false;
    }
    // Must come before the job is built, which copies the write index that this advances.
    WriteSilence(v, offset);

    // Clip frames per output frame: a 44100 Hz clip at 48000 Hz output and pitch 1 advances by
    // 0.91875.
    const double step = static_cast<double>(v.pitch) * groupPitch * clip->frequency() / sampleRate();
    const float g1 = v.mute ? 0.0f : v.volume;
    const float g0 = v.appliedGain < 0.0f ? g1 : v.appliedGain;
    const float dg = (g1 - g0) / static_cast<float>(n - offset);
    MixJob job{target, v.history[0].data(), v.history[1].data(), v.historyWrite, v.position, step,
               clip->samples(), v.loop, g0, dg, offset, n};
    const int stride = clip->channels();
    int i;
    if (clip->GetStorage() == AudioClip::Storage::Int16)
        i = stride >= 2 ? MixLoop<int16_t, true>(job, clip->Pcm16Unlocked(), stride)
                        : MixLoop<int16_t, false>(job, clip->Pcm16Unlocked(), 1);
    else
        i = stride >= 2 ? MixLoop<float, true>(job, clip->PcmFloatUnlocked(), stride)
                        : MixLoop<float, false>(job, clip->PcmFloatUnlocked(), 1);
    v.historyWrite = job.historyWrite;
    double pos = job.pos;
    const int64_t frames = job.frames;
    // Reset before the tail below, so that the silence after the clip's end is counted.
    v.silentRun = 0;
    // A clip that ends exactly on the block edge has i == n and stays Playing until the next
    // block, which adds nothing and stops it.
    if (i < n) {
        // A clip that does not loop ends here: the source stops and rewinds.
        v.state = VoiceState::State::Stopped;
        v.position = 0.0;
        v.appliedGain = -1.0f;
        WriteSilence(v, n - i);
    } else {
        if (v.loop && pos >= static_cast<double>(frames)) pos = std::fmod(pos, static_cast<double>(frames));
        v.position = pos;
        v.appliedGain = g1;
    }
    return i > offset;
}

void Mixer::RenderGroup(AudioMixerGroup& group, float* master, int n) {
    auto& p = group.Process();
    float* buf = p.buffer.data();
    const int rate = sampleRate();
    if (p.shifting) {
        if (!p.active) {
            p.idleFrames += n;
            // A pitch shifter still holds the tail of earlier sound; let it out,
            // then stop feeding silence once it must be empty.
            if (p.idleFrames > rate / 2) {
                p.shifter->clear();
                p.appliedGain = -1.0f;
                return;
            }
        } else {
            p.idleFrames = 0;
        }
        if (p.configuredRate != rate) {
            p.shifter->setSampleRate(static_cast<unsigned>(rate));
            p.configuredRate = rate;
        }
        p.shifter->putSamples(buf, static_cast<unsigned>(n));
        const unsigned got = p.shifter->receiveSamples(buf, static_cast<unsigned>(n));
        // The shifter may return fewer frames than it took while it fills; the rest of buf still
        // holds unshifted input, so it is zeroed.
        std::fill(buf + 2 * got, buf + 2 * n, 0.0f);
    } else if (!p.active) {
        p.appliedGain = -1.0f;
        return;
    }
    const float g1 = group.mute() ? 0.0f : group.volume();
    const float g0 = p.appliedGain < 0.0f ? g1 : p.appliedGain;
    const float dg = (g1 - g0) / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        const float g = g0 + dg * static_cast<float>(i + 1);
        master[2 * i] += buf[2 * i] * g;
        master[2 * i + 1] += buf[2 * i + 1] * g;
    }
    p.appliedGain = g1;
}

void Mixer::Render(float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(frames) * kOutputChannels, 0.0f);
    if (frames <= 0) return;
    AudioLockGuard lock(AudioMutex());
    const int64_t blockStart = frames_.load();
    if (!paused_.load()) {
        const size_t need = static_cast<size_t>(frames) * kOutputChannels;
        // Buffers are sized and cleared before the voices run, since voices add to them through
        // raw pointers that a later resize could invalidate.
        for (AudioMixerGroup* g : groups_) {
            auto& p = g->Process();
            if (p.buffer.size() < need) p.buffer.resize(need);
            std::fill(p.buffer.begin(), p.buffer.begin() + static_cast<std::ptrdiff_t>(need), 0.0f);
            p.active = false;
        }
        for (VoiceState* v : voices_) {
            AudioMixerGroup* g = v->group.get();
            float* target = g ? g->Process().buffer.data() : out;
            const bool wrote = RenderVoice(*v, target, frames, blockStart, g ? g->PitchUnlocked() : 1.0f);
            if (wrote && g) g->Process().active = true;
            v->outputFrames += frames;
        }
        for (AudioMixerGroup* g : groups_) RenderGroup(*g, out, frames);
        const float master = volume_.load();
        // Sums are not limited before this point: at master volume 1, voices at 0.8 and 0.7 add to
        // 1.5 and are held to 1.
        for (size_t i = 0; i < need; ++i) out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
    }
    // The clock advances even while paused, so starts that fall due then begin with the first
    // block after the pause.
    frames_.store(blockStart + frames);
}

}  // namespace engine
