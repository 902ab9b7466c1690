/*
 * Keeps the installed factory in a function-local static, built on first use, so installing works
 * even during static initialisation.
 */
#include "engine/video/VideoStream.h"

namespace engine {
namespace {
VideoStreamFactory& Factory() {
    static VideoStreamFactory factory;
    return factory;
}
}  // namespace

void SetVideoStreamFactory(VideoStreamFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<VideoStream> CreateVideoStream() { return Factory() ? Factory()() : nullptr; }

}  // namespace engine
