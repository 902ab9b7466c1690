/*
 * Runs one microphone capture at a time for the whole program. Start creates a clip, wraps it in a
 * CaptureRing and hands that to the current backend, which fills it through CaptureRing::Write;
 * the state functions let the backend catch up and then read the ring. The backend is made on
 * first use from the registered factory, or replaced through SetBackend, and a capture is ended
 * before its backend goes away.
 */
#include "engine/mic/Microphone.h"

#include <algorithm>

#include "engine/audio/AudioLock.h"
#include "engine/core/Log.h"
#include "engine/mic/file/FileCaptureDevice.h"

namespace engine {
namespace {

// At both upper limits a clip has 3600 * 192000 = 691,200,000 samples, which still fits the int
// passed to AudioClip::Create.
constexpr int kMaxLengthSec = 3600;
constexpr int kMinFrequency = 1000;
constexpr int kMaxFrequency = 192000;

struct MicState {
    std::unique_ptr<CaptureDevice> backend;
    std::shared_ptr<CaptureRing> ring;
};

MicState& State() {
    static MicState state;
    return state;
}

Microphone::DeviceFactory& SystemDeviceFactory() {
    static Microphone::DeviceFactory factory = nullptr;
    return factory;
}

// A machine without a capture backend: no devices, and a start fails.
class NoCaptureDevice : public CaptureDevice {
public:
    std::vector<std::string> devices() override { return {}; }
    void GetDeviceCaps(std::string_view, int&, int&) override {}
    bool Start(std::string_view, std::shared_ptr<CaptureRing>) override {
        Log::Error("Microphone.Start: no capture backend in this program");
        return false;
    }
    void End() override {}
    const char* name() const override { return "none"; }
};

std::unique_ptr<CaptureDevice> SystemDevice() {
    if (Microphone::DeviceFactory factory = SystemDeviceFactory())
        if (std::unique_ptr<CaptureDevice> device = factory()) return device;
    return std::make_unique<NoCaptureDevice>();
}

CaptureDevice& Backend() {
    auto& s = State();
    if (!s.backend) s.backend = SystemDevice();
    return *s.backend;
}

void EndCapture() {
    auto& s = State();
    if (!s.ring) return;
    // The backend ends first; Stop then makes Write ignore samples from anything that still holds
    // the ring.
    if (s.backend) s.backend->End();
    s.ring->Stop();
    s.ring.reset();
}

}  // namespace

void CaptureRing::Write(const float* samples, size_t count) {
    if (!recording_.load() || count == 0) return;
    AudioLockGuard lock(AudioMutex());
    const int64_t length = clip_->samples();
    const int64_t written = written_.load();
    // With length 8 and 6 written, a block of 5 is cut to 2 and the capture then stops.
    if (!loop_) count = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), length - written));
    // Whole turns of the ring would only be overwritten again: keep the newest one.
    if (static_cast<int64_t>(count) > length) {
        const int64_t skip = static_cast<int64_t>(count) - length;
        samples += skip;
        count = static_cast<size_t>(length);
        // The skipped samples still count, so the rest land where they would have anyway. Length
        // 8, 6 written, 20 new: skip 12, written_ 18, start at slot 2, end at 26.
        written_.store(written + skip);
    }
    const int64_t at = written_.load() % length;
    clip_->WriteUnlocked(samples, count, static_cast<int>(at));
    written_.store(written_.load() + static_cast<int64_t>(count));
    if (!loop_ && written_.load() >= length) recording_.store(false);
}

int CaptureRing::Position() const {
    const int64_t written = written_.load();
    const int64_t length = clip_->samples();
    return static_cast<int>(loop_ ? written % length : std::min(written, length));
}

std::vector<std::string> Microphone::devices() { return Backend().devices(); }

void Microphone::GetDeviceCaps(std::string_view deviceName, int& minFrequency, int& maxFrequency) {
    minFrequency = 0;
    maxFrequency = 0;
    Backend().GetDeviceCaps(deviceName, minFrequency, maxFrequency);
}

AudioClipPtr Microphone::Start(std::string_view deviceName, bool loop, int lengthSec, int frequency) {
    if (lengthSec < 1 || lengthSec > kMaxLengthSec || frequency < kMinFrequency || frequency > kMaxFrequency) {
        Log::Error("Microphone.Start: length " + std::to_string(lengthSec) + " s or frequency " +
                   std::to_string(frequency) + " Hz out of range");
        return nullptr;
    }
    // Bad arguments leave a running capture alone; past this point it is ended even if the new
    // start fails.
    EndCapture();
    auto clip = AudioClip::Create("Microphone", lengthSec * frequency, 1, frequency);
    if (!clip) return nullptr;
    auto ring = std::make_shared<CaptureRing>(clip, loop);
    if (!Backend().Start(deviceName, ring)) return nullptr;
    // Stored only after the backend has started, so a failed start leaves no ring and IsRecording
    // reads false.
    State().ring = std::move(ring);
    return clip;
}

void Microphone::End(std::string_view) { EndCapture(); }

bool Microphone::IsRecording(std::string_view) {
    auto& s = State();
    if (!s.ring) return false;
    // Polled first, since catching up may fill the ring and end the recording.
    Backend().Poll();
    return s.ring->Recording();
}

int Microphone::GetPosition(std::string_view) {
    auto& s = State();
    if (!s.ring) return 0;
    Backend().Poll();
    return s.ring->Position();
}

void Microphone::Update(float unscaledDeltaTime) {
    auto& s = State();
    if (s.backend) s.backend->Update(unscaledDeltaTime);
}

void Microphone::SetFile(std::string wavPath, MicFileClock clock) {
    SetBackend(std::make_unique<FileCaptureDevice>(std::move(wavPath), clock));
}

void Microphone::UseSdl() { SetBackend(SystemDevice()); }

void Microphone::SetSystemDeviceFactory(DeviceFactory factory) { SystemDeviceFactory() = factory; }

void Microphone::SetBackend(std::unique_ptr<CaptureDevice> backend) {
    // EndCapture needs the old backend still in place to call its End. A null backend is replaced
    // by the system one at the next use.
    EndCapture();
    State().backend = std::move(backend);
}

void Microphone::Shutdown() {
    EndCapture();
    State().backend.reset();
}

}  // namespace engine
