#include "engine/core/Screen.h"
#include "engine/platform/Window.h"

namespace engine {
namespace {

// No window: the screen keeps the size it was given, no events arrive.
class NullVideo final : public VideoBackend {
public:
    bool Open(const std::string&, int width, int height, std::string&) override {
        Screen::SetSize(width, height);
        return true;
    }
    void Close() override {}
    void PumpEvents() override {}
    bool IsHeadless() const override { return true; }
    const char* Name() const override { return "null"; }
};

}  // namespace

std::unique_ptr<VideoBackend> CreateNullVideo() { return std::make_unique<NullVideo>(); }

}  // namespace engine
