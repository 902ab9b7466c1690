// The end screen's medal rule, its score count-up and its way on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "framework/localization/Language.h"
#include "gameplay/endscreen/ScoreMedal.h"
#include "gameplay/endscreen/ScoreMedalObject.h"
#include "gameplay/endscreen/SongEndScreenController.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

// Checks how a score becomes a medal, first as a bare rule, then on the small medal panel, then on
// the whole end screen with its count-up, hints, level skip and retry. Both fixtures build their
// widgets by hand inside one BeginConstruction/EndConstruction pair, hand them to the component
// under test and keep raw pointers to read back. A test gives the component a score, steps the
// host by frames or seconds, and compares texts, sprites, colours and active flags. Expected
// sprites are loaded by name from the rule's own folder and compared by pointer, so the checks
// rely on one path giving one shared sprite.
std::shared_ptr<engine::Sprite> Medal(const char* name) {
    return engine::Resources::Load<engine::Sprite>(std::string(ScoreMedal::SpriteFolder) + name);
}

TEST(ScoreMedalRule, EveryRatioGetsTheMedalOfItsRow) {
    struct Case {
        float ratio;
        ScoreMedalType type;
    };
    // Each limit comes as a pair, the value just below it and the limit itself, which shows that a
    // limit belongs to the higher medal: 0.6999 is still Default and 0.7 is already Bronze.
    const Case cases[] = {{0.0f, ScoreMedalType::Default},  {0.6999f, ScoreMedalType::Default},
                          {0.7f, ScoreMedalType::Bronze},   {0.7999f, ScoreMedalType::Bronze},
                          {0.8f, ScoreMedalType::Silver},   {0.8999f, ScoreMedalType::Silver},
                          {0.9f, ScoreMedalType::Gold},     {1.0f, ScoreMedalType::Gold}};
    for (const auto& c : cases)
        EXPECT_EQ(ScoreMedal::GetMedalTypeForPercentage(c.ratio), c.type) << c.ratio;
    // Feeds the rule its own stored limits, so a row added to the table is checked here without a
    // new case above.
    for (const auto& row : ScoreMedal::Table) EXPECT_EQ(ScoreMedal::GetMedalTypeForPercentage(row.minRatio), row.type);
}

// Puts a ScoreMedalObject on a root object with its three labels and medal image as children.
// SetUp runs before each test, so a test starts with a panel that has shown nothing yet.
class MedalPanel : public ::testing::Test {
protected:
    test::TestHost host;
    ScoreMedalObject* panel = nullptr;
    engine::TextUGUI *score = nullptr, *percent = nullptr, *hits = nullptr;
    engine::Image* medal = nullptr;

    void SetUp() override {
        engine::World::Get().BeginConstruction();
        engine::GameObject* root = engine::GameObject::CreateUI("Medal Panel");
        auto text = [&](const char* name) {
            return engine::GameObject::CreateUI(name, root->transform())->AddComponent<engine::TextUGUI>();
        };
        score = text("Score");
        percent = text("Percent");
        hits = text("Hits");
        medal = engine::GameObject::CreateUI("Medal", root->transform())->AddComponent<engine::Image>();
        panel = root->AddComponent<ScoreMedalObject>();
        // The references are set before EndConstruction, so whatever the world runs at that point
        // finds the panel fully wired.
        panel->scoreText.Reset(score);
        panel->scorePercentageText.Reset(percent);
        panel->hitCountText.Reset(hits);
        panel->medalImage.Reset(medal);
        engine::World::Get().EndConstruction();
    }
};

