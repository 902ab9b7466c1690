// The rating prompt's bookkeeping files and the three-question dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/platform/FileAccess.h"
#include "framework/localization/Language.h"
#include "gameplay/endscreen/RateMenu.h"
#include "gameplay/endscreen/Rating.h"
#include "music/profiles/UserProfile.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using engine::FileAccess;

// Gives each test its own host, the en_gb texts and an active profile "Ana" at level 5. Links that
// the rating code opens are caught in `opened` instead of leaving the test.
class RatingFiles : public ::testing::Test {
protected:
    test::TestHost host;
    std::vector<std::string> opened;

    void SetUp() override {
        Language::Load(LanguageZone::en_gb);
        Rating::OpenLink = [this](const std::string& a) { opened.push_back(a); };
        UseProfile("Ana", 5);
    }
    // The link hook, the failure flag and the active profile are static and outlive the fixture.
    // The hook's lambda holds `this`, so left in place it would write into a destroyed object.
    void TearDown() override {
        Rating::OpenLink = nullptr;
        FileAccess::TestHooks::failBeforeRename = false;
        UserProfile::UnLoad();
    }
    static void UseProfile(const std::string& name, int level) {
        UserProfile::LoadDefault();
        UserProfile::Active()->Name = name;
        UserProfile::Active()->SongLevelProgress = level;
    }
    // Spells the path out by hand instead of asking CounterPath, so the place on disk is checked
    // too. "<missing>" keeps an absent file apart from an empty one or a "0".
    static std::string Counter(const std::string& name) {
        return FileAccess::ReadAllText("Users/" + name + "/ask_later").value_or("<missing>");
    }
    // Dereferences CounterPath, so a profile that has a counter path must be active. A failed
    // ASSERT here returns only from this helper, not from the test.
    static void SetCounter(int n) { ASSERT_TRUE(FileAccess::WriteAllText(*Rating::CounterPath(), std::to_string(n), false)); }
};

TEST_F(RatingFiles, PromptComesOnlyUnratedFromLevelFiveAfterSixWins) {
    struct Case {
        bool rated;
        int level;
        int counter;  // -1: no counter file
        bool expected;
    };
    // The first row sits exactly on both limits. {5, 5} and {4, 100} each miss just one of them,
    // which shows that a high counter can't make up for a low level.
    const Case cases[] = {
        {false, 5, 6, true},   {false, 9, 40, true},  {false, 5, 5, false}, {false, 4, 100, false},
        {false, 5, -1, false}, {true, 5, 6, false},   {true, 10, 99, false},
    };
    for (const auto& c : cases) {
        // The rows share one storage, so both files go first; otherwise the -1 row would find the
        // counter of the row before it.
        FileAccess::Delete(Rating::GlobalRateFile);
        FileAccess::Delete(*Rating::CounterPath());
        // Written as "false" and still expected to stop the prompt: the file's presence counts,
        // not its text.
        if (c.rated) Rating::WriteToGlobalRateFile("false");
        if (c.counter >= 0) SetCounter(c.counter);
        UserProfile::Active()->SongLevelProgress = c.level;
        EXPECT_EQ(Rating::IsTimeForRating(), c.expected) << c.rated << " " << c.level << " " << c.counter;
    }
    UserProfile::UnLoad();
    EXPECT_FALSE(Rating::IsTimeForRating());
}

TEST_F(RatingFiles, WinsCountPerProfileUntilTheInstallationIsRated) {
    Rating::IncrementRateCounter();
    Rating::IncrementRateCounter();
    EXPECT_EQ(Counter("Ana"), "2");
    UseProfile("Bo", 5);
    Rating::IncrementRateCounter();
    EXPECT_EQ(Counter("Bo"), "1");
    Rating::WriteToGlobalRateFile("true");
    Rating::IncrementRateCounter();
    EXPECT_EQ(Counter("Bo"), "1");
    UseProfile("Ana", 5);
    // Level 5 with 10 wins would pass both limits, so only the rated file, written while "Bo" was
    // active, can hold the prompt back.
    SetCounter(10);
    EXPECT_FALSE(Rating::IsTimeForRating());  // one profile's answer holds for all
}

TEST_F(RatingFiles, ACounterThatIsNotANumberCountsFromZeroWithAnError) {
    ASSERT_TRUE(FileAccess::WriteAllText("Users/Ana/ask_later", "seven", false));
    EXPECT_EQ(Rating::ReadRateCounter(), 0);
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "ask_later"));
    // The unreadable text counts as 0, so this win replaces "seven" with "1".
    Rating::IncrementRateCounter();
    EXPECT_EQ(Counter("Ana"), "1");
}

