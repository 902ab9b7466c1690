#pragma once
// The video player component: plays a video clip of the game or a web address into a texture,
// with its sound through an audio source. Decoding runs on a thread of its own (VideoDecoder);
// everything here, the events included, happens on the main thread during the player's update.
//
// The player's clock runs with the frame time while it plays; each update shows the newest
// decoded picture the clock has reached (skipping older ones when skipOnDrop is set). In a
// headless run (the null window) the update waits for the decoder, so the same frames show on
// every run; it stops waiting only when a network read has brought nothing for
// HeadlessStallGrace seconds (counted again from each Play and seek), and the clock then runs
// on without pictures, as it would on a screen.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/video/VideoStream.h"

namespace engine {

class AudioClip;
class AudioSource;
class Texture;
class VideoClip;
class VideoDecoder;

enum class VideoSource { VideoClip = 0, Url = 1 };
enum class VideoAudioOutputMode { None = 0, AudioSource = 1, Direct = 2 };
enum class VideoTimeReference { Freerun = 0, InternalTime = 1, ExternalTime = 2 };

class VideoPlayer : public Component {
public:
    // Set by the engine for headless runs: updates wait for the decoder, so a run shows the
    // same frames whatever the machine's load.
    static inline bool waitForDecoder = false;
    static inline double HeadlessStallGrace = 2.0;
    // A headless update never waits longer than this for the decoder.
    static constexpr double kHeadlessDeadline = 60.0;
    // Without skipping, a clock this many frames ahead of the pictures is set back to them.
    static constexpr int64_t kResyncFrames = 5;
    // Seconds of sound kept ahead of and behind the clock.
    static constexpr int kSoundRingSeconds = 8;

    VideoSource source = VideoSource::VideoClip;
    std::string url;  // http or https
    std::shared_ptr<VideoClip> clip;
    bool playOnAwake = false;
    bool isLooping = false;
    bool skipOnDrop = true;
    bool sendFrameReadyEvents = false;
    VideoTimeReference timeReference = VideoTimeReference::InternalTime;
    VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::Direct;
    // Each shown picture goes here (resized to the video when it differs).
    std::shared_ptr<Texture> targetTexture;

    float playbackSpeed() const { return speed_; }
    void setPlaybackSpeed(float speed);

    void Prepare();
    // Prepares first when needed.
    void Play();
    void Pause();
    // Releases the decoder; the next Prepare or Play opens the video again.
    void Stop();

    bool isPrepared() const { return state_ == State::Prepared; }
    bool isPlaying() const { return playing_ || (state_ == State::Preparing && wantPlay_); }
    bool isPaused() const { return state_ == State::Prepared && !playing_; }
    bool isSeeking() const { return seekPending_; }

    // The shown picture: its index (-1 before the first) and time in seconds.
    int64_t frame() const { return frame_; }
    // Seeks: the picture of that frame shows next, then seekCompleted and frameReady.
    void setFrame(int64_t frame);
    double time() const { return time_; }
    void setTime(double seconds);
    // The time the player's clock has reached.
    double clockTime() const { return clock_; }

    float frameRate() const { return static_cast<float>(info_.frameRate); }
    uint64_t frameCount() const { return static_cast<uint64_t>(info_.frameCount); }
    double length() const { return info_.length; }
    int width() const { return info_.width; }
    int height() const { return info_.height; }
    uint16_t audioTrackCount() const { return info_.audioChannels > 0 ? 1 : 0; }

    void SetTargetAudioSource(uint16_t track, AudioSource* source);
    AudioSource* GetTargetAudioSource(uint16_t track) const;
    void SetDirectAudioVolume(uint16_t track, float volume);
    float GetDirectAudioVolume(uint16_t track) const;

    Event<VideoPlayer*> prepareCompleted;
    Event<VideoPlayer*> seekCompleted;
    Event<VideoPlayer*> loopPointReached;
    // The first picture after Play shows.
    Event<VideoPlayer*> started;
    Event<VideoPlayer*, const std::string&> errorReceived;
    // Every shown picture, when sendFrameReadyEvents is set.
    Event<VideoPlayer*, int64_t> frameReady;
    // The clock was set back to the pictures, with its new time.
    Event<VideoPlayer*, double> clockResyncOccurred;

    VideoPlayer();
    ~VideoPlayer() override;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    enum class State { Idle, Preparing, Prepared };

    bool Changed(uint64_t generation) const { return generation != generation_; }
    void StartPlaying();
    void Fail(const std::string& message);
    void WaitForDecoder();
    int64_t TargetFrame() const;
    double EndTime() const;
    bool Present(VideoPicture& picture, uint64_t generation);
    bool WantsSound() const;
    AudioSource* SoundOutput();
    void SetUpSound();
    void FeedSound();
    void SyncSound();
    void SilenceSound();

    State state_ = State::Idle;
    std::unique_ptr<VideoDecoder> decoder_;
    VideoInfo info_;
    uint64_t generation_ = 0;
    std::string pendingError_;
    bool playing_ = false;
    bool wantPlay_ = false;
    bool startedPending_ = false;
    bool waitingFirstPicture_ = false;  // the clock waits for the first picture after Play
    bool seekPending_ = false;
    bool ended_ = false;  // the decoder has no more pictures after the queued ones
    int64_t pendingFrame_ = -1;
    int64_t frame_ = -1;
    double time_ = 0;
    double clock_ = 0;
    float speed_ = 1.0f;
    VideoPicture scratch_;

    std::array<Ref<AudioSource>, 1> targetSources_;
    std::array<float, 1> directVolumes_{1.0f};
    Ref<AudioSource> directSource_;
    std::shared_ptr<AudioClip> ring_;
    int64_t soundEnd_ = 0;  // first sample not yet written, in samples from the video's start
    bool soundPlaying_ = false;
};

}  // namespace engine