TEST_F(MedalPanel, ShowsRoundedScorePercentageHitsAndMedal) {
    struct Case {
        float score, max;
        const char* shownScore;
        const char* shownPercent;
        const char* sprite;
    };
    // The ratio is rounded to a tenth of a percent before the medal is chosen. 699.51 of 1000 is
    // 0.69951, under the bronze limit, but it rounds to 0.700 and earns Bronze, while 0.6994
    // rounds to 0.699 and stays Default. A whole percentage drops its decimal, and a maximum of 0
    // shows 0%.
    const Case cases[] = {
        {699.51f, 1000, "700", "70%", "MedalBronze"},   // 0.69951 rounds up to the limit
        {699.4f, 1000, "699", "69.9%", "MedalDefault"},  // 0.6994 stays below it
        {812.5f, 1000, "812", "81.2%", "MedalSilver"},  // 812.5 and 0.8125 halve to even
        {900, 1000, "900", "90%", "MedalGold"},
        {50, 0, "50", "0%", "MedalDefault"},  // no real maximum
    };
    for (const auto& c : cases) {
        SongScore s;
        s.Score = c.score;
        s.MaxScore = c.max;
        s.NotesHit = 7;
        s.MaxNotesHit = 9;
        // One panel serves every case, so each call has to overwrite what the case before left in
        // the labels and the image.
        panel->SetMedal(&s);
        EXPECT_EQ(score->text(), c.shownScore) << c.score;
        EXPECT_EQ(percent->text(), c.shownPercent) << c.score;
        EXPECT_EQ(hits->text(), "7 / 9");
        EXPECT_EQ(medal->sprite(), Medal(c.sprite)) << c.score;
    }
    // No score at all resets the panel. The last case left "50" and "7 / 9" behind, so the zeros
    // below can only come from this call.
    panel->SetMedal(nullptr);
    EXPECT_EQ(score->text(), "0");
    EXPECT_EQ(percent->text(), "0%");
    EXPECT_EQ(hits->text(), "0 / 0");
    EXPECT_EQ(medal->sprite(), Medal("MedalDefault"));
    // Had the sprites failed to load, the pointer comparisons above could pass as null against
    // null; this shows that at least the gold one is real.
    EXPECT_NE(Medal("MedalGold"), nullptr);
}

// Builds a canvas with an inactive end screen under it. The confirmation question goes to the
// fixture, which stores the text and both answers, so a test can read the question and answer it
// by calling confirm or cancel itself.
class EndScreen : public ::testing::Test {
protected:
    test::TestHost host;
    SongEndScreenController* screen = nullptr;
    engine::TextUGUI *scoreLabel = nullptr, *percentLabel = nullptr, *tips = nullptr, *heading = nullptr;
    engine::Image* medal = nullptr;
    engine::Button *retry = nullptr, *nextNormal = nullptr, *nextMain = nullptr, *nextDlc = nullptr;
    // A blank sprite made here is a different object from the loaded medals, so a check can tell
    // "still the default" from "a medal was set".
    std::shared_ptr<engine::Sprite> defaultMedal = engine::Sprite::Create(engine::Texture::Create(4, 4), {0, 0, 4, 4});
    std::string asked;
    std::function<void()> confirm, cancel;