TEST_F(RatingFiles, AFailedWriteKeepsTheOldCounterWhole) {
    SetCounter(3);
    // Makes both writes below fail before their rename: neither 3 + 1 nor the reset to 0 may reach
    // the counter.
    FileAccess::TestHooks::failBeforeRename = true;
    Rating::IncrementRateCounter();
    Rating::ResetRateCounter();
    FileAccess::TestHooks::failBeforeRename = false;
    EXPECT_EQ(Counter("Ana"), "3");
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "rate counter"));
    // rfind with position 0 matches only at the start of the name, so this looks for temporary
    // files left behind.
    for (const auto& e : std::filesystem::directory_iterator(host.storage() / "Users/Ana"))
        EXPECT_EQ(e.path().filename().string().rfind(".tmp-", 0), std::string::npos) << e.path();
}

TEST_F(RatingFiles, ANameThatIsNotAFolderNameKeepsNoCounter) {
    // Joined under Users/, this name would climb out to Internal/ask_later, the path checked
    // below.
    UseProfile("../Internal", 5);
    Rating::IncrementRateCounter();
    EXPECT_FALSE(FileAccess::Exists("Internal/ask_later"));
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "not kept"));
}

class RatePrompt : public RatingFiles {
protected:
    RateMenu* menu = nullptr;
    // Turns false once the object is destroyed, which is how ClosesWithin sees the end. `menu` is
    // a plain pointer and must not be used after that.
    engine::Ref<engine::GameObject> object;

    void SetUp() override {
        RatingFiles::SetUp();
        RateMenu::RegisterTemplate();
        engine::GameObject* go = engine::Templates::Instantiate(RateMenu::TemplatePath);
        ASSERT_NE(go, nullptr);
        object.Reset(go);
        menu = go->GetComponent<RateMenu>();
        host.Step();
        ASSERT_EQ(menu->CurrentQuestion(), RateMenu::Question::Like);
        // Any value but 0 would do: it makes a later reset visible.
        SetCounter(7);
    }
    bool ClosesWithin(double seconds) {
        host.StepSeconds(seconds);
        return !object;
    }
};

TEST_F(RatePrompt, LikeThenRateMarksRatedOpensTheStoreAndCloses) {
    EXPECT_EQ(menu->Text->text(), "Do you like Tovrik?");
    menu->OnYesClick();
    EXPECT_EQ(Counter("Ana"), "0");
    EXPECT_EQ(menu->CurrentQuestion(), RateMenu::Question::Store);
    EXPECT_FALSE(FileAccess::Exists(Rating::GlobalRateFile));
    menu->OnYesClick();
    EXPECT_EQ(FileAccess::ReadAllText(Rating::GlobalRateFile).value_or(""), "true");
    EXPECT_EQ(opened, std::vector<std::string>{Rating::StorePageAddress});
    EXPECT_TRUE(ClosesWithin(0.9));
}

TEST_F(RatePrompt, NoToLikeMarksRatedWhateverTheContactAnswer) {
    menu->OnNoClick();
    EXPECT_EQ(FileAccess::ReadAllText(Rating::GlobalRateFile).value_or(""), "false");
    EXPECT_EQ(menu->CurrentQuestion(), RateMenu::Question::Contact);
    EXPECT_FALSE(menu->ButtonAskLater->gameObject()->activeSelf());
    menu->OnNoClick();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(ClosesWithin(0.9));
    EXPECT_TRUE(FileAccess::Exists(Rating::GlobalRateFile));
}

TEST_F(RatePrompt, AskLaterOnTheStoreQuestionOnlyResetsTheCounter) {
    menu->OnYesClick();
    // The yes above has already reset the counter, so it is raised again to show that asking later
    // resets it as well.
    SetCounter(7);
    menu->OnAskMeLaterClick();
    EXPECT_EQ(Counter("Ana"), "0");
    EXPECT_FALSE(FileAccess::Exists(Rating::GlobalRateFile));
    menu->OnYesClick();  // closing: no more answers
    EXPECT_FALSE(FileAccess::Exists(Rating::GlobalRateFile));
    EXPECT_TRUE(ClosesWithin(0.9));
}

TEST_F(RatePrompt, HiddenWithItsScreenItGoesAtOnce) {
    object->SetActive(false);
    host.Step();
    EXPECT_FALSE(object);
}

}  // namespace
}  // namespace tovrik
