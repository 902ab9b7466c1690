/*
 * Plays a video by matching decoded pictures and sound to a clock of its own. Prepare starts a
 * decoder, and Update does the rest each frame: it advances the clock, takes the decoder's
 * notices, shows the picture that is due, handles the end or loop, and feeds and aligns the sound.
 * Playback calls made too early are remembered until the video is prepared. Calls that change
 * playback raise generation_, which Update checks after its events, because a handler may stop,
 * seek or pause the player.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoDecoder.h"

namespace engine {
namespace {

bool IsWebAddress(const std::string& address) {
    auto starts = [&](const char* prefix) {
        const size_t n = std::char_traits<char>::length(prefix);
        if (address.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

}  // namespace

// Defined here, where VideoDecoder is a complete type, because destroying the owned decoder
// requires one.
VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

// Speed 0 is allowed: the player still counts as playing but its clock stands still. A refused
// value leaves the old speed in place.
void VideoPlayer::setPlaybackSpeed(float speed) {
    if (!std::isfinite(speed) || speed < 0) {
        Log::Error("VideoPlayer.playbackSpeed must be a number of 0 or more");
        return;
    }
    speed_ = speed;
}

// Does nothing unless idle. Errors are stored for the next Update to report, so errorReceived is
// not raised from inside this call.
void VideoPlayer::Prepare() {
    if (state_ != State::Idle) return;
    ++generation_;
    VideoOpenOptions options;
    // Whether sound is decoded is settled when the stream opens; a later change of output mode
    // does not alter it for this decoder.
    options.decodeSound = WantsSound();
    if (source == VideoSource::Url) {
        if (!IsWebAddress(url)) {
            pendingError_ = url.empty() ? "No video address is set" : "Only http and https video addresses are played: " + url;
            return;
        }
        options.address = url;
    } else {
        if (!clip) {
            pendingError_ = "No video clip is set";
            return;
        }
        options.address = clip->file().string();
        options.isFile = true;
    }
    auto stream = CreateVideoStream();
    if (!stream) {
        pendingError_ = "No video decoder is installed";
        return;
    }
    pendingError_.clear();
    info_ = {};
    ended_ = false;
    decoder_ = std::make_unique<VideoDecoder>(std::move(stream), std::move(options));
    state_ = State::Preparing;
}

void VideoPlayer::Play() {
    ++generation_;
    if (state_ == State::Idle) Prepare();
    if (state_ != State::Prepared) {
        // Update starts playback once the Prepared notice arrives.
        wantPlay_ = true;
        return;
    }
    StartPlaying();
}

void VideoPlayer::StartPlaying() {
    wantPlay_ = false;
    if (playing_) return;
    // Played again after its end, the video starts over.
    if (ended_ && !seekPending_ && frame_ >= 0 && clock_ >= EndTime()) setFrame(0);
    playing_ = true;
    startedPending_ = true;
    // Holds the clock until a first picture has been shown, so slow loading does not use up the
    // start of the video.
    waitingFirstPicture_ = frame_ < 0;
    // Time spent paused must not count towards a stall.
    if (decoder_) decoder_->RestartStallWatch();
}

// The decoder, clock and shown picture stay, so Play carries on from the same place.
void VideoPlayer::Pause() {
    ++generation_;
    wantPlay_ = false;
    playing_ = false;
    SilenceSound();
}

void VideoPlayer::Stop() {
    ++generation_;
    // Destroying the decoder joins its thread. The next Play opens the video afresh.
    decoder_.reset();
    state_ = State::Idle;
    playing_ = wantPlay_ = startedPending_ = seekPending_ = ended_ = waitingFirstPicture_ = false;
    pendingFrame_ = -1;
    frame_ = -1;
    time_ = 0;
    clock_ = 0;
    SilenceSound();
}

// Before the video is prepared the frame is only noted, and Update applies it later. Afterwards it
// is clamped to the known frames: 500 in a video of 300 becomes 299. The shown frame changes only
// when the wanted picture arrives in Update.
void VideoPlayer::setFrame(int64_t frame) {
    ++generation_;
    if (state_ != State::Prepared) {
        pendingFrame_ = std::max<int64_t>(0, frame);
        return;
    }
    if (info_.frameCount > 0) frame = std::min<int64_t>(frame, info_.frameCount - 1);
    frame = std::max<int64_t>(0, frame);
    decoder_->Seek(frame, info_.frameRate);
    decoder_->RestartStallWatch();
    seekPending_ = true;
    ended_ = false;
    // Sound is now counted as decoded only up to the new place: frame 60 at 30 per second and
    // 48000 Hz gives 96000.
    if (info_.audioRate > 0) soundEnd_ = std::llround(frame / info_.frameRate * info_.audioRate);
    SilenceSound();
}

// Negative times count as 0 and non-finite ones are ignored. The time is rounded to the nearest
// frame.
void VideoPlayer::setTime(double seconds) {
    if (!std::isfinite(seconds)) return;
    const double rate = info_.frameRate > 0 ? info_.frameRate : 30.0;
    setFrame(static_cast<int64_t>(std::llround(std::max(0.0, seconds) * rate)));
}

void VideoPlayer::SetTargetAudioSource(uint16_t track, AudioSource* s) {
    if (track < targetSources_.size()) targetSources_[track] = s;
}

AudioSource* VideoPlayer::GetTargetAudioSource(uint16_t track) const {
    return track < targetSources_.size() ? targetSources_[track].get() : nullptr;
}

void VideoPlayer::SetDirectAudioVolume(uint16_t track, float volume) {
    if (track >= directVolumes_.size()) return;
    directVolumes_[track] = std::clamp(volume, 0.0f, 1.0f);
    if (directSource_) directSource_->setVolume(directVolumes_[track]);
}

float VideoPlayer::GetDirectAudioVolume(uint16_t track) const {
    return track < directVolumes_.size() ? directVolumes_[track] : 0.0f;
}

void VideoPlayer::Start() {
    if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::OnDestroy() {
    decoder_.reset();
    SilenceSound();
}

// The player is back to idle before the event is raised, so a handler may call Play again at once.
// Nothing is changed after the event, which keeps the handler's new state intact.
void VideoPlayer::Fail(const std::string& message) {
    ++generation_;
    decoder_.reset();
    state_ = State::Idle;
    playing_ = wantPlay_ = startedPending_ = seekPending_ = false;
    SilenceSound();
    Log::Warning("Video: " + message);
    errorReceived.Invoke(this, message);
}

int64_t VideoPlayer::TargetFrame() const {
    if (info_.frameRate <= 0) return 0;
    // The small addition keeps a product that rounding left just below a whole number, such as
    // 44.9999999, from selecting the frame before.
    return static_cast<int64_t>(std::floor(clock_ * info_.frameRate + 1e-6));
}

double VideoPlayer::EndTime() const {
    if (info_.frameRate <= 0) return info_.length;
    // The moment the shown frame has had its full time: frame 299 at 30 per second ends at 10 s.
    // Before any picture, frame_ is -1 and this gives 0.
    return double(frame_ + 1) / info_.frameRate;
}

// Blocks until the decoder has what this Update needs: a notice while preparing, a first picture
// after a seek, or the due picture and sound while playing. A stall ends the wait quietly; a
// timeout is logged.
void VideoPlayer::WaitForDecoder() {
    VideoDecoder* d = decoder_.get();
    VideoDecoder::WaitResult result = VideoDecoder::WaitResult::Ready;
    if (state_ == State::Preparing) {
        result = d->WaitFor([d] { return d->HasNotices(); }, HeadlessStallGrace, kHeadlessDeadline);
    } else if (seekPending_) {
        result = d->WaitFor([d] { return d->FrontIndex() >= 0 || d->HasNotices(); }, HeadlessStallGrace,
                            kHeadlessDeadline);
    } else if (playing_ && !ended_) {
        const int64_t target = TargetFrame();
        const bool sound = ring_ != nullptr;
        // The same 0.05 s lead that SyncSound asks for before it lets sound play.
        const double soundWanted = clock_ + 0.05;
        const bool skip = skipOnDrop;
        result = d->WaitFor(
            [d, target, sound, soundWanted, skip] {
                // Dropping outdated pictures during the wait makes room in the queue. Otherwise it
                // could fill up with old pictures before the decoder reached the target.
                if (skip) d->DropOlderThan(target);
                if (d->HasNotices()) return true;
                // A full queue accepts nothing more, so waiting any longer would be pointless.
                if (d->QueueFull()) return true;
                if (d->NewestIndex() < target) return false;
                return !sound || d->SoundEndTime() >= soundWanted;
            },
            HeadlessStallGrace, kHeadlessDeadline);
    }
    if (result == VideoDecoder::WaitResult::TimedOut)
        Log::Warning("Video: the decoder gave nothing for " + std::to_string(int(kHeadlessDeadline)) + " s");
}

// Records and shows one picture, then raises its events. False means a handler changed playback,
// and Update must return without touching the old state.
bool VideoPlayer::Present(VideoPicture& picture, uint64_t generation) {
    frame_ = picture.index;
    time_ = picture.time;
    waitingFirstPicture_ = false;
    if (Texture* t = targetTexture.get()) {
        if (t->width() != picture.width || t->height() != picture.height) t->Reinitialize(picture.width, picture.height);
        t->SwapPixels(picture.pixels);
    }
    if (startedPending_ && playing_) {
        // Cleared before the event, so started is raised once for each start.
        startedPending_ = false;
        started.Invoke(this);
        if (Changed(generation)) return false;
    }
    if (sendFrameReadyEvents) {
        frameReady.Invoke(this, frame_);
        if (Changed(generation)) return false;
    }
    return true;
}

void VideoPlayer::Update() {
    if (!pendingError_.empty()) {
        const std::string message = std::move(pendingError_);
        pendingError_.clear();
        Fail(message);
        return;
    }
    if (!decoder_) return;
    // The clock starts once the first picture after Play shows.
    if (state_ == State::Prepared && playing_ && !seekPending_ && !waitingFirstPicture_)
        clock_ += double(Time::unscaledDeltaTime()) * speed_;
    // Runs after the clock has moved, so the wait is for the picture due in this very frame.
    if (waitForDecoder) WaitForDecoder();

    for (VideoDecoder::Notice& n : decoder_->TakeNotices()) {
        switch (n.kind) {
            case VideoDecoder::Notice::Kind::Prepared:
                info_ = n.info;
                state_ = State::Prepared;
                // Must come before the stored seek: SetUpSound resets soundEnd_ to 0, and setFrame
                // then moves it to the seek's place.
                SetUpSound();
                if (pendingFrame_ >= 0) {
                    const int64_t f = pendingFrame_;
                    pendingFrame_ = -1;
                    setFrame(f);
                }
                prepareCompleted.Invoke(this);
                // The handler may have stopped the player, leaving no decoder to go on with.
                if (!decoder_ || state_ != State::Prepared) return;
                if (wantPlay_) StartPlaying();
                break;
            case VideoDecoder::Notice::Kind::Failed:
                Fail(n.error.empty() ? "The video could not be decoded" : n.error);
                return;
            case VideoDecoder::Notice::Kind::End:
                ended_ = true;
                break;
        }
    }
    if (state_ != State::Prepared) return;
    // Taken after the notices, since applying a stored frame or Play raises the number itself.
    // From here on a different number means a handler stepped in.
    const uint64_t shown = generation_;

    if (seekPending_) {
        if (decoder_->FrontIndex() >= 0) {
            decoder_->PopFront(scratch_);
            seekPending_ = false;
            // The clock takes the time of the picture that really arrived, which may differ from
            // the time asked for.
            clock_ = scratch_.time;
            seekCompleted.Invoke(this);
            if (Changed(shown)) return;
            if (!Present(scratch_, shown)) return;
        } else if (ended_) {
            // A seek past the last picture lands on the end.
            seekPending_ = false;
            clock_ = std::max(clock_, EndTime());
            seekCompleted.Invoke(this);
            if (Changed(shown)) return;
        }
    } else if (playing_) {
        if (startedPending_ && !waitingFirstPicture_) {  // resumed on a picture already shown
            startedPending_ = false;
            started.Invoke(this);
            if (Changed(shown)) return;
        }
        const int64_t target = TargetFrame();
        bool any = false;
        if (skipOnDrop) {
            // Takes every due picture and shows only the last. With target 12 and pictures 10 to
            // 13 queued, 12 is shown and 13 waits.
            while (decoder_->FrontIndex() >= 0 && decoder_->FrontIndex() <= target) {
                decoder_->PopFront(scratch_);
                any = true;
            }
            // A clock past the video's last frame has nothing left to show in time.
            const bool over = info_.length > 0 && info_.frameRate > 0 && clock_ > info_.length + 1.0 / info_.frameRate;
            if (any && !over && !Present(scratch_, shown)) return;
        } else if (decoder_->FrontIndex() >= 0 && decoder_->FrontIndex() <= target) {
            // Without skipping, at most one picture is shown per Update, so none is left out. If
            // it trails the clock by more than kResyncFrames, the clock goes back to the picture.
            decoder_->PopFront(scratch_);
            if (!Present(scratch_, shown)) return;
            if (target - frame_ > kResyncFrames) {
                clock_ = time_;
                clockResyncOccurred.Invoke(this, clock_);
                if (Changed(shown)) return;
            }
        }
    }

    // The end needs all of these: the decoder is finished, the queue is empty and the last picture
    // has had its full time on screen.
    if (playing_ && ended_ && decoder_->FrontIndex() < 0 && clock_ >= EndTime()) {
        if (isLooping) {
            loopPointReached.Invoke(this);
            if (Changed(shown)) return;
            // Playing stays on while the seek is pending, so the video resumes by itself when the
            // first picture arrives.
            setFrame(0);
        } else {
            playing_ = false;
            SilenceSound();
            loopPointReached.Invoke(this);
            return;
        }
    }
    // Feeding comes first, because SyncSound decides from soundEnd_ whether there is enough sound
    // to play.
    FeedSound();
    SyncSound();
}

bool VideoPlayer::WantsSound() const {
    if (audioOutputMode == VideoAudioOutputMode::None) return false;
    // Only the first track's source decides whether sound is wanted.
    if (audioOutputMode == VideoAudioOutputMode::AudioSource) return targetSources_[0].get() != nullptr;
    return true;
}

AudioSource* VideoPlayer::SoundOutput() {
    switch (audioOutputMode) {
        case VideoAudioOutputMode::None:
            return nullptr;
        case VideoAudioOutputMode::AudioSource:
            return targetSources_[0].get();
        case VideoAudioOutputMode::Direct:
            // The source for direct output is added to this object on first need and reused
            // afterwards.
            if (!directSource_) {
                auto* s = gameObject()->AddComponent<AudioSource>();
                s->playOnAwake = false;
                s->setVolume(directVolumes_[0]);
                directSource_ = s;
            }
            return directSource_.get();
    }
    return nullptr;
}

void VideoPlayer::SetUpSound() {
    ring_.reset();
    soundEnd_ = 0;
    soundPlaying_ = false;
    if (info_.audioChannels <= 0 || info_.audioRate <= 0 || !WantsSound()) return;
    AudioSource* out = SoundOutput();
    if (!out) return;
    // The clip serves as a ring: the source loops over it while FeedSound keeps writing ahead of
    // the playing position.
    ring_ = AudioClip::Create(gameObject()->name() + " video sound", info_.audioRate * kSoundRingSeconds,
                              info_.audioChannels, info_.audioRate);
    if (!ring_) return;
    out->Stop();
    out->setClip(ring_);
    out->setLoop(true);
}

void VideoPlayer::FeedSound() {
    // Taken even when there is no ring, so blocks do not pile up in the decoder.
    std::vector<VideoSound> blocks = decoder_->TakeSound();
    if (!ring_) return;
    const int channels = ring_->channels();
    const int64_t ringFrames = ring_->samples();
    for (const VideoSound& b : blocks) {
        if (b.samples.empty()) continue;
        const int64_t start = std::llround(b.time * info_.audioRate);
        const int64_t frames = int64_t(b.samples.size()) / channels;
        if (start < 0) continue;
        // A block's place in the ring is its absolute start modulo the ring's length: start 100000
        // in a ring of 96000 frames lands at 4000.
        ring_->SetData(b.samples.data(), b.samples.size(), int(start % ringFrames));
        soundEnd_ = std::max(soundEnd_, start + frames);
    }
}

void VideoPlayer::SyncSound() {
    AudioSource* out = nullptr;
    if (audioOutputMode == VideoAudioOutputMode::AudioSource) out = targetSources_[0].get();
    if (audioOutputMode == VideoAudioOutputMode::Direct) out = directSource_.get();
    // If the source has since been given another clip, it is left alone.
    if (!out || !ring_ || out->clip() != ring_) return;
    const int rate = info_.audioRate;
    const int64_t ringFrames = ring_->samples();
    // The clock's place in audio frames. Sound must be decoded at least a twentieth of a second
    // past it, which is 2400 frames at 48000 Hz.
    const int64_t at = std::llround(clock_ * rate);
    // Sound plays only where it has been decoded: a stalled stream falls silent.
    const bool want = playing_ && !seekPending_ && soundEnd_ >= at + rate / 20;
    if (!want) {
        SilenceSound();
        return;
    }
    // Set on each update so a new speed takes effect during playback; the sound's pitch changes
    // with it.
    out->setPitch(speed_);
    const int position = int(at % ringFrames);
    if (!soundPlaying_) {
        out->Stop();
        out->setTimeSamples(position);
        out->Play();
        soundPlaying_ = true;
        return;
    }
    // The shorter way round the ring. In a ring of 96000 with the source at 95900 and the clock at
    // 100, the raw 95800 becomes -200: the source is 200 frames behind.
    int64_t drift = (int64_t(out->timeSamples()) - position) % ringFrames;
    if (drift > ringFrames / 2) drift -= ringFrames;
    if (drift < -ringFrames / 2) drift += ringFrames;
    // Only a drift of more than a tenth of a second is corrected, since each jump can be heard.
    if (std::llabs(drift) > rate / 10) out->setTimeSamples(position);
}

void VideoPlayer::SilenceSound() {
    // Acts only on sound this player started, so repeated calls do nothing.
    if (!soundPlaying_) return;
    soundPlaying_ = false;
    AudioSource* out = nullptr;
    if (audioOutputMode == VideoAudioOutputMode::AudioSource) out = targetSources_[0].get();
    if (audioOutputMode == VideoAudioOutputMode::Direct) out = directSource_.get();
    if (out && out->clip() == ring_) out->Pause();
}

}  // namespace engine
