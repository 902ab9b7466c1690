#pragma once
// Runs the engine in-process and headless for tests: a fixed frame time, scripted input,
// a temporary storage folder and captured log lines.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {
class GameObject;
}

namespace tovrik::test {

// A fresh temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Every test program opens web pages into this list instead of a browser; the test host
// installs it, and tests that set an opener of their own put it back.
void InstallBrowserStandIn();
std::vector<std::string>& OpenedAddresses();

class TestHost {
public:
    struct Config {
        double dt = 1.0 / 60.0;
        int width = 1280;
        int height = 720;
        std::optional<std::string> micFile;
        std::optional<std::string> resources;
        // A storage folder that outlives the host (a restart of the game); a fresh one else.
        std::optional<std::filesystem::path> storage;
    };

    TestHost();
    explicit TestHost(const Config& config);
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    void Step(int frames = 1);
    // Steps until done() holds (checked after each frame); false when maxFrames ran out.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600);
    void StepSeconds(double seconds);
    // For waits on another thread or process (a loopback server): steps until done() holds,
    // never letting the frame clock run ahead of the wall clock, so the game's own time-outs
    // do not fire early on a busy machine. False after wallSeconds of real time.
    bool StepUntilAnswered(const std::function<bool()>& done, double wallSeconds = 60);

    // Input for the next frame: a press lasts one frame.
    void PressKey(engine::KeyCode key);
    void KeyDown(engine::KeyCode key);
    void KeyUp(engine::KeyCode key);
    void MouseMove(engine::Vector2 position);
    void MouseButton(int button, bool down);
    // A finger (any id) touching down at or lifting from a screen point, in the next frame.
    void TouchDown(int finger, engine::Vector2 position);
    void TouchUp(int finger, engine::Vector2 position);
    // Press over the middle of an active object (by name or path) in the next frame,
    // release in the frame after. False when there is no such object.
    bool Click(const std::string& path);
    bool Click(engine::GameObject* go);
    // Moves the pointer over the middle of an active object in the next frame.
    bool Hover(const std::string& path);
    // Turns the mouse wheel in the next frame (positive: away from the player, up the page).
    void Scroll(float notches);
    // Characters typed on the keyboard (UTF-8), received as text input in the next frame.
    void TypeText(const std::string& utf8);

    const std::vector<engine::LogLine>& logs() const { return logs_; }
    bool Logged(engine::LogLevel level, std::string_view fragment) const;
    int CountLogs(engine::LogLevel atLeast) const;
    void ClearLogs() { logs_.clear(); }

    const std::filesystem::path& storage() const { return storagePath_; }

private:
    std::vector<engine::LogLine> logs_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> after_;
    TempDir storage_;
    std::filesystem::path storagePath_;
    int sink_ = 0;
    int hook_ = 0;
};

}  // namespace tovrik::test
