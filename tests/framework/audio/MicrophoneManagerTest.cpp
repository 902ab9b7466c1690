/*
 * Drives a MicrophoneManager frame by frame through its start: the permission and device checks,
 * the delay in frames, the opening of the capture and the wait for the first samples. The fixture
 * installs a fake capture device, collects the dialogs the manager asks for and counts the results
 * handed to its callbacks. A test sets up the fake, calls Start, steps the host and then compares
 * counters with the frames or seconds that have passed. The rules for sample rate and device name
 * are static functions and are checked without the fixture.
 */
#include "framework/audio/MicrophoneManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "framework/localization/Language.h"
#include "engine/mic/Microphone.h"
#include "engine/platform/Permission.h"
#include "tests/framework/audio/FakeCaptureDevice.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using Error = MicrophoneManager::StartListeningError;
using WaitType = MicrophoneManager::MicrophoneStartupWaitType;

// An English sheet with the start-up errors, in a resources folder of the test's own.
class EnglishTexts {
public:
    EnglishTexts() {
        std::filesystem::create_directories(dir.path() / "Localization");
        std::ofstream(dir.path() / "Localization" / "Localization en-GB.csv", std::ios::binary)
            << "key,en-GB\n"
               "error-no-microphone-permission,The game may not use the microphone.\n"
               "error-no-microphones,No microphone was found.\n"
               "error-microphone-timeout,The microphone did not answer.\n"
               "question-try-again,Try again?\n";
    }
    test::TestHost::Config Config() const {
        test::TestHost::Config config;
        config.resources = dir.path().string();
        return config;
    }
    test::TempDir dir;
};

// The manager talks to the outside through static state: the language table, the microphone
// backend, the scripted permission and the dialog hook. SetUp puts each test on known values, and
// TearDown clears what would otherwise leak into the next one.
class MicrophoneManagerTest : public ::testing::Test {
protected:
    MicrophoneManagerTest() : host(texts.Config()) {}
    void SetUp() override {
        Language::ResetForTests();
        Language::Load(LanguageZone::en_gb);
        auto device = std::make_unique<test::FakeCaptureDevice>();
        // The raw pointer is taken before the move empties the unique_ptr. It is valid only while
        // this device stays the installed backend.
        fake = device.get();
        engine::Microphone::SetBackend(std::move(device));
        // Shows nothing: the text and both answers are stored, so a test can check the dialog and
        // later call confirm or cancel itself.
        MicrophoneManager::ShowConfirmation = [this](const std::string& text, std::function<void()> confirm,
                                                     std::function<void()> cancel) {
            dialogs.push_back(text);
            this->confirm = std::move(confirm);
            this->cancel = std::move(cancel);
        };
        manager = engine::GameObject::Create("Microphone")->AddComponent<MicrophoneManager>();
    }
    void TearDown() override {
        // The hook is static and its lambda holds this fixture, so it must not outlive the test.
        MicrophoneManager::ShowConfirmation = nullptr;
        engine::Permission::SetScripted(std::nullopt);
        Language::ResetForTests();
    }

    // The delay is counted in frames. With the default of 5 the device is opened in the sixth
    // frame and success arrives in the seventh, so tests that step 8 frames have one to spare.
    void Start(std::optional<std::string> name = std::nullopt, int delay = 5) {
        manager->StartListening(
            std::move(name), [this] { ++successes; }, [this](Error e) { errors.push_back(e); }, delay);
    }

    // Declared before host because the host is built from its Config, which points into the
    // temporary folder. Members are destroyed in reverse, so the folder also outlives the host.
    EnglishTexts texts;
    test::TestHost host;
    test::FakeCaptureDevice* fake = nullptr;
    MicrophoneManager* manager = nullptr;
    int successes = 0;
    std::vector<Error> errors;
    std::vector<std::string> dialogs;
    std::function<void()> confirm, cancel;
};

