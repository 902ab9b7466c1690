/*
 * Decodes a video on a worker thread and passes pictures, sound and notices to the main thread
 * under one mutex. Run opens the stream, posts Prepared or Failed, then decodes until the picture
 * queue is full, the video ends or a seek arrives. Seek raises the epoch, empties the queues and
 * interrupts the stream; Run notices the new number and drops whatever it was making for the old
 * one. Pixel buffers circulate through a spare list instead of being allocated for every picture.
 */
#include "engine/video/VideoDecoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

// A steady clock, so changing the system time cannot upset timeouts. Its starting point is
// arbitrary; only differences between two readings mean anything.
double VideoWallClock() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

VideoDecoder::VideoDecoder(std::unique_ptr<VideoStream> stream, VideoOpenOptions options)
    : stream_(std::move(stream)), options_(std::move(options)) {
    thread_ = std::thread([this] { Run(); });
}

VideoDecoder::~VideoDecoder() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        // Interrupting under the lock matters: Run clears the interrupt under the same lock and
        // only after checking closing_, so this request cannot be wiped out before the join.
        stream_->Interrupt(true);
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void VideoDecoder::Run() {
    VideoInfo info;
    std::string error;
    auto post = [this](Notice n) {
        std::lock_guard lock(mutex_);
        notices_.push_back(std::move(n));
        ++progressCount_;
        progress_.notify_all();
    };
    // Opening may block, so it runs without the lock. After a failure the thread ends, and a
    // decoder in that state cannot be used again.
    if (!stream_->Open(options_, info, error)) {
        post({Notice::Kind::Failed, {}, error, 0});
        return;
    }
    post({Notice::Kind::Prepared, info, {}, 0});

    uint32_t epoch = 0;
    int64_t firstFrame = 0;
    double firstTime = 0;
    bool ended = false;
    for (;;) {
        bool seek = false;
        VideoPicture picture;
        {
            std::unique_lock lock(mutex_);
            // After the end of the video the thread sleeps here until a seek or closing, even
            // though the queue has room.
            wake_.wait(lock, [&] {
                return closing_ || epoch_ != epoch || (!ended && pictures_.size() < kQueuedPictures);
            });
            if (closing_) return;
            if (epoch_ != epoch) {
                epoch = epoch_;
                firstFrame = seekFrame_;
                firstTime = seekTime_;
                ended = false;
                seek = true;
                // Clears the interrupt that Seek raised. Doing it in the same locked step that
                // adopts the epoch means a still newer seek raises it again afterwards.
                stream_->Interrupt(false);
            }
            if (!spare_.empty()) {
                picture.pixels = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        if (seek && !stream_->Seek(firstTime, error)) {
            std::lock_guard lock(mutex_);
            if (closing_ || epoch_ != epoch) continue;  // interrupted by what came next
            notices_.push_back({Notice::Kind::Failed, {}, error, epoch});
            ++progressCount_;
            progress_.notify_all();
            return;
        }
        VideoSound sound;
        // Decoding runs without the lock, so the main thread can take pictures meanwhile. The
        // epoch must therefore be checked again afterwards.
        const VideoStream::Status status = stream_->Next(picture, sound, error);
        std::lock_guard lock(mutex_);
        if (closing_) return;
        if (epoch_ != epoch) {  // a seek came while decoding: what came out belongs to the old place
            if (!picture.pixels.empty()) spare_.push_back(std::move(picture.pixels));
            continue;
        }
        // A buffer that did not become a queued picture goes back for the next one.
        if (status != VideoStream::Status::Picture || picture.index < firstFrame) {
            if (!picture.pixels.empty()) spare_.push_back(std::move(picture.pixels));
        }
        switch (status) {
            case VideoStream::Status::Picture:
                // A stream may deliver pictures from before the wanted frame after a seek. They
                // are skipped without counting as progress, so waiters are not woken for them.
                if (picture.index < firstFrame) continue;
                pictures_.push_back({std::move(picture), epoch});
                break;
            case VideoStream::Status::Sound: {
                // Sound before the seek's time is cut off.
                if (options_.decodeSound && info.audioChannels > 0 && info.audioRate > 0) {
                    // Samples are interleaved, so the count is divided by the channels. With 2
                    // channels at 48000 Hz, 9600 samples last 0.1 s. If that block starts at 1.95
                    // s and the seek was to 2 s, it ends at 2.05 s and its first 2400 frames, or
                    // 4800 samples, are cut.
                    const double end = sound.time + double(sound.samples.size() / info.audioChannels) / info.audioRate;
                    if (end <= firstTime) continue;
                    if (sound.time < firstTime) {
                        const size_t skip = size_t(std::llround((firstTime - sound.time) * info.audioRate)) *
                                            size_t(info.audioChannels);
                        sound.samples.erase(sound.samples.begin(),
                                            sound.samples.begin() + std::min(skip, sound.samples.size()));
                        sound.time = firstTime;
                    }
                    soundEndTime_ = std::max(soundEndTime_, end);
                    sound_.push_back(std::move(sound));
                }
                break;
            }
            case VideoStream::Status::End:
                notices_.push_back({Notice::Kind::End, {}, {}, epoch});
                ended = true;
                break;
            case VideoStream::Status::Failed:
                notices_.push_back({Notice::Kind::Failed, {}, error, epoch});
                ++progressCount_;
                progress_.notify_all();
                return;
            case VideoStream::Status::Interrupted:
                continue;
        }
        ++progressCount_;
        progress_.notify_all();
    }
}

std::vector<VideoDecoder::Notice> VideoDecoder::TakeNotices() {
    std::lock_guard lock(mutex_);
    std::vector<Notice> out;
    // Swapping empties the shared list in one step and lets the caller handle the notices without
    // the lock.
    out.swap(notices_);
    // An end found before the latest seek says nothing about the frames now wanted.
    std::erase_if(out, [this](const Notice& n) { return n.kind == Notice::Kind::End && n.epoch != epoch_; });
    return out;
}

bool VideoDecoder::HasNotices() const {
    std::lock_guard lock(mutex_);
    return !notices_.empty();
}

int64_t VideoDecoder::FrontIndex() const {
    std::lock_guard lock(mutex_);
    return pictures_.empty() ? -1 : pictures_.front().picture.index;
}

int64_t VideoDecoder::NewestIndex() const {
    std::lock_guard lock(mutex_);
    return pictures_.empty() ? -1 : pictures_.back().picture.index;
}

bool VideoDecoder::PopFront(VideoPicture& out) {
    std::lock_guard lock(mutex_);
    if (pictures_.empty()) return false;
    // The caller's old buffer is saved before the new picture overwrites it, so it can be reused.
    std::vector<Color32> old = std::move(out.pixels);
    out = std::move(pictures_.front().picture);
    pictures_.pop_front();
    if (!old.empty()) spare_.push_back(std::move(old));
    wake_.notify_all();
    return true;
}

void VideoDecoder::DropFront() {
    std::lock_guard lock(mutex_);
    if (pictures_.empty()) return;
    spare_.push_back(std::move(pictures_.front().picture.pixels));
    pictures_.pop_front();
    wake_.notify_all();
}

void VideoDecoder::DropOlderThan(int64_t frame) {
    std::lock_guard lock(mutex_);
    bool dropped = false;
    // Keeps at least one picture, and never drops the best one for the frame: with 3, 4, 5 and 8
    // queued and frame 5 wanted, 3 and 4 go and 5 stays in front.
    while (pictures_.size() > 1 && pictures_[1].picture.index <= frame) {
        spare_.push_back(std::move(pictures_.front().picture.pixels));
        pictures_.pop_front();
        dropped = true;
    }
    if (dropped) wake_.notify_all();
}

bool VideoDecoder::QueueFull() const {
    std::lock_guard lock(mutex_);
    return pictures_.size() >= kQueuedPictures;
}

double VideoDecoder::SoundEndTime() const {
    std::lock_guard lock(mutex_);
    return soundEndTime_;
}

std::vector<VideoSound> VideoDecoder::TakeSound() {
    std::lock_guard lock(mutex_);
    std::vector<VideoSound> out;
    out.swap(sound_);
    return out;
}

void VideoDecoder::Seek(int64_t frame, double frameRate) {
    {
        std::lock_guard lock(mutex_);
        ++epoch_;
        seekFrame_ = std::max<int64_t>(0, frame);
        // Frame 60 at 30 frames per second gives 2 s. Without a known rate the sound starts from
        // 0.
        seekTime_ = frameRate > 0 ? double(seekFrame_) / frameRate : 0.0;
        for (auto& q : pictures_) spare_.push_back(std::move(q.picture.pixels));
        pictures_.clear();
        sound_.clear();
        soundEndTime_ = seekTime_;
        // Breaks off a blocking read for the old place. The epoch has already changed under this
        // lock, so Run can tell the interruption from a real failure.
        stream_->Interrupt(true);
    }
    wake_.notify_all();
}

uint32_t VideoDecoder::epoch() const {
    std::lock_guard lock(mutex_);
    return epoch_;
}

bool VideoDecoder::StalledFor(double grace) {
    if (!stream_->WaitingForInput()) {
        stallSince_ = -1;
        return false;
    }
    const uint64_t bytes = stream_->BytesRead();
    const double now = VideoWallClock();
    // The first sight of a waiting stream, or any newly arrived byte, only starts the watch and
    // returns false. The grace period is thus counted from the last known sign of life.
    if (stallSince_ < 0 || bytes != stallBytes_) {
        stallSince_ = now;
        stallBytes_ = bytes;
        return false;
    }
    return now - stallSince_ >= grace;
}

bool VideoDecoder::WaitForProgress(uint64_t seen, int milliseconds) {
    std::unique_lock lock(mutex_);
    // Compares with the count the caller read before testing its condition, so progress made in
    // between ends the wait at once instead of being missed. Returns false on a timeout.
    return progress_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [&] { return progressCount_ != seen; });
}

}  // namespace engine
