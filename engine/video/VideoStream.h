#pragma once
// What a video decoding library offers the video player: a stream opened from an address,
// decoded one picture or sound block at a time on the decoding thread. The library's backend
// installs a factory (SetVideoStreamFactory); without one no video plays.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct VideoInfo {
    int width = 0, height = 0;
    double frameRate = 0;  // frames per second
    int64_t frameCount = 0;
    double length = 0;     // seconds
    int audioChannels = 0;  // 0: no sound
    int audioRate = 0;
};

struct VideoPicture {
    int64_t index = -1;
    double time = 0;  // seconds
    int width = 0, height = 0;
    std::vector<Color32> pixels;  // bottom row first, as textures keep them
};

struct VideoSound {
    double time = 0;             // seconds, of the first sample
    std::vector<float> samples;  // interleaved, audioChannels per frame
};

struct VideoOpenOptions {
    std::string address;  // http(s) address, or a file's path
    bool isFile = false;
    bool decodeSound = true;
};

// Used on the decoding thread only, apart from Interrupt, WaitingForInput and BytesRead.
class VideoStream {
public:
    enum class Status { Picture, Sound, End, Failed, Interrupted };

    virtual ~VideoStream() = default;
    virtual bool Open(const VideoOpenOptions& options, VideoInfo& info, std::string& error) = 0;
    // Decodes up to the next picture or sound block. `picture.pixels` may hold a buffer to reuse.
    virtual Status Next(VideoPicture& picture, VideoSound& sound, std::string& error) = 0;
    // To the key frame at or before `time`; the pictures from there on follow.
    virtual bool Seek(double time, std::string& error) = 0;
    // From any thread: a blocking read gives up (Interrupted) while this is on.
    virtual void Interrupt(bool on) = 0;
    // From any thread: whether a read waits for bytes that have not come, and how many came so far.
    virtual bool WaitingForInput() const = 0;
    virtual uint64_t BytesRead() const = 0;
};

using VideoStreamFactory = std::function<std::unique_ptr<VideoStream>()>;
void SetVideoStreamFactory(VideoStreamFactory factory);
// Null when no backend is installed.
std::unique_ptr<VideoStream> CreateVideoStream();

}  // namespace engine