// The rate is 44100 clamped to the device's range: 48000..96000 raises it to 48000, and
// 8000..16000 lowers it to 16000. A range of 0..0 leaves 44100 instead of clamping it to 0.
TEST(MicrophoneManagerRules, InputSampleRateFollowsTheDeviceRange) {
    test::TestHost host;
    struct Case {
        int min, max, expected;
    };
    for (Case c : {Case{8000, 16000, 16000}, Case{48000, 96000, 48000}, Case{0, 0, 44100}, Case{22050, 44100, 44100},
                   Case{8000, 44099, 44099}, Case{44100, 48000, 44100}}) {
        auto device = std::make_unique<test::FakeCaptureDevice>();
        device->minFrequency = c.min;
        device->maxFrequency = c.max;
        engine::Microphone::SetBackend(std::move(device));
        EXPECT_EQ(MicrophoneManager::CalculateInputSampleRate(std::nullopt), c.expected) << c.min << ".." << c.max;
    }
}

// The match is case-sensitive, so "usb mic" does not find "USB Mic". A name that is not in the
// list gives the same empty result as no name at all.
TEST(MicrophoneManagerRules, ActiveMicrophoneIsAnExactDeviceNameOrTheDefault) {
    const std::vector<std::string> devices{"USB Mic", "Built-in"};
    EXPECT_EQ(MicrophoneManager::ProcessActiveMicrophone(std::string("USB Mic"), devices), "USB Mic");
    EXPECT_EQ(MicrophoneManager::ProcessActiveMicrophone(std::string("usb mic"), devices), std::nullopt);
    EXPECT_EQ(MicrophoneManager::ProcessActiveMicrophone(std::nullopt, devices), std::nullopt);
    EXPECT_EQ(MicrophoneManager::ProcessActiveMicrophone(std::string("USB Mic"), {}), std::nullopt);
}

TEST_F(MicrophoneManagerTest, ErrorTextIsTheMessageThenTheRetryQuestion) {
    EXPECT_EQ(MicrophoneManager::ErrorMessageText(Error::ErrorNoPermission),
              "The game may not use the microphone.\n\nTry again?");
    EXPECT_EQ(MicrophoneManager::ErrorMessageText(Error::ErrorNoMicrophones), "No microphone was found.\n\nTry again?");
    EXPECT_EQ(MicrophoneManager::ErrorMessageText(Error::ErrorTimeout), "The microphone did not answer.\n\nTry again?");
    // Caught by hand because the text counts as well as the type: the message must carry the
    // unknown number. FAIL is reached only when nothing was thrown.
    try {
        MicrophoneManager::ErrorMessageText(static_cast<Error>(7));
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Unknown StartListeningError 7");
    }
}

TEST_F(MicrophoneManagerTest, StartsAfterTheDelayAndRaisesOnUpdateOncePerFrameWhileListening) {
    ASSERT_NE(manager->AudioSource(), nullptr);
    ASSERT_NE(manager->AudioSource()->outputAudioMixerGroup(), nullptr);
    EXPECT_TRUE(manager->AudioSource()->outputAudioMixerGroup()->mute()) << "the captured sound must not be heard";
    EXPECT_TRUE(manager->AudioSource()->loop());

    int updates = 0;
    // The counter is attached before the start, so an update raised too early would show up in the
    // totals below.
    manager->OnUpdate.Add([&] { ++updates; });
    Start();
    host.Step(5);  // the permission frame and the five delay frames
    EXPECT_EQ(fake->starts, 0);
    host.Step(1);
    EXPECT_EQ(fake->starts, 1);
    EXPECT_EQ(fake->startedRate, 44100);
    EXPECT_EQ(fake->startedDevice, "");
    // Opening the device is not enough. The manager counts as initialized one frame later, when
    // the first samples have come in.
    EXPECT_FALSE(manager->IsInitialized());
    host.Step(1);
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(manager->IsInitialized());
    EXPECT_TRUE(manager->IsListening());
    EXPECT_TRUE(manager->AudioSource()->isPlaying());
    EXPECT_EQ(manager->AudioSource()->clip()->frequency(), 44100);

    host.Step(10);
    // Ten frames give exactly ten updates, so the frame that reported success raised none. The
    // pause then holds the count at 10, and three frames after the resume bring it to 13.
    EXPECT_EQ(updates, 10);
    manager->PauseListening();
    host.Step(5);
    EXPECT_EQ(updates, 10);
    EXPECT_TRUE(manager->IsInitialized());
    EXPECT_TRUE(fake->capturing()) << "a pause keeps capturing";
    manager->ResumeListening();
    host.Step(3);
    EXPECT_EQ(updates, 13);

    manager->StopListening();
    host.Step(3);
    EXPECT_EQ(updates, 13);
    EXPECT_FALSE(manager->IsInitialized());
    EXPECT_FALSE(manager->IsListening());
    EXPECT_FALSE(fake->capturing());
    EXPECT_EQ(manager->AudioSource()->clip(), nullptr);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(dialogs.empty());
}

