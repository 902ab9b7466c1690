#pragma once
// Runs a VideoStream on its own thread and hands what it decodes to the main thread: a short
// queue of pictures, the sound blocks, and notices (prepared, failed, end). A seek starts a new
// epoch: what the thread made for an older one is dropped, so the main thread only ever sees
// pictures from the wanted frame on.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/VideoStream.h"

namespace engine {

class VideoDecoder {
public:
    struct Notice {
        enum class Kind { Prepared, Failed, End };
        Kind kind = Kind::Prepared;
        VideoInfo info;
        std::string error;
        uint32_t epoch = 0;
    };
    enum class WaitResult { Ready, Stalled, TimedOut };

    // Pictures decoded ahead of the one shown.
    static constexpr size_t kQueuedPictures = 6;
    static constexpr int kStalledPollMilliseconds = 20;

    VideoDecoder(std::unique_ptr<VideoStream> stream, VideoOpenOptions options);
    // Interrupts a blocking read and joins the thread.
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // --- main thread
    std::vector<Notice> TakeNotices();
    bool HasNotices() const;
    // The oldest queued picture of the current epoch: its index (or -1 when none).
    int64_t FrontIndex() const;
    // The newest queued picture's index in the current epoch, -1 when none.
    int64_t NewestIndex() const;
    // Moves the oldest picture out; the buffer `out` held goes back to the thread.
    bool PopFront(VideoPicture& out);
    void DropFront();
    // Drops queued pictures that a later queued picture up to `frame` replaces.
    void DropOlderThan(int64_t frame);
    bool QueueFull() const;
    // The end, in seconds, of the sound decoded so far since the latest seek.
    double SoundEndTime() const;
    std::vector<VideoSound> TakeSound();
    // Pictures from `frame` on, sound from `frame / frameRate` on.
    void Seek(int64_t frame, double frameRate);
    uint32_t epoch() const;
    // Waiting for a stalled read starts over (playback starts, a seek).
    void RestartStallWatch() { stallSince_ = -1; }

    // Waits until ready() holds; ready() is called without the lock held. Gives up as Stalled
    // when the stream waits for input that brought no byte for `stallGrace` seconds.
    template <typename Ready>
    WaitResult WaitFor(Ready ready, double stallGrace, double deadline);

private:
    void Run();
    bool StalledFor(double grace);
    bool WaitForProgress(uint64_t seen, int milliseconds);

    std::unique_ptr<VideoStream> stream_;
    VideoOpenOptions options_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;      // to the thread: room in the queue, a seek, closing
    std::condition_variable progress_;  // to the main thread: something new
    uint64_t progressCount_ = 0;
    bool closing_ = false;
    uint32_t epoch_ = 0;
    int64_t seekFrame_ = 0;
    double seekTime_ = 0;
    struct Queued {
        VideoPicture picture;
        uint32_t epoch;
    };
    std::deque<Queued> pictures_;
    std::vector<VideoSound> sound_;
    double soundEndTime_ = 0;
    std::vector<Notice> notices_;
    std::vector<std::vector<Color32>> spare_;

    // Main thread only: when the stream was first seen waiting without new bytes.
    uint64_t stallBytes_ = 0;
    double stallSince_ = -1;

    std::thread thread_;
};

double VideoWallClock();

template <typename Ready>
VideoDecoder::WaitResult VideoDecoder::WaitFor(Ready ready, double stallGrace, double deadline) {
    const double giveUpAt = VideoWallClock() + deadline;
    for (;;) {
        uint64_t seen;
        {
            std::lock_guard lock(mutex_);
            seen = progressCount_;
        }
        if (ready()) return WaitResult::Ready;
        if (StalledFor(stallGrace)) {
            // Still a moment for bytes that are on their way, so a stalled run does not race
            // through frames faster than any network could answer.
            if (WaitForProgress(seen, kStalledPollMilliseconds) && ready()) return WaitResult::Ready;
            return WaitResult::Stalled;
        }
        if (VideoWallClock() > giveUpAt) return WaitResult::TimedOut;
        WaitForProgress(seen, 20);
    }
}

}  // namespace engine
