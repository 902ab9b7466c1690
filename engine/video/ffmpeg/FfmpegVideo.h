#pragma once
// Video decoding through FFmpeg's libraries (libavformat, libavcodec, libswscale,
// libswresample). A library of its own, so that programs without video load none of it.
namespace engine {

class FfmpegVideo {
public:
    // Makes the video players decode through FFmpeg.
    static void Install();
};

}  // namespace engine