// Neither call may mark the manager as listening while there is no running capture, whether no
// start was asked for yet or one is still in its delay.
TEST_F(MicrophoneManagerTest, PauseAndResumeBeforeAStartChangeNothing) {
    manager->ResumeListening();
    EXPECT_FALSE(manager->IsListening());
    Start();
    manager->ResumeListening();
    host.Step(3);
    manager->PauseListening();
    EXPECT_FALSE(manager->IsListening());
    EXPECT_FALSE(manager->IsInitialized());
}

TEST_F(MicrophoneManagerTest, StopDuringTheDelayEndsTheStart) {
    Start();
    host.Step(3);
    manager->StopListening();
    // The device would have been opened in the sixth frame. Twenty more frames show that the
    // pending start is gone and not just late.
    host.Step(20);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(fake->starts, 0);
    EXPECT_FALSE(manager->IsInitialized());
}

TEST_F(MicrophoneManagerTest, StopWhileWaitingForSamplesEndsTheCapture) {
    fake->delivers = false;
    Start(std::nullopt, 0);
    host.Step(3);
    ASSERT_TRUE(fake->capturing());
    manager->StopListening();
    EXPECT_FALSE(fake->capturing());
    // 400 frames at 60 per second are about 6.7 s, past the 5 s start timeout. A wait that was
    // still alive would have raised its dialog by then.
    host.Step(400);
    EXPECT_EQ(successes, 0);
    EXPECT_TRUE(dialogs.empty());
}

// A device that has been unplugged since its name was stored must not block the start. The unknown
// name is dropped, and success is reported as usual.
TEST_F(MicrophoneManagerTest, UnknownDeviceNameCapturesFromTheDefaultDevice) {
    fake->names = {"USB Mic"};
    Start(std::string("Gone Mic"));
    host.Step(8);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(manager->ActiveMicrophoneName(), std::nullopt);
    EXPECT_EQ(fake->startedDevice, "");
}

TEST_F(MicrophoneManagerTest, SameDeviceTwiceWorksOutTheRateOnce) {
    fake->names = {"USB Mic"};
    fake->minFrequency = 8000;
    fake->maxFrequency = 16000;
    Start(std::string("USB Mic"));
    host.Step(8);
    ASSERT_EQ(successes, 1);
    EXPECT_EQ(fake->startedDevice, "USB Mic");
    EXPECT_EQ(manager->InputSampleRate(), 16000);
    // The second start names the same device, so the manager keeps the 16000 it worked out and
    // does not ask for the range again. The device itself is opened anew, hence two starts.
    EXPECT_EQ(fake->capsQueries, 1);
    Start(std::string("USB Mic"));
    host.Step(8);
    EXPECT_EQ(successes, 2);
    EXPECT_EQ(fake->capsQueries, 1);
    EXPECT_EQ(fake->starts, 2);
}

TEST_F(MicrophoneManagerTest, NoDeviceShowsTheErrorAndConfirmRetries) {
    fake->names.clear();
    Start();
    // Two frames are enough although the delay is five: the check for devices comes before the
    // delay.
    host.Step(2);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], "No microphone was found.\n\nTry again?");
    EXPECT_FALSE(manager->IsInitialized());

    fake->names = {"Fake Mic"};
    // Confirm runs the whole start again with the callbacks of the first call. The success counter
    // therefore moves, and the caller never learns of the failed try.
    confirm();
    host.Step(8);
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MicrophoneManagerTest, CancelHandsTheErrorToTheCaller) {
    fake->names.clear();
    Start();
    host.Step(2);
    // Calling an empty std::function would throw, so the test stops here if no dialog was raised.
    ASSERT_TRUE(cancel);
    cancel();
    // The error arrives inside cancel(), with no frame in between.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], Error::ErrorNoMicrophones);
    EXPECT_EQ(successes, 0);
}

// With nobody to ask, the error goes straight to the caller, as if the player had cancelled.
TEST_F(MicrophoneManagerTest, WithoutADialogTheStartGivesUpAtOnce) {
    MicrophoneManager::ShowConfirmation = nullptr;
    fake->names.clear();
    Start();
    host.Step(2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], Error::ErrorNoMicrophones);
}

