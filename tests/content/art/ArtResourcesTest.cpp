// Every picture the game's code and templates ask for must exist and load, in the sizes the
// code's layout numbers were tuned to.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
#include "engine/text/Font.h"
#include "tests/support/TestHost.h"

namespace {
using engine::Resources;
using engine::Sprite;
using engine::SpriteAtlas;
using engine::Texture;

const char* const kSemitones[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// Recorder note index to its resource name: C ... B, C6 ... B6, C7, C#7, D7.
std::string FluteName(int f) {
    int octave = f < 12 ? 5 : f < 24 ? 6 : 7;
    return std::string(kSemitones[f % 12]) + (octave == 5 ? "" : std::to_string(octave));
}

class ArtResources : public ::testing::Test {
protected:
    tovrik::test::TestHost host;
};

// Paths named literally by the game's code.
const std::vector<std::string> kNamedPictures = {
    "Textures/Score Medals/MedalDefault",
    "Textures/Score Medals/MedalBronze",
    "Textures/Score Medals/MedalSilver",
    "Textures/Score Medals/MedalGold",
    "Textures/Song End Screen/Winner",
    "Textures/Song End Screen/Loser",
    "Textures/Song End Screen/Training",
    "Textures/Expressions/Zoveva/Zoveva Expression Wink",
    "Textures/Expressions/Zoveva/Zoveva Expression Happy",
    "Textures/Expressions/Zoveva/Zoveva Expression Surprised",
    "Textures/Logo/Tovrik Logo",
    "Textures/App Icons/PD",
    "Textures/App Icons/MR",
    "Textures/App Icons/DK",
    "Textures/App Icons/TK",
    "Textures/App Icons/YB",
    "Textures/App Icons/TN",
    "Textures/App Icons/GV",
    "Textures/App Icons/Quillmere",
    "Textures/Recorders/Recorder German",
    "Textures/Recorders/Recorder Baroque",
    "Textures/Recorders/RecorderGerman Up",
    "Textures/Recorders/RecorderGerman Down",
    "Textures/Recorders/RecorderBaroque Up",
    "Textures/Recorders/RecorderBaroque Down",
};

// Pictures the scenes and templates use under this project's own paths.
const std::vector<std::string> kScenePictures = {
    // play field
    "Textures/Play Field/Sky", "Textures/Play Field/Sky Stars", "Textures/Play Field/Sun",
    "Textures/Play Field/Moon", "Textures/Play Field/Clouds", "Textures/Play Field/Hills Far",
    "Textures/Play Field/Hills Near", "Textures/Play Field/Tower", "Textures/Play Field/Flame",
    "Textures/Play Field/Dragon", "Textures/Play Field/Dragon Mouth Open", "Textures/Play Field/Dragon Breath Flame",
    "Textures/Play Field/Flame Burst", "Textures/Play Field/Lane", "Textures/Play Field/Guiding Line",
    "Textures/Play Field/Playing Spot", "Textures/Play Field/Playing Spot Back", "Textures/Play Field/Hit Zone",
    "Textures/Play Field/Finger Highlight", "Textures/Play Field/Lives 0", "Textures/Play Field/Lives 1",
    "Textures/Play Field/Lives 2", "Textures/Play Field/Lives 3", "Textures/Play Field/Lives 4",
    "Textures/Play Field/Progress Bar Frame", "Textures/Play Field/Progress Bar Fill",
    "Textures/Play Field/Progress Bar Marker", "Textures/Play Field/Button Backward",
    "Textures/Play Field/Button Forward", "Textures/Play Field/Button Finish", "Textures/Play Field/Note Button",
    "Textures/Play Field/Note Button Pressed", "Textures/Play Field/Popup Frame",
    // recorder figures
    "Textures/Recorders/Hole Open", "Textures/Recorders/Hole Closed", "Textures/Recorders/Hole Half Closed",
    "Textures/Recorders/Hole Half Closed Baroque", "Textures/Recorders/Warning German",
    "Textures/Recorders/Warning Baroque", "Textures/Zoveva/Zoveva With Recorder",
    // menus
    "Textures/Menus/Papyrus", "Textures/Menus/Papyrus Roll", "Textures/Menus/Padlock", "Textures/Menus/Disk",
    "Textures/Menus/Pack Cover Front Default", "Textures/Menus/Pack Cover Back Default", "Textures/Menus/Button",
    "Textures/Menus/Button Pressed", "Textures/Menus/Button Back", "Textures/Menus/Button Close",
    "Textures/Menus/Button Play", "Textures/Menus/Button Pause", "Textures/Menus/Button Restart",
    "Textures/Menus/Button Sheet", "Textures/Menus/Button Colors", "Textures/Menus/Button Playlist", "Textures/Menus/Button Options",
    "Textures/Menus/Panel", "Textures/Menus/Dialog Panel", "Textures/Menus/Dialog Panel Plain", "Textures/Menus/Globe",
    "Textures/Menus/Row", "Textures/Menus/Row Selected",
    "Textures/Menus/Tooltip", "Textures/Menus/Toggle On", "Textures/Menus/Toggle Off",
    "Textures/Menus/Slider Track", "Textures/Menus/Slider Fill", "Textures/Menus/Slider Knob",
    "Textures/Menus/Scrollbar Handle", "Textures/Menus/Scrollbar Track",
    "Textures/Menus/Order a Recorder", "Textures/Menus/Background",
    // story, ending, credits
    "Textures/Story/Story 1", "Textures/Story/Story 2", "Textures/Story/Story 3", "Textures/Story/Story 4",
    "Textures/Tower/Tower Night", "Textures/Game Completed/Book", "Textures/Game Completed/Book Open",
    "Textures/Game Completed/Certificate", "Textures/Credits/Cloud", "Textures/Credits/Balloon Dudad",
    "Textures/Credits/Credits Vampie", "Textures/Mini Dudads/Mini Dudad 0",
};

void ExpectPicture(const std::string& path) {
    auto tex = Resources::Load<Texture>(path);
    ASSERT_TRUE(tex) << "missing texture " << path;
    EXPECT_GT(tex->width(), 0) << path;
    EXPECT_TRUE(Resources::Load<Sprite>(path)) << "not loadable as a sprite: " << path;
}

TEST_F(ArtResources, NamedAndScenePicturesLoad) {
    for (const auto& p : kNamedPictures) ExpectPicture(p);
    for (const auto& p : kScenePictures) ExpectPicture(p);
}

TEST_F(ArtResources, FlagsForEveryZoneUpAndDown) {
    // Built as "Textures/Flags/Language {0} {1}" from the zone name and the button state.
    for (const char* zone : {"da", "de-DE", "en-GB", "es-ES", "fr-FR", "it-IT", "hr", "hu", "nl", "pt-BR", "pt-PT",
                             "ru", "sl", "zh-CN"})
        for (const char* state : {"Up", "Down"})
            ExpectPicture(std::string("Textures/Flags/Language ") + zone + " " + state);
}

// A monster covers x - scale/2 to x + scale/2 on the play field, so each body sprite is one
// world unit wide; every note the recorder can play (C5 to D7) has four frames.
TEST_F(ArtResources, MonsterBodiesForEveryPlayableNoteAndDarkSet) {
    std::vector<std::string> sets;
    for (int f = 0; f <= 26; ++f) sets.push_back(FluteName(f));
    for (const char* dark : {"NormalDark", "NormalFrankyDark", "HigherDark", "HigherFrankyDark"}) sets.push_back(dark);
    for (const auto& name : sets) {
        auto atlas = Resources::Load<SpriteAtlas>("Textures/Dudad Atlases/" + name);
        ASSERT_TRUE(atlas) << "missing monster atlas " << name;
        EXPECT_EQ(atlas->spriteCount(), 4) << name;
        for (int i = 0; i < 4; ++i) {
            auto s = atlas->GetSprite(name + " " + std::to_string(i));
            ASSERT_TRUE(s) << name << " frame " << i;
            EXPECT_FLOAT_EQ(s->rect().width / s->pixelsPerUnit(), 1.0f) << name;
            EXPECT_FLOAT_EQ(s->pivot().x, 0.5f) << name;
            EXPECT_FLOAT_EQ(s->pivot().y, 0.5f) << name;
        }
    }
}

// A tail bar's x scale is the distance flown during the note and it ends at the monster's
// centre: one unit wide, centred pivot. Both octaves share one tail per semitone.
TEST_F(ArtResources, TailsPerSemitoneAreOneUnitLong) {
    for (const char* n : kSemitones) {
        auto s = Resources::Load<Sprite>(std::string("Textures/Dudad Tails/") + n);
        ASSERT_TRUE(s) << "missing tail " << n;
        EXPECT_FLOAT_EQ(s->rect().width / s->pixelsPerUnit(), 1.0f) << n;
        EXPECT_FLOAT_EQ(s->pivot().x, 0.5f) << n;
    }
}

TEST_F(ArtResources, PaperAndMiniMonsters) {
    // Paper pictures: no octave digit below C6, "6" from C6 up (C7 to D7 reuse the "6" ones).
    for (int f = 0; f < 24; ++f) ExpectPicture("Textures/Vampies (Paper)/Dudad " + FluteName(f));
    // Every natural, and every sharp or flat name that is not drawn with its pair's picture,
    // plus the level header's wings.
    for (const char* n : {"C", "D", "E", "F", "G", "A", "B", "C6", "D6", "E6", "F6", "G6", "A6", "C#", "Db", "Eb",
                          "F#", "Gb", "Ab", "Bb", "C#6", "Db6", "Eb6", "F#6", "Gb6", "Ab6", "Bb6", "B6", "C7", "D7",
                          "Wing Left", "Wing Right"})
        ExpectPicture(std::string("Textures/Mini Dudads/") + n);
}

TEST_F(ArtResources, FingerPicturesForEveryFingerAndState) {
    for (const char* finger : {"R4", "R3", "R2", "R1", "L3", "L2", "L1", "L5"})
        for (const char* state : {"Open", "Closed", "Half Closed"})
            ExpectPicture(std::string("Textures/Fingers/") + finger + " " + state);
    ExpectPicture("Textures/Fingers/L4 Open");
    ExpectPicture("Textures/Fingers/L4 Closed");
}

TEST_F(ArtResources, AnimatedSetsHaveTheirFrames) {
    for (auto [path, prefix, n] : {std::tuple{"Textures/Play Field/Hit Effect", "Hit Effect", 4},
                                   std::tuple{"Textures/Menus/Loading Spinner", "Spinner", 8}}) {
        auto atlas = Resources::Load<SpriteAtlas>(path);
        ASSERT_TRUE(atlas) << path;
        for (int i = 0; i < n; ++i) EXPECT_TRUE(atlas->GetSprite(std::string(prefix) + " " + std::to_string(i))) << path;
    }
}

// ---- sheet music ------------------------------------------------------------------------

class SheetSprites : public ArtResources {
protected:
    void SetUp() override {
        atlas = Resources::Load<SpriteAtlas>("Sheet/Sheet Sprites");
        ASSERT_TRUE(atlas) << "missing Sheet/Sheet Sprites";
    }
    std::shared_ptr<Sprite> Get(const std::string& name) {
        auto s = atlas->GetSprite(name);
        EXPECT_TRUE(s) << "missing sheet sprite " << name;
        return s;
    }
    static float W(const Sprite& s) { return s.rect().width / s.pixelsPerUnit(); }
    static float H(const Sprite& s) { return s.rect().height / s.pixelsPerUnit(); }
    std::shared_ptr<SpriteAtlas> atlas;
};

TEST_F(SheetSprites, HoldsTheFortyThreeFields) {
    const std::vector<std::string> fields = {
        "Beam", "BeamLeft", "BeamRight", "BodyBase", "BodyBaseLong", "BodyA", "BodyALong", "BodyB", "BodyBLong",
        "BodyC", "BodyCLong", "BodyD", "BodyDLong", "BodyE", "BodyELong", "BodyF", "BodyFLong", "BodyG", "BodyGLong",
        "Dot", "Flat", "Sharp", "Tie", "Tail", "TailTopEighth", "TailTopQuarter", "TailTopSixteenth",
        "TailTopSixtyFourth", "TailTopThirtySecond", "Number3", "Number5", "Number6", "Number7", "RestEighth",
        "RestHalf", "RestQuarter", "RestSixteenth", "RestSixtyFourth", "RestThirtySecond", "RestWhole", "Clef",
        "OctaveHigher", "PlayingStick"};
    ASSERT_EQ(fields.size(), 43u);
    for (const auto& f : fields) Get(f);
    EXPECT_EQ(atlas->spriteCount(), 43);
}

TEST_F(SheetSprites, StemAndBeamPiecesFitTheBeamer) {
    // The beamer grows a stem by its height scale and moves it by half the growth: one unit
    // tall, pivot in the middle.
    auto tail = Get("Tail");
    ASSERT_TRUE(tail);
    EXPECT_FLOAT_EQ(H(*tail), 1.0f);
    EXPECT_FLOAT_EQ(tail->pivot().y, 0.5f);
    // The middle piece's width scale is the beam's world width: one unit wide.
    auto beam = Get("Beam");
    ASSERT_TRUE(beam);
    EXPECT_FLOAT_EQ(W(*beam), 1.0f);
    // End pieces get an eighth of the middle's height scale and sit a quarter of their width
    // scale beyond its ends: eight times as tall, half a unit wide, to butt against it.
    for (const char* end : {"BeamLeft", "BeamRight"}) {
        auto e = Get(end);
        ASSERT_TRUE(e);
        EXPECT_FLOAT_EQ(H(*e), 8.0f * H(*beam)) << end;
        EXPECT_FLOAT_EQ(W(*e), 0.5f) << end;
        EXPECT_FLOAT_EQ(e->pivot().x, 0.5f) << end;
    }
}

TEST_F(SheetSprites, HeadsFitBetweenStaffLines) {
    // One staff space is 2 x 11.379 / 16 = 1.42 note-local units with the default staff and scale.
    const float space = 2.0f * 11.379f / 16.0f;
    for (std::string base : {"Base", "A", "B", "C", "D", "E", "F", "G"})
        for (std::string end : {"", "Long"}) {
            auto s = Get("Body" + base + end);
            ASSERT_TRUE(s);
            EXPECT_LE(H(*s), space) << base << end;
            EXPECT_GE(H(*s), 0.85f * space) << base << end;
            EXPECT_FLOAT_EQ(s->pivot().x, 0.5f);
            EXPECT_FLOAT_EQ(s->pivot().y, 0.5f);
        }
}

TEST_F(SheetSprites, FlagsHangFromTheStemTopAndClefSpansTheStaff) {
    for (const char* flag : {"TailTopEighth", "TailTopSixteenth", "TailTopThirtySecond", "TailTopSixtyFourth"}) {
        auto s = Get(flag);
        ASSERT_TRUE(s);
        EXPECT_FLOAT_EQ(s->pivot().y, 1.0f) << flag;
    }
    // The layout sets the clef's height scale to the staff height.
    auto clef = Get("Clef");
    ASSERT_TRUE(clef);
    EXPECT_FLOAT_EQ(H(*clef), 1.0f);
    // Whole and half rests move by about 0.21 of their scale to hang from or sit on a line:
    // they must be less than half a unit tall for that to clear it.
    for (const char* rest : {"RestWhole", "RestHalf"}) {
        auto s = Get(rest);
        ASSERT_TRUE(s);
        EXPECT_LT(H(*s) / 2.0f, 0.2081f) << rest;
    }
}

TEST_F(ArtResources, SheetPlainPiecesLoad) {
    auto extras = Resources::Load<SpriteAtlas>("Sheet/Sheet Extras");
    ASSERT_TRUE(extras);
    for (const char* n : {"Line Behind", "Separator", "Horizontal Thin Line", "Repeat Dot"})
        EXPECT_TRUE(extras->GetSprite(n)) << n;
    // Bar lines are scaled to (thickness, height of the five lines): a unit square.
    auto sep = extras->GetSprite("Separator");
    ASSERT_TRUE(sep);
    EXPECT_FLOAT_EQ(sep->rect().width / sep->pixelsPerUnit(), 1.0f);
    EXPECT_FLOAT_EQ(sep->rect().height / sep->pixelsPerUnit(), 1.0f);
}

// ---- fonts and size ---------------------------------------------------------------------

TEST_F(ArtResources, FontsAreInstalledIntoResources) {
    auto base = Resources::Load<engine::Font>("Fonts/DejaVuSans");
    ASSERT_TRUE(base) << "run tools/art/install-fonts.sh (tools/install-deps.sh does)";
    EXPECT_TRUE(base->HasCharacter(U'ä'));
    EXPECT_TRUE(Resources::Load<engine::Font>("Fonts/DejaVuSans-Bold"));
    auto cjk = Resources::Load<engine::Font>("Fonts/NotoSansCJK");
    ASSERT_TRUE(cjk) << "run tools/art/install-fonts.sh (tools/install-deps.sh does)";
    EXPECT_TRUE(cjk->HasCharacter(U'简'));
    EXPECT_TRUE(cjk->HasCharacter(U'中'));
    EXPECT_FALSE(base->HasCharacter(U'简'));
}

TEST_F(ArtResources, PicturesStayModestInSize) {
    namespace fs = std::filesystem;
    std::uintmax_t total = 0;
    for (const char* folder : {"Textures", "Sprites", "Sheet"}) {
        fs::path dir = Resources::Root() / folder;
        if (!fs::exists(dir)) continue;
        for (auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file()) total += e.file_size();
    }
    EXPECT_GT(total, 0u);
    EXPECT_LT(total, 30u * 1024 * 1024);
}

}  // namespace
