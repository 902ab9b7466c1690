/*
 * Plays the game-completed scene and the credits from opening to the scene that follows, then
 * checks the credits text without a scene. The scene tests step a hosted clock, press keys through
 * the host and read the controllers' fields, so delays are measured in engine time.
 * Overlord::CompletedGame ties the two scenes together: while set, it keeps Escape from leaving
 * the ending, and it is expected to be cleared once the credits have taken over. The text tests
 * call CreditsGenerator's static functions directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "gameplay/scenes/CreditsGenerator.h"
#include "gameplay/scenes/CreditsScene.h"
#include "gameplay/scenes/CreditsSceneController.h"
#include "gameplay/scenes/DudadSwarm.h"
#include "gameplay/scenes/GameCompletedScene.h"
#include "gameplay/scenes/GameCompletedSceneController.h"
#include "tests/gameplay/scenes/CutSceneFixture.h"

namespace tovrik {
namespace {

using engine::KeyCode;

// Registers both scenes, because the ending leads on into the credits.
struct ClosingScenes : test::CutSceneFixture {
    void SetUp() override {
        CutSceneFixture::SetUp();
        GameCompletedScene::Register();
        CreditsScene::Register();
    }
    // Steps after the key so that the controller gets a frame in which to see it.
    void Press(KeyCode key, int framesAfter = 1) {
        host.PressKey(key);
        host.Step(framesAfter);
    }
};

// --- game completed ---------------------------------------------------------------------------

TEST_F(ClosingScenes, TheBookOpensOnlyAfterFourSecondsAndTheCertificateLeadsToTheCredits) {
    Overlord::CompletedGame = true;
    MakeProfile("Ada");
    Open(GameCompletedScene::SceneName);
    auto* c = Find<GameCompletedSceneController>();
    ASSERT_NE(c, nullptr);
    host.Step(1);
    const float start = c->startTime;

    Press(KeyCode::Space);
    Press(KeyCode::Escape);  // arriving from the last level: no way out but forward
    // With the frames of the two presses this comes to a little over 3.5 s, so Return still falls
    // inside the four-second wait.
    host.StepSeconds(3.5);
    Press(KeyCode::Return);
    EXPECT_FALSE(c->hasPlayedBookAnimation);
    EXPECT_EQ(Active(), GameCompletedScene::SceneName);

    // Steps only what is left up to 4.05 s after startTime, however many frames the presses above
    // took.
    host.StepSeconds(4.05 - (engine::Time::time() - start));
    Press(KeyCode::RightArrow);
    EXPECT_TRUE(c->hasPlayedBookAnimation);
    host.StepSeconds(1);
    EXPECT_EQ(c->SceneAnimator->GetCurrentAnimatorStateInfo().shortName, "Open");

    // About 1 s after the book opened, so the click must be ignored and the fader stay clear. The
    // 1.2 s that follow bring the total to about 2.2 s, and the next key is accepted.
    Press(KeyCode::Mouse1);  // within 2 s of the opening
    host.StepSeconds(1.2);
    EXPECT_EQ(c->FaderImage->color().a, 0.0f);

    Press(KeyCode::KeypadEnter);
    host.StepSeconds(0.5);
    EXPECT_GT(c->FaderImage->color().a, 0.0f);
    EXPECT_TRUE(Overlord::CompletedGame);
    ASSERT_TRUE(StepUntilActive(CreditsScene::SceneName, 300));
    EXPECT_FALSE(Overlord::CompletedGame);
    EXPECT_EQ(unloads, (std::vector<std::string>{GameCompletedScene::SceneName}));
}

TEST_F(ClosingScenes, EscapeLeavesTheEndingOnlyWhenTheGameWasNotJustCompleted) {
    Open(GameCompletedScene::SceneName);
    host.Step(2);
    Press(KeyCode::Escape);
    EXPECT_TRUE(StepUntilActive("Main Menu", 120));
}

TEST_F(ClosingScenes, TheCertificateNamesThePlayer) {
    struct Case {
        const char* profile;
        const char* shown;
    };
    // The second profile name must not appear on the certificate as it is; "Corvalen" is shown in
    // its place.
    for (const Case& k : {Case{"Ada", "Ada"}, Case{UserProfile::HackzUserName, "Corvalen"}}) {
        SCOPED_TRACE(k.profile);
        MakeProfile(k.profile);
        Open(GameCompletedScene::SceneName);
        auto* c = Find<GameCompletedSceneController>();
        host.Step(1);
        EXPECT_EQ(c->certificateCongratulationsText->text(),
                  "Congratulations,\n<color=#A21F14>" + std::string(k.shown) + "</color>!");
        EXPECT_EQ(c->certificateGameFinishedText->text(), "You have played every level of\nTovrik");
        EXPECT_EQ(c->bookText->text(), Language::Get("tovrik/game-completed/picture-text") + "\n\n" +
                                           Language::Get("tovrik/game-completed/picture-text2"));
    }
}

// --- credits ----------------------------------------------------------------------------------

struct Credits : ClosingScenes {
    CreditsSceneController* controller = nullptr;

    // Opens the credits with music of the given length.
    void OpenCredits(float musicSeconds) {
        Open(CreditsScene::SceneName);
        controller = Find<CreditsSceneController>();
        ASSERT_NE(controller, nullptr);
        // The clip's length sets the timing of the roll, so it is swapped before the test steps
        // on. At 8000 samples a second in one channel, 14 s makes 112000 samples.
        controller->musicAudioSource->setClip(
            engine::AudioClip::Create("Music", static_cast<int>(musicSeconds * 8000), 1, 8000));
    }
    float TextY() const {
        return controller->creditsGenerator->textContent->transform()->localPosition().y;
    }
};

TEST_F(Credits, TheListScrollsFromTenSecondsForTheMusicThenTheMainMenuOpens) {
    Overlord::CompletedGame = true;
    // The roll waits 10 s and ends with the music, so 14 s leaves about 4 s of scrolling and keeps
    // the test short.
    OpenCredits(14);
    host.Step(1);
    EXPECT_EQ(controller->FaderImage->color().a, 1.0f);
    host.Step(1);  // the opening sequence starts a frame later
    const float start = engine::Time::time();
    const float y0 = TextY();
    auto* swarm = controller->DudadSwarmTransform->gameObject()->GetComponent<DudadSwarm>();
    EXPECT_EQ(controller->DudadSwarmTransform->childCount(), swarm->SwarmSize);

    // The checks at 4.4 s and 4.6 s pin the balloon's start to the gap between them.
    host.StepSeconds(4.4);
    EXPECT_FALSE(controller->BalloonDudadAnimator->enabled());
    host.StepSeconds(0.2);
    EXPECT_TRUE(controller->BalloonDudadAnimator->enabled());
    EXPECT_EQ(controller->FaderImage->color().a, 0.0f);
    host.StepSeconds(9.9 - (engine::Time::time() - start));
    EXPECT_FLOAT_EQ(TextY(), y0);  // still waiting
    host.StepSeconds(1);
    EXPECT_GT(TextY(), y0);

    // -1 means no fade seen yet. The predicate stores the time of the first frame in which the
    // fader is no longer fully clear, then stops the stepping; the limit is 1200 frames.
    float endedScrollAt = -1;
    ASSERT_TRUE(host.StepUntil(
        [&] {
            if (controller->FaderImage->color().a > 0) endedScrollAt = engine::Time::time();
            return endedScrollAt >= 0;
        },
        60 * 20));
    // One music length after the start the scroll ends and the fade to black begins.
    EXPECT_NEAR(endedScrollAt - start, 14.0f, 2.0f / 60);
    ASSERT_TRUE(StepUntilActive("Main Menu", 120));
    EXPECT_FALSE(Overlord::CompletedGame);
}

// The names end on the maker's logo, drawn from the text's sprite set, and the text's box
// holds all of it (the roll moves the box, nothing hangs out of it).
TEST_F(Credits, TheRollEndsOnTheMakersLogoAndItsBoxHoldsTheWholeText) {
    // With a minute of music and only two frames stepped, the text is measured before the roll
    // starts.
    OpenCredits(60);
    host.Step(2);
    engine::TextUGUI* text = controller->creditsGenerator->textContent.get();
    const engine::TextInfo& info = text->textInfo();
    int logos = 0;
    // Adds 0 or 1 for each character. A sprite without a texture doesn't count, so a logo that
    // failed to resolve gives 0.
    for (const engine::CharacterInfo& c : info.characters) logos += c.isSprite && c.texture != nullptr;
    EXPECT_EQ(logos, 1);
    EXPECT_FALSE(host.Logged(engine::LogLevel::Warning, "no sprite"));
    EXPECT_FALSE(info.overflows);
    // Half a unit of slack allows for rounding in the measured widths.
    for (const engine::LineInfo& line : info.lines) EXPECT_LE(line.width, text->rectTransform()->rect().width + 0.5f);
}

TEST_F(Credits, AnyKeyOrMouseButtonLeavesAtOnce) {
    // One key and one mouse button stand for the rest. Each is pressed 30 frames in, well before
    // the balloon or the roll starts.
    for (KeyCode key : {KeyCode::A, KeyCode::Mouse2}) {
        OpenCredits(60);
        host.Step(30);
        Press(key);
        EXPECT_TRUE(StepUntilActive("Main Menu", 60));
    }
}

// The colour tag goes outside the size tag and is dropped when no colour is given. Text and image
// rows end in a newline after the closing tag, whereas a space keeps its newline inside, so the
// empty line takes the given size.
TEST(CreditsText, RowsAreSizedAndColouredRichText) {
    EXPECT_EQ(CreditsGenerator::BuildText({CreditsText{"Title", 64.8f, std::string("#1E1E1E")}}),
              "<color=#1E1E1E><size=64.8>Title</size></color>\n");
    EXPECT_EQ(CreditsGenerator::BuildText({CreditsText{"Plain", 45.0f, std::nullopt}}), "<size=45>Plain</size>\n");
    EXPECT_EQ(CreditsGenerator::BuildText({CreditsImage{"Corvalen", "Logo", 300}}),
              "<size=300><sprite=\"Corvalen\" name=Logo></size>\n");
    EXPECT_EQ(CreditsGenerator::BuildText({CreditsSpace{20}}), "<size=20>\n</size>");
    // 39.6 has no exact float value (it is nearer 39.599998), so the number must come out in its
    // short form.
    EXPECT_EQ(CreditsGenerator::Number(39.6f), "39.6");
}

TEST(CreditsText, TheListHasItsTitleSevenSectionsAndTheLogo) {
    Language::Load(LanguageZone::en_gb, true);
    const auto items = CreditsGenerator::Items();
    // Reset before the first assertion, so that a failing ASSERT can't leave the language loaded
    // for other tests.
    Language::ResetForTests();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(std::get<CreditsText>(items.front()).text, "Tovrik");
    std::vector<std::string> headings;
    // Runs parallel to `headings`: rows[i] counts the h3 rows under headings[i], so both grow
    // together at each h2.
    std::vector<int> rows;
    for (const auto& item : items)
        if (const auto* t = std::get_if<CreditsText>(&item)) {
            if (t->size == CreditsGenerator::h2) {
                headings.push_back(t->text);
                rows.push_back(0);
            } else if (t->size == CreditsGenerator::h3 && !rows.empty()) {
                // An h3 row ahead of the first heading has no count to add to and is skipped.
                ++rows.back();
                EXPECT_EQ(t->color, std::string(CreditsGenerator::color));
            }
        }
    EXPECT_EQ(headings, (std::vector<std::string>{"Director", "Game design", "Programming", "Music and sound",
                                                  "Special thanks", "Licences", "Fonts"}));
    // The closing rights row follows the fonts.
    EXPECT_EQ(rows, (std::vector<int>{1, 3, 7, 1, 26, 18, 8 + 1}));
    // The logo is the last item but one. std::get throws if another kind of item stands there,
    // which fails the test.
    const auto& logo = std::get<CreditsImage>(items[items.size() - 2]);
    EXPECT_EQ(logo.spriteAssetName, "Corvalen");
    EXPECT_EQ(logo.imageSize, CreditsGenerator::imageSize);
}

}  // namespace
}  // namespace tovrik
