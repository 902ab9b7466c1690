/*
 * Builds audio clips from silence, raw PCM, WAV or OGG Vorbis data, and copies samples in and out
 * of them. LoadFile reads the bytes and LoadFromMemory picks a decoder by signature; decoded
 * 16-bit data ends in FromPcm16, while float data goes through Create. A clip holds fully decoded,
 * interleaved samples as either int16 or float, and frames_ times channels_ is the length that the
 * wrapping copies in SetData and GetData rely on. Both of those copy under AudioMutex.
 */
#include "engine/audio/AudioClip.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioLock.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

namespace engine {

std::recursive_mutex& AudioMutex() {
    // Deliberately never freed, so the mutex stays usable while other statics are destroyed at
    // exit. Being recursive, it can be locked again by the thread that holds it.
    static auto* mutex = new std::recursive_mutex();
    return *mutex;
}

namespace {

constexpr int kMaxChannels = 8;
constexpr int kMaxFrequency = 768000;

bool ValidFormat(int channels, int frequency) {
    // The lower bound on channels also protects the divisions by the channel count further on.
    return channels >= 1 && channels <= kMaxChannels && frequency >= 1 && frequency <= kMaxFrequency;
}

// libvorbisfile reads through these from a byte span.
struct MemoryReader {
    std::span<const uint8_t> bytes;
    // Never exceeds bytes.size(): OggRead and OggSeek both keep it so, and the unsigned
    // subtraction in OggRead would wrap otherwise.
    size_t pos = 0;
};

size_t OggRead(void* out, size_t size, size_t count, void* source) {
    auto* r = static_cast<MemoryReader*>(source);
    if (size == 0) return 0;
    // Follows fread: whole items are counted, not bytes. With 10 bytes left and size 4, a request
    // for 5 items copies 2 and leaves 2 bytes unread.
    const size_t items = std::min(count, (r->bytes.size() - r->pos) / size);
    std::memcpy(out, r->bytes.data() + r->pos, items * size);
    r->pos += items * size;
    return items;
}

int OggSeek(void* source, ogg_int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(source);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(r->pos)
                                                                : static_cast<int64_t>(r->bytes.size());
    const int64_t target = base + offset;
    // The position just past the last byte is valid, as with fseek; the library seeks to the end
    // to learn the stream's size. A rejected seek leaves pos unchanged.
    if (target < 0 || target > static_cast<int64_t>(r->bytes.size())) return -1;
    r->pos = static_cast<size_t>(target);
    return 0;
}

long OggTell(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->pos); }

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency) {
    if (lengthSamples <= 0 || !ValidFormat(channels, frequency)) {
        Log::Error("AudioClip.Create of \"" + name + "\": bad length " + std::to_string(lengthSamples) +
                   ", channels " + std::to_string(channels) + " or frequency " +
                   std::to_string(frequency));
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->frames_ = lengthSamples;
    clip->storage_ = Storage::Float;
    // Starts as silence. The cast comes first so that the product is computed in size_t, as a long
    // clip with several channels could overflow int.
    clip->pcmF_.assign(static_cast<size_t>(lengthSamples) * channels, 0.0f);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromPcm16(std::string name, std::vector<int16_t> interleaved,
                                                int channels, int frequency) {
    // At least one whole frame is required, so frames_ is never 0 here.
    if (!ValidFormat(channels, frequency) || interleaved.size() < static_cast<size_t>(channels)) {
        Log::Error("Audio clip \"" + name + "\" has no samples or a bad format");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->frames_ = static_cast<int>(interleaved.size() / channels);
    // Cuts off an incomplete last frame: 7 stereo values make 3 frames, and the vector shrinks to
    // 6.
    interleaved.resize(static_cast<size_t>(clip->frames_) * channels);
    clip->storage_ = Storage::Int16;
    clip->pcm16_ = std::move(interleaved);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) {
        Log::Error("Could not read audio file " + path);
        return nullptr;
    }
    std::string name = path;
    if (auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
    // "sfx/hit.ogg" becomes "hit". A dot in first place is kept, so ".wav" stays ".wav" and the
    // name does not end up empty.
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return LoadFromMemory(*bytes, std::move(name));
}

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(std::span<const uint8_t> bytes, std::string name) {
    // The content decides, not the file extension: a WAV file named .ogg still loads.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return LoadOgg(bytes, std::move(name));
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return LoadWav(bytes, std::move(name));
    Log::Error("Audio clip \"" + name + "\" is neither OGG Vorbis nor WAV");
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(std::span<const uint8_t> bytes, std::string name) {
    std::string error;
    auto wav = WavFile::Decode(bytes, error);
    if (!wav) {
        Log::Error("Could not decode WAV clip \"" + name + "\": " + error);
        return nullptr;
    }
    if (wav->Frames() == 0) {
        Log::Error("WAV clip \"" + name + "\" has no samples");
        return nullptr;
    }
    if (!wav->pcm16.empty()) return FromPcm16(std::move(name), std::move(wav->pcm16), wav->channels, wav->frequency);
    // Create checks the format and sets the fields; its silent buffer is then replaced. The
    // decoded vector must hold frames times channels values, because the copies index by that
    // product.
    auto clip = Create(std::move(name), wav->Frames(), wav->channels, wav->frequency);
    if (clip) clip->pcmF_ = std::move(wav->pcmF);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadOgg(std::span<const uint8_t> bytes, std::string name) {
    MemoryReader reader{bytes, 0};
    OggVorbis_File vf;
    // There is no close callback, since the reader merely views the caller's bytes. Once the open
    // succeeds, each way out has to call ov_clear.
    ov_callbacks callbacks{OggRead, OggSeek, nullptr, OggTell};
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0) {
        Log::Error("Could not decode OGG Vorbis clip \"" + name + "\": not a Vorbis stream");
        return nullptr;
    }
    vorbis_info* info = ov_info(&vf, -1);
    const int channels = info ? info->channels : 0;
    const int frequency = info ? static_cast<int>(info->rate) : 0;
    if (!ValidFormat(channels, frequency)) {
        ov_clear(&vf);
        Log::Error("OGG Vorbis clip \"" + name + "\" has an unsupported format");
        return nullptr;
    }
    std::vector<int16_t> pcm;
    // Counted in interleaved values, not frames, to compare directly with pcm.size().
    const size_t maxSamples = static_cast<size_t>(kMaxDecodedSeconds) * frequency * channels;
    // A frame count for the whole stream, or negative when it is unknown; then nothing is reserved
    // and the check inside the loop enforces the limit.
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (total > 0 && static_cast<size_t>(total) * channels > maxSamples) {
        ov_clear(&vf);
        Log::Error("OGG Vorbis clip \"" + name + "\" is longer than " + std::to_string(kMaxDecodedSeconds / 60) +
                   " minutes; it is not loaded");
        return nullptr;
    }
    if (total > 0) pcm.reserve(static_cast<size_t>(total) * channels);
    char buffer[8192];
    int section = 0;
    int firstSection = -1;
    bool failed = false;
    for (;;) {
        // Asks for little-endian, 16-bit, signed samples, which are copied unchanged into int16_t.
        // The result is in bytes: 4096 bytes are 2048 values, or 1024 stereo frames.
        const long got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
        if (got == 0) break;
        // OV_HOLE is negative too, so it must be tested before the general error check.
        if (got == OV_HOLE) continue;  // a gap in the stream; the decoder resyncs
        if (got < 0) {
            failed = true;
            break;
        }
        if (firstSection < 0) firstSection = section;
        // A chained OGG file can switch format between its sections, but a clip has a single
        // channel count and rate, so a differing section fails the load.
        if (section != firstSection) {
            vorbis_info* now = ov_info(&vf, section);
            if (!now || now->channels != channels || now->rate != frequency) {
                failed = true;
                break;
            }
        }
        const size_t n = static_cast<size_t>(got) / 2;
        if (pcm.size() + n > maxSamples) {  // the stream's length said less than it holds
            ov_clear(&vf);
            Log::Error("OGG Vorbis clip \"" + name + "\" is longer than " + std::to_string(kMaxDecodedSeconds / 60) +
                       " minutes; it is not loaded");
            return nullptr;
        }
        const size_t old = pcm.size();
        pcm.resize(old + n);
        std::memcpy(pcm.data() + old, buffer, n * 2);
    }
    ov_clear(&vf);
    if (failed) {
        Log::Error("OGG Vorbis clip \"" + name + "\" is corrupt or changes format midway");
        return nullptr;
    }
    // A stream that decoded to nothing is rejected there, as it lacks even one frame.
    return FromPcm16(std::move(name), std::move(pcm), channels, frequency);
}

bool AudioClip::SetData(const float* data, size_t count, int offsetSamples) {
    // The offset counts frames, while `count` counts single values across all channels.
    if (!data || offsetSamples < 0 || offsetSamples >= frames_) {
        Log::Error("AudioClip.SetData of \"" + name_ + "\": bad data or offset " + std::to_string(offsetSamples));
        return false;
    }
    AudioLockGuard lock(AudioMutex());
    WriteUnlocked(data, count, offsetSamples);
    return true;
}

// The caller must hold AudioMutex and pass an offset within the clip; neither is checked here.
void AudioClip::WriteUnlocked(const float* data, size_t count, int offsetSamples) {
    const size_t total = static_cast<size_t>(frames_) * channels_;
    // Extra input is ignored, so the wrapping write never overwrites what it has just written.
    count = std::min(count, total);
    size_t at = static_cast<size_t>(offsetSamples) * channels_;
    for (size_t i = 0; i < count; ++i) {
        // NaN and infinity become silence. Int16 storage then clamps: 1.0 is stored as 32767, -1.0
        // as -32768 and 0.5 as 16384. Float storage keeps values beyond 1 as they are.
        const float v = std::isfinite(data[i]) ? data[i] : 0.0f;
        if (storage_ == Storage::Float)
            pcmF_[at] = v;
        else
            pcm16_[at] = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 32767.0f / 32768.0f) * 32768.0f));
        // Wraps to the start: in a stereo clip of 100 frames, offset 90 begins at value 180, and
        // the 21st value lands at index 0.
        if (++at == total) at = 0;
    }
}

bool AudioClip::GetData(float* data, size_t count, int offsetSamples) const {
    if (!data || offsetSamples < 0 || offsetSamples >= frames_) {
        Log::Error("AudioClip.GetData of \"" + name_ + "\": bad buffer or offset " + std::to_string(offsetSamples));
        return false;
    }
    AudioLockGuard lock(AudioMutex());
    const size_t total = static_cast<size_t>(frames_) * channels_;
    size_t at = static_cast<size_t>(offsetSamples) * channels_;
    // Unlike a write, `count` is not capped: a request longer than the clip repeats it until the
    // buffer is full.
    for (size_t i = 0; i < count; ++i) {
        // Int16 values scale to the range from -1 up to just below 1, the inverse of the write.
        data[i] = storage_ == Storage::Float ? pcmF_[at] : pcm16_[at] * (1.0f / 32768.0f);
        if (++at == total) at = 0;
    }
    return true;
}

}  // namespace engine