    void SetUp() override {
        // Overlord, the active profile and the language are static and outlive a test, so they are
        // put into a known state before anything is built.
        Overlord::ResetForTests();
        UserProfile::UnLoad();
        Language::Load(LanguageZone::en_gb);
        SongEndScreenController::AskConfirmation = [this](const std::string& q, std::function<void()> yes,
                                                          std::function<void()> no) {
            asked = q;
            confirm = std::move(yes);
            cancel = std::move(no);
        };
        engine::World::Get().BeginConstruction();
        engine::GameObject* canvas = engine::GameObject::CreateUI("End Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* root = engine::GameObject::CreateUI("End Screen", canvas->transform());
        auto text = [&](const char* name) {
            return engine::GameObject::CreateUI(name, root->transform())->AddComponent<engine::TextUGUI>();
        };
        auto button = [&](const char* name) {
            engine::GameObject* go = engine::GameObject::CreateUI(name, root->transform());
            go->AddComponent<engine::Image>();
            return go->AddComponent<engine::Button>();
        };
        scoreLabel = text("Score");
        percentLabel = text("Percent");
        heading = text("Heading");
        tips = text("Tips");
        medal = engine::GameObject::CreateUI("Medal", root->transform())->AddComponent<engine::Image>();
        retry = button("Retry");
        nextNormal = button("Next");
        nextMain = button("Next Main");
        nextDlc = button("Next DLC");
        screen = root->AddComponent<SongEndScreenController>();
        screen->ScoreLabel.Reset(scoreLabel);
        screen->PercentageLabel.Reset(percentLabel);
        screen->TextLabel.Reset(heading);
        screen->TipsLabel.Reset(tips);
        screen->MedalTexture.Reset(medal);
        screen->DefaultMedalTexture = defaultMedal;
        screen->RetryButton.Reset(retry);
        screen->nextButtonNormal.Reset(nextNormal);
        screen->nextButtonMain.Reset(nextMain);
        screen->nextButtonDLC.Reset(nextDlc);
        screen->canvas.Reset(canvas->transform());
        // One second for each 1000 points sets the length of the count-up: 1500 points take 1.5 s.
        screen->TimePer1000Points = 1.0f;
        // The screen starts hidden, so it is SetScreenType that has to show it.
        root->SetActive(false);
        engine::World::Get().EndConstruction();
    }
    void TearDown() override {
        // The callback holds this fixture's address, so it must not outlive the fixture.
        SongEndScreenController::AskConfirmation = nullptr;
        UserProfile::UnLoad();
        Overlord::ResetForTests();
    }

    // The hit counts stay at 3 of 4 for every score; what varies is the score and its maximum.
    static SongScore Score(float s, float max) {
        SongScore r;
        r.Score = s;
        r.MaxScore = max;
        r.NotesHit = 3;
        r.MaxNotesHit = 4;
        return r;
    }
    static SongInfoPtr Song(int level) {
        auto info = std::make_shared<SongInfo>();
        info->name = "test";
        info->path = "Songs/Main/test";
        info->level = level;
        return info;
    }
    // Frames until the count-up is over (the frame of the last step counted).
    int RunCountUp() {
        int frames = 0;
        // The cap turns a count-up that never ends into a wrong frame count instead of a hanging
        // test.
        while (screen->IsCountingUp() && frames < 10000) {
            host.Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(EndScreen, CountUpReachesTheScoreInItsTimeAndEndsOnGold) {
    // 1500 of 1600 is 0.9375, shown as 93.8% and above the gold limit of 0.9. The checks up to the
    // count-up run before any frame, so they see the starting state: zero texts and the default
    // medal on a visible screen.
    screen->SetScreenType(EndgameScreenType::Winner, Song(4), Score(1500, 1600));
    EXPECT_TRUE(screen->gameObject()->activeSelf());
    EXPECT_EQ(scoreLabel->text(), "0");
    EXPECT_EQ(percentLabel->text(), "0%");
    EXPECT_EQ(medal->sprite(), defaultMedal);
    const int frames = RunCountUp();
    // 1.5 s at 60 frames a second (one frame either way for the float steps).
    EXPECT_NEAR(frames, 90, 1);
    EXPECT_EQ(scoreLabel->text(), "1500");
    EXPECT_EQ(percentLabel->text(), "93.8%");
    EXPECT_EQ(medal->sprite(), Medal("MedalGold"));
    // Colours are compared as 8-bit channels, so small float differences in the label's colour
    // don't matter.
    EXPECT_EQ(engine::Color32(percentLabel->color()), (engine::Color32{208, 128, 28, 255}));
    EXPECT_TRUE(nextNormal->gameObject()->activeSelf());
    EXPECT_FALSE(nextMain->gameObject()->activeSelf());
    EXPECT_FALSE(nextDlc->gameObject()->activeSelf());
}

TEST_F(EndScreen, ZeroScoreShowsZeroKeepsTheDefaultMedalAndEndsNextFrame) {
    screen->SetScreenType(EndgameScreenType::Loser, Song(1), Score(0, 800));
    // Even with nothing to count the screen reports a count-up until its first frame has run, so
    // code that waits for the end must step at least once.
    EXPECT_TRUE(screen->IsCountingUp());
    host.Step();
    EXPECT_FALSE(screen->IsCountingUp());
    EXPECT_EQ(scoreLabel->text(), "0");
    EXPECT_EQ(percentLabel->text(), "0%");
    EXPECT_EQ(medal->sprite(), defaultMedal);
    EXPECT_FALSE(nextNormal->gameObject()->activeSelf());
    EXPECT_TRUE(nextMain->gameObject()->activeSelf());
}

TEST_F(EndScreen, LimitsPassedTogetherStepOneMedalPerFrame) {
    // The shown fraction jumps to the whole score at once.
    screen->ScoreAnimationCurve = engine::AnimationCurve::Constant(0, 1, 1);
    // 950 of 1000 is 0.95, which is past the limits 0.7, 0.8 and 0.9 in one go.
    screen->SetScreenType(EndgameScreenType::Winner, Song(4), Score(950, 1000));
    // The bronze step ran inside the set-up (its colour then gives way to the screen's label
    // colour); silver and gold follow on the next two frames.
    EXPECT_EQ(medal->sprite(), Medal("MedalGold"));  // the sprite by the percentage shown
    // Clearing the sprite proves that the next step sets it again. That step brings silver's
    // colour with the gold sprite, because the colour follows the step and the sprite follows the
    // percentage shown.
    medal->setSprite(nullptr);
    host.Step();
    EXPECT_EQ(engine::Color32(percentLabel->color()), (engine::Color32{131, 131, 131, 255}));
    EXPECT_EQ(medal->sprite(), Medal("MedalGold"));
    host.Step();
    EXPECT_EQ(engine::Color32(percentLabel->color()), (engine::Color32{208, 128, 28, 255}));
    // Gold is the last step, so a further frame leaves the colour alone.
    host.Step();
    EXPECT_EQ(engine::Color32(percentLabel->color()), (engine::Color32{208, 128, 28, 255}));
}

TEST_F(EndScreen, TrainingShowsOnlyTheFirstTrainingHintAndIgnoresTipClicks) {
    screen->SetScreenType(EndgameScreenType::Training, Song(1), Score(100, 1000));
    ASSERT_FALSE(screen->Hints().empty());
    // Kept as a copy, so the later comparison doesn't depend on the screen's list staying as it
    // is.
    const std::string first = screen->Hints().front();
    EXPECT_EQ(tips->text(), first);
    screen->OnTipClick();
    // 25 s would cover two turns of the ten-second rotation used on the other screens.
    host.StepSeconds(25);
    EXPECT_EQ(tips->text(), first);
}

TEST_F(EndScreen, HintsRotateEveryTenSecondsAndOnClick) {
    screen->SetScreenType(EndgameScreenType::Loser, Song(1), Score(100, 1000));
    // The test reads hints 0 to 2, so a shorter list must stop it here.
    ASSERT_GE(screen->Hints().size(), 3u);
    const auto& hints = screen->Hints();
    EXPECT_EQ(tips->text(), hints[0]);
    // The extra tenth of a second is six frames of margin, so the rotation has surely happened.
    host.StepSeconds(10.1);
    EXPECT_EQ(tips->text(), hints[1]);
    screen->OnTipClick();
    EXPECT_EQ(tips->text(), hints[2]);
    host.StepSeconds(9.5);  // the click restarted the wait
    EXPECT_EQ(tips->text(), hints[2]);
}

TEST_F(EndScreen, LevelSkipIsOfferedOnlyForAnExcellentWinAtTheFirstTwoLevels) {
    struct Case {
        GameInputType mode;
        int songLevel, profileLevel;
        float score;  // of 1000
        bool offered;
    };
    // The offer needs the recorder, a song at the player's own level, that level being 1 or 2, and
    // a ratio strictly above 0.9. So 901 of 1000 qualifies and 900 does not, level 3 is too high,
    // and a level 1 song no longer counts for a level 2 player.
    const Case cases[] = {
        {GameInputType::Recorder, 1, 1, 950, true},  {GameInputType::Recorder, 2, 2, 901, true},
        {GameInputType::Recorder, 1, 1, 900, false},  // exactly 0.9
        {GameInputType::Recorder, 3, 3, 990, false},  {GameInputType::Recorder, 1, 2, 990, false},
        {GameInputType::Buttons, 1, 1, 990, false},
    };
    for (const auto& c : cases) {
        // A fresh default profile for each case keeps the mode and level of the case before from
        // leaking in. The active profile is fetched after the load for the same reason.
        UserProfile::LoadDefault();
        auto p = UserProfile::Active();
        p->Name = "Ana";
        p->SetGameInputType(c.mode);
        p->SongLevelProgress = c.profileLevel;
        screen->SetScreenType(EndgameScreenType::Winner, Song(c.songLevel), Score(c.score, 1000));
        EXPECT_EQ(screen->LevelSkipApplies(), c.offered) << c.songLevel << "/" << c.profileLevel << " " << c.score;
    }
}

TEST_F(EndScreen, ConfirmedLevelSkipRaisesTheLevelAndSavesTheProfile) {
    UserProfile::LoadDefault();
    auto p = UserProfile::Active();
    // The name becomes the profile's folder under Users, where the saved file is looked for below.
    p->Name = "Ana";
    p->SongLevelProgress = 1;
    screen->SetScreenType(EndgameScreenType::Winner, Song(1), Score(990, 1000));
    // The click merely asks: the level changes once confirm runs. The question has to name both
    // the old level 1 and the new level 2.
    screen->OnNextButtonClick();
    // Stops here if nothing was asked, since calling an empty std::function throws.
    ASSERT_TRUE(confirm);
    EXPECT_NE(asked.find('1'), std::string::npos);
    EXPECT_NE(asked.find('2'), std::string::npos);
    confirm();
    EXPECT_EQ(p->SongLevelProgress, 2);
    EXPECT_TRUE(std::filesystem::exists(host.storage() / "Users/Ana/profile.json"));
}

TEST_F(EndScreen, RetryHidesTheScreenAndGameCompletionHidesRetry) {
    screen->SetScreenType(EndgameScreenType::Winner, Song(9), Score(500, 1000));
    screen->OnRetryButtonClick();
    EXPECT_FALSE(screen->gameObject()->activeSelf());
    // This flag must be set before the screen is shown again, since that call decides which
    // buttons appear. It is static; TearDown resets it for the next test.
    Overlord::CompletedGame = true;
    screen->SetScreenType(EndgameScreenType::Winner, Song(9), Score(500, 1000));
    EXPECT_FALSE(retry->gameObject()->activeSelf());
}

}  // namespace
}  // namespace tovrik
