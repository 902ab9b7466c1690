/*
 * Runs the engine without real video or audio and feeds it scripted input one frame at a time.
 * Input methods only queue callbacks; a hook in the input phase plays them when Step runs the next
 * frame. `pending_` holds what that frame gets and `after_` what the one after it gets, which is
 * how a press is released a frame later. Log lines are collected through a sink for the host's
 * lifetime, and addresses meant for the browser are recorded instead of opened.
 */
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/net/WebRequests.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Storage.h"

namespace tovrik::test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tovrik-test-XXXXXX").string();
    // mkdtemp writes the final name into its argument, so it needs a writable, null-terminated
    // copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string>& OpenedAddresses() {
    // A function-local static is constructed on first use, so the list is ready even if an address
    // is opened during static initialization.
    static std::vector<std::string> opened;
    return opened;
}

void InstallBrowserStandIn() {
    engine::Browser::SetOpener([](const std::string& url) {
        engine::Log::Info("Browser stand-in: would open " + url);
        OpenedAddresses().push_back(url);
        return true;
    });
}

namespace {
// Before the first test of a program, so no test can reach the real browser.
const bool kBrowserStandIn = (InstallBrowserStandIn(), true);
}  // namespace

TestHost::TestHost() : TestHost(Config{}) {}

TestHost::TestHost(const Config& config) : storagePath_(config.storage ? *config.storage : storage_.path()) {
    // Set again for each host, so an opener installed by an earlier test does not carry over.
    InstallBrowserStandIn();
    // The sink is added before Init so that messages from the engine's start are captured as well.
    sink_ = engine::Log::AddSink([this](const engine::LogLine& line) { logs_.push_back(line); });
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);

    engine::EngineOptions options;
    options.video = "null";
    options.audio = "null";
    options.fixedDt = config.dt;
    options.width = config.width;
    options.height = config.height;
    options.storage = storagePath_.string();
    options.micFile = config.micFile;
    options.resources = config.resources ? *config.resources : std::string(TOVRIK_RESOURCES_DIR);
    std::string error;
    if (!engine::Engine::Get().Init(options, error)) ADD_FAILURE() << "engine init failed: " << error;
    hook_ = engine::Engine::Get().AddHook(engine::FramePhase::Input, "test input", [this] {
        // The queue is moved out before it is played, so a callback that queues more input reaches
        // a later frame rather than this loop. PressKey, for example, sends the key down in the
        // first frame; its key up moves from `after_` to `pending_` and plays in the second.
        auto now = std::move(pending_);
        pending_ = std::move(after_);
        after_.clear();
        for (auto& f : now) f();
    });
}

TestHost::~TestHost() {
    engine::Engine::ResetGlobalState();
    engine::Resources::SetRoot(TOVRIK_RESOURCES_DIR);
    // The sink goes last, so lines logged while the engine state is reset are still recorded.
    engine::Log::RemoveSink(sink_);
}

void TestHost::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine::Engine::Get().RunFrame();
}

bool TestHost::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // A frame runs before each check, so `done` is never asked about the state before the
        // call.
        Step();
        if (done()) return true;
    }
    return false;
}

bool TestHost::StepUntilAnswered(const std::function<bool()>& done, double wallSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const double dt = engine::Engine::Get().options().fixedDt;
    for (long frame = 1;; ++frame) {
        Step();
        // Asked before the time limit, so an answer that arrives in the last frame still counts.
        if (done()) return true;
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        if (wall > wallSeconds) return false;
        // Wait on the network for the time the frame clock is ahead (returns early on traffic).
        double ahead = frame * dt - wall;
        // Keeps game time from running ahead of real time while a server answers. With a step of
        // 0.25 s, after frame 2 and 0.375 s of real time, the clock is 0.125 s ahead and the poll
        // waits up to 126 ms; the extra 1 keeps fractions of a millisecond from becoming 0.
        if (ahead > 0) engine::WebRequests::Poll(static_cast<int>(ahead * 1000) + 1);
    }
}

void TestHost::StepSeconds(double seconds) {
    double dt = engine::Engine::Get().options().fixedDt;
    // Rounds to the nearest frame: at a step of 0.25 s, 0.6 s gives 2 frames and 0.7 s gives 3.
    // Shorter times still run one frame.
    int frames = static_cast<int>(seconds / dt + 0.5);
    Step(frames < 1 ? 1 : frames);
}

void TestHost::PressKey(engine::KeyCode key) {
    pending_.push_back([key] { engine::InputFeed::KeyDown(key); });
    after_.push_back([key] { engine::InputFeed::KeyUp(key); });
}

void TestHost::KeyDown(engine::KeyCode key) {
    // Without a Step in between, a KeyUp queued after this plays in the same frame; step first to
    // hold the key.
    pending_.push_back([key] { engine::InputFeed::KeyDown(key); });
}

void TestHost::KeyUp(engine::KeyCode key) {
    pending_.push_back([key] { engine::InputFeed::KeyUp(key); });
}

void TestHost::MouseMove(engine::Vector2 position) {
    pending_.push_back([position] { engine::InputFeed::MouseMove(position); });
}

void TestHost::MouseButton(int button, bool down) {
    pending_.push_back([button, down] { engine::InputFeed::MouseButton(button, down); });
}

void TestHost::TouchDown(int finger, engine::Vector2 position) {
    pending_.push_back([finger, position] { engine::InputFeed::TouchBegin(finger, position); });
}

void TestHost::TouchUp(int finger, engine::Vector2 position) {
    pending_.push_back([finger, position] { engine::InputFeed::TouchEnd(finger, position); });
}

bool TestHost::Click(const std::string& path) { return Click(engine::GameObject::Find(path)); }

bool TestHost::Click(engine::GameObject* go) {
    if (!go) return false;
    // The point is taken at the time of the call, so an object that moves before the next frame
    // can be missed.
    engine::Vector2 p = engine::InputScript::ScreenPointOf(go);
    pending_.push_back([p] {
        // The pointer moves before the button goes down so that the press lands on the object; the
        // release follows one frame later.
        engine::InputFeed::MouseMove(p);
        engine::InputFeed::MouseButton(0, true);
    });
    after_.push_back([] { engine::InputFeed::MouseButton(0, false); });
    return true;
}

bool TestHost::Hover(const std::string& path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    if (!go) return false;
    MouseMove(engine::InputScript::ScreenPointOf(go));
    return true;
}

void TestHost::Scroll(float notches) {
    pending_.push_back([notches] { engine::InputFeed::Scroll({0, notches}); });
}

void TestHost::TypeText(const std::string& utf8) {
    pending_.push_back([utf8] { engine::InputFeed::Text(utf8); });
}

bool TestHost::Logged(engine::LogLevel level, std::string_view fragment) const {
    for (auto& l : logs_)
        if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

int TestHost::CountLogs(engine::LogLevel atLeast) const {
    int n = 0;
    // Relies on the levels being ordered by severity, whereas Logged wants the exact level.
    for (auto& l : logs_) n += l.level >= atLeast;
    return n;
}

}  // namespace tovrik::test