TEST_F(MicrophoneManagerTest, NoSamplesTimesOutAfterTheTimeoutAndEndsTheCapture) {
    fake->delivers = false;
    Start(std::nullopt, 0);
    host.Step(1);
    ASSERT_TRUE(fake->capturing());
    // Together with the next step this brackets the 5 s timeout: at 4.9 s nothing has happened,
    // and at 5.1 s the dialog is up.
    host.StepSeconds(4.9);
    EXPECT_TRUE(dialogs.empty());
    host.StepSeconds(0.2);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], "The microphone did not answer.\n\nTry again?");
    // The device and the clip are released when the timeout strikes, before the player has
    // answered the dialog.
    EXPECT_FALSE(fake->capturing());
    EXPECT_FALSE(manager->IsInitialized());
    EXPECT_EQ(manager->AudioSource()->clip(), nullptr);
    EXPECT_EQ(successes, 0);
    cancel();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], Error::ErrorTimeout);
}

// Every wait keeps the frames going: with the fixed frame clock a wait that held the
// frame would never see the capture or the clock move.
TEST_F(MicrophoneManagerTest, EveryWaitTypeKeepsTheFramesRunning) {
    for (WaitType type : {WaitType::Yield, WaitType::ThreadSleep, WaitType::WhileTrue}) {
        manager->microphoneStartupWaitType = type;
        manager->microphoneStartTimeout = 0.25f;
        fake->delivers = false;
        // Cleared in each round so that the size of 1 below counts this round's timeout alone.
        // Successes keep adding up, which is why they are compared with the value from before.
        dialogs.clear();
        Start(std::nullopt, 0);
        // 0.4 s is past the 0.25 s timeout set above, so the wait must have ended in a dialog.
        host.StepSeconds(0.4);
        EXPECT_EQ(dialogs.size(), 1u) << static_cast<int>(type);

        fake->delivers = true;
        const int before = successes;
        Start(std::nullopt, 0);
        host.Step(4);
        EXPECT_EQ(successes, before + 1) << static_cast<int>(type);
        manager->StopListening();
    }
}

TEST_F(MicrophoneManagerTest, DeniedPermissionShowsTheErrorAndCapturesNothing) {
    engine::Permission::SetScripted(false);
    Start();
    host.Step(3);
    EXPECT_TRUE(dialogs.empty()) << "the answer is awaited for four frames";
    host.Step(1);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], "The game may not use the microphone.\n\nTry again?");
    EXPECT_EQ(fake->starts, 0);
    EXPECT_FALSE(manager->IsInitialized());
    // Far longer than a normal start takes, to show that a refusal does not open the device late.
    host.Step(20);
    EXPECT_EQ(fake->starts, 0);
    cancel();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], Error::ErrorNoPermission);
}

TEST_F(MicrophoneManagerTest, PermissionGrantedWhileAskedStarts) {
    engine::Permission::SetScripted(false);
    Start();
    host.Step(2);
    EXPECT_EQ(engine::Permission::PendingCount(), 1);
    // The answer comes after two frames, inside the four-frame wait, so the start goes on without
    // a dialog.
    engine::Permission::AnswerPending(true);
    host.Step(10);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(successes, 1);
}

TEST_F(MicrophoneManagerTest, RetryAfterADeniedPermissionStartsOnceGranted) {
    engine::Permission::SetScripted(false);
    Start();
    host.Step(5);
    ASSERT_EQ(dialogs.size(), 1u);
    // The permission must change before confirm(), because the retry asks for it again. The dialog
    // count staying at 1 shows that the second try raised no error.
    engine::Permission::SetScripted(true);
    confirm();
    host.Step(8);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(dialogs.size(), 1u);
}

TEST_F(MicrophoneManagerTest, DestroyingTheManagerEndsItsCapture) {
    Start(std::nullopt, 0);
    host.Step(3);
    ASSERT_TRUE(manager->IsInitialized());
    // From here on manager must not be used. The fake can still be read because the microphone
    // backend owns it, not the manager.
    engine::Object::Destroy(manager->gameObject());
    host.Step(1);
    EXPECT_FALSE(fake->capturing());
}

}  // namespace
}  // namespace tovrik
