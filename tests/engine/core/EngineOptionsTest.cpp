/*
 * Checks how start options and input scripts are parsed, how a bad microphone file stops the
 * engine's start, how a scripted click reaches an object and how text resources are found.
 * Failures come back as a false or empty result plus an error string, which the tests search for a
 * fragment instead of comparing it whole. Tests that start the engine directly share the one
 * instance from Engine::Get, so a failed start must leave it uninitialized and the successful run
 * ends with Shutdown. Input files are written before the engine or host that reads them starts.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputScript.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "tests/support/TestHost.h"

using namespace engine;
using tovrik::test::TempDir;
using tovrik::test::TestHost;

TEST(EngineOptionsTest, ParsesEveryOptionAndRefusesBadOnes) {
    EngineOptions o;
    std::string error;
    ASSERT_TRUE(EngineOptions::Parse({"--video", "null", "--audio", "sdl", "--storage", "/tmp/s", "--frames", "300",
                                      "--fixed-dt", "0.02", "--input-script", "in.txt", "--mic-file", "m.wav",
                                      "--screenshot", "shot.png", "--size", "800x600"},
                                     o, error))
        << error;
    EXPECT_EQ(o.video, "null");
    EXPECT_EQ(o.audio, "sdl");
    EXPECT_EQ(o.frames, 300);
    EXPECT_DOUBLE_EQ(o.fixedDt, 0.02);
    EXPECT_EQ(*o.micFile, "m.wav");
    EXPECT_EQ(o.width, 800);

    // The cases cover an unknown option, an unknown value, a missing value, numbers out of range
    // or not numeric, and a bare word. NaN has its own case because it compares false with
    // everything, so a plain "less than or equal to 0" test would let it through.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"--video", "vulkan"}, {"--frames"}, {"--frames", "-1"}, {"--frames", "ten"},
        {"--fixed-dt", "0"}, {"--fixed-dt", "nan"}, {"--size", "10x10"}, {"level1"}, {"--storage", ""},
    };
    for (const auto& args : bad) {
        EngineOptions x;
        // Cleared so that the message of the previous case cannot satisfy the check that this one
        // gave a message.
        error.clear();
        EXPECT_FALSE(EngineOptions::Parse(args, x, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(EngineOptionsTest, InputScriptRefusesMalformedLines) {
    const std::pair<const char*, const char*> bad[] = {
        {"soon key Space", "line 1"},      {"1.0 key NoSuchKey", "unknown key"},
        {"1.0 mousemove 10", "X Y"},       {"1.0 mousedown 7", "0, 1 or 2"},
        {"1.0 dance", "unknown action"},   {"# ok\n1.0 click", "line 2"},
        {"1.0 mousemove 1e39 5", "X Y"},   {"1.0 scroll -1e39", "amount"},
        {"\n\n1e39 key Space", "line 3"}, {"-1 key Space", "line 1"},
        {"1.0 mousemove inf 5", "X Y"},
    };
    for (auto& [text, fragment] : bad) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(text, error)) << text;
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
    }
    std::string error;
    // The steps are given out of time order, the object path contains a space yet must stay one
    // argument, and the text after # must be dropped.
    auto ok = InputScript::Parse("0.5 click Canvas/Start Button\n0.1 key Space # first\n", error);
    ASSERT_TRUE(ok) << error;
    ASSERT_EQ(ok->steps().size(), 2u);
    EXPECT_EQ(ok->steps()[0].action, "key");  // sorted by time
    EXPECT_EQ(ok->steps()[1].args[0], "Canvas/Start Button");
    EXPECT_FALSE(InputScript::Load("/no/such/script.txt", error));
    EXPECT_NE(error.find("not found"), std::string::npos);
}

// Notes the frame in which the pointer went down over it.
class ClickTarget : public Component {
public:
    // Counts the updates in which button 0 goes down inside the rectangle, edges included.
    // Comparing against the opposite corners c[0] and c[2] works for a rectangle that is not
    // rotated and has c[0] as its lower corner.
    void Update() override {
        if (!Input::GetMouseButtonDown(0)) return;
        Vector3 c[4];
        gameObject()->rectTransform()->GetWorldCorners(c);
        Vector3 m = Input::mousePosition();
        if (m.x >= c[0].x && m.x <= c[2].x && m.y >= c[0].y && m.y <= c[2].y) ++clicks;
    }
    int clicks = 0;
};

// A microphone file that cannot feed the microphone stops the start with the real cause, not a
// silent microphone later in the play scene.
TEST(EngineOptionsTest, AnUnusableMicrophoneFileStopsTheStartAndSaysWhy) {
    TempDir dir;
    std::ofstream(dir.path() / "notes.txt") << "not a wave";
    const std::pair<std::string, const char*> files[] = {
        {(dir.path() / "missing.wav").string(), "does not exist"},
        {dir.path().string(), "not a file"},
        {(dir.path() / "notes.txt").string(), "not a usable WAV"},
    };
    // The same engine instance is tried three times, so each refusal also has to leave it fit for
    // the next Init.
    for (const auto& [file, why] : files) {
        EngineOptions o;
        o.video = o.audio = "null";
        o.storage = dir.path().string();
        o.micFile = file;
        std::string error;
        EXPECT_FALSE(Engine::Get().Init(o, error)) << file;
        EXPECT_NE(error.find("microphone file"), std::string::npos) << error;
        EXPECT_NE(error.find(why), std::string::npos) << error;
        EXPECT_FALSE(Engine::Get().IsInitialized());
    }
}

TEST(EngineOptionsTest, ScriptedRunClicksAnObjectByPathAndQuits) {
    TempDir dir;
    std::string script = (dir.path() / "input.txt").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Init reads it.
    std::ofstream(script) << "0.1 click Canvas/Start Button\n0.2 key Space\n0.5 quit\n";
    EngineOptions o;
    o.video = o.audio = "null";
    o.fixedDt = 0.05;
    o.storage = dir.path().string();
    o.inputScript = script;
    std::string error;
    ASSERT_TRUE(Engine::Get().Init(o, error)) << error;
    auto* canvas = GameObject::CreateUI("Canvas");
    // The position is half the size, 640 of 1280 and 360 of 720.
    canvas->rectTransform()->setSizeDelta({1280, 720});
    canvas->rectTransform()->setAnchoredPosition({640, 360});
    auto* button = GameObject::CreateUI("Start Button", canvas->rectTransform());
    button->rectTransform()->setAnchoredPosition({-300, 100});
    auto* target = button->AddComponent<ClickTarget>();
    EXPECT_EQ(Engine::Get().Run(), 0);
    EXPECT_EQ(target->clicks, 1);
    // At 0.05 s a frame the quit at 0.5 s is due after 10 frames; the limit of 11 leaves one frame
    // for rounding or for finishing the last one.
    EXPECT_LE(Engine::Get().framesRun(), 11);
    Engine::Get().Shutdown();
}

TEST(ResourcesTest, LoadsTextByPathWithoutExtensionAndRefusesEscapes) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "Songs/Main");
    // The file starts with a three-byte UTF-8 byte order mark, which the expected text below
    // lacks, so loading has to strip it.
    std::ofstream(dir.path() / "Songs/Main/list.txt") << "\xEF\xBB\xBFsong-a\nsong-b\n";
    std::ofstream(dir.path() / "secret.txt") << "no";
    TestHost::Config config;
    config.resources = dir.path().string();
    TestHost host(config);
    auto list = Resources::Load<TextAsset>("Songs/Main/list");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->text(), "song-a\nsong-b\n");
    EXPECT_EQ(Resources::Load<TextAsset>("Songs/Main/list"), list);  // cached
    EXPECT_FALSE(Resources::Load<TextAsset>("Songs/Main/missing"));
    // secret.txt does exist at that place, so an empty result means the ".." was refused and not
    // that the file was missing.
    EXPECT_FALSE(Resources::Load<TextAsset>("Songs/../secret"));
    EXPECT_FALSE(Resources::Load<TextAsset>("/etc/hostname"));
    EXPECT_EQ(Resources::LoadAll<TextAsset>("Songs/Main").size(), 1u);
}
