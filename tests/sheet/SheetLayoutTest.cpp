/*
 * Checks how a parsed score becomes a laid-out sheet. The first group works on measures alone:
 * runs of rest measures are folded in place, with the count written to the first measure of the
 * run. The second group loads scores into a view and reads the resulting scene back, comparing
 * staves, texts, brackets and figures with positions derived from the sheet width and the number
 * of measures in a line. The last case renders a built-in song to image files and compares pixels
 * with and without its notes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "music/songs/SongFilesReader.h"
#include "sheet/MeasureCollapse.h"
#include "tests/sheet/SheetTestSupport.h"
#include "tests/sheet/SheetViewSupport.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using test::FirstAttributes;
using test::NoteXml;
using test::RestXml;

// Reads the whole file into one string before parsing, since the parser takes text and not a
// stream. The resource folder is a string literal supplied by the build.
std::shared_ptr<MusicXml::ScorePartWise> LoadMainSong(const std::string& name) {
    std::ifstream in(std::string(TOVRIK_RESOURCES_DIR) + "/Songs/Main/" + name + "/score.xml");
    std::stringstream s;
    s << in.rdbuf();
    return SongFilesReader::ParseScoreXML(s.str());
}

// ---- collapsing ----

int MultipleRest(const MusicXml::MeasurePartWise& m) {
    // Gives 0 both when the measure has no attributes or style and when the stored count is 0, so
    // the tests can read 0 as "not the start of a run".
    return m.Attributes && m.Attributes->Style ? m.Attributes->Style->MultipleRest : 0;
}

// Collapsing changes the measures in place: the first one of a run gets the count, and all of
// them, the first included, lose their elements. Three is the shortest run that counts, so the two
// rest measures in the second score stay as they are.
TEST(MeasureCollapseTest, RunsOfThreeOrMoreEqualRestMeasures) {
    const std::string whole = RestXml(4, "whole");
    auto score = test::MakeScore({FirstAttributes() + whole, whole, whole, whole, NoteXml("C", 5, 4, "whole")});
    auto& ms = score->Parts[0].Measures;
    SheetInstantiatorMeasureCollapseChecker::CollapseEmptyMeasures(ms);
    EXPECT_EQ(MultipleRest(ms[0]), 4);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(ms[k].MeasureElements.empty()) << k;
    EXPECT_EQ(ms[4].MeasureElements.size(), 1u);

    // A second pass finds the count and changes nothing.
    SheetInstantiatorMeasureCollapseChecker::CollapseEmptyMeasures(ms);
    // The emptied measures would form a run by themselves, so the count already present has to
    // stop them from being handled again.
    EXPECT_EQ(MultipleRest(ms[0]), 4);

    auto two = test::MakeScore({FirstAttributes() + NoteXml("C", 5, 4, "whole"), whole, whole, NoteXml("C", 5, 4, "whole")});
    SheetInstantiatorMeasureCollapseChecker::CollapseEmptyMeasures(two->Parts[0].Measures);
    for (const auto& m : two->Parts[0].Measures) EXPECT_EQ(MultipleRest(m), 0);
}

// Each case lists the count expected in every measure, with 0 for those that do not start a run. A
// boundary can belong to either side: a backward repeat is still part of the run it ends, giving
// 4, while a forward repeat opens a new one, giving 3 and 3.
TEST(MeasureCollapseTest, RepeatsEndingsAndChangesBoundRuns) {
    const std::string whole = RestXml(4, "whole");
    const std::string back = test::Barline("right", "<repeat direction=\"backward\"/>");
    const std::string fwd = test::Barline("left", "<repeat direction=\"forward\"/>");
    struct Case {
        const char* name;
        std::vector<std::string> measures;
        std::vector<int> counts;
    } cases[] = {
        {"backward repeat closes the run", {FirstAttributes() + whole, whole, whole, whole + back}, {4, 0, 0, 0}},
        {"forward repeat starts the next run",
         {FirstAttributes() + whole, whole, whole, fwd + whole, whole, whole},
         {3, 0, 0, 3, 0, 0}},
        {"time change ends the run",
         {FirstAttributes() + whole, whole, whole, "<attributes><time><beats>3</beats><beat-type>4</beat-type></time></attributes>" + whole},
         {3, 0, 0, 0}},
        {"metronome change ends the run",
         {FirstAttributes() + test::Metronome("quarter", 90) + whole, whole, whole + test::Metronome("quarter", 100), whole},
         {0, 0, 0, 0}},
        {"chord symbol never joins",
         {FirstAttributes() + whole, whole, "<harmony><root><root-step>C</root-step></root><kind>major</kind></harmony>" + whole, whole},
         {0, 0, 0, 0}},
        {"empty measures form runs", {FirstAttributes(), "", "", ""}, {4, 0, 0, 0}},
        {"second volta does not join the first",
         {FirstAttributes() + test::Barline("left", "<ending number=\"1\" type=\"start\"/>") + whole, whole, whole,
          test::Barline("left", "<ending number=\"2\" type=\"start\"/>") + whole},
         {3, 0, 0, 0}},
    };
    for (auto& c : cases) {
        auto score = test::MakeScore(c.measures);
        ASSERT_TRUE(score) << c.name;
        auto& ms = score->Parts[0].Measures;
        SheetInstantiatorMeasureCollapseChecker::CollapseEmptyMeasures(ms);
        std::vector<int> counts;
        for (const auto& m : ms) counts.push_back(MultipleRest(m));
        EXPECT_EQ(counts, c.counts) << c.name;
    }
}

// Tied rests do not collapse even when three equal ones follow each other.
TEST(MeasureCollapseTest, TiedRestsAndExistingCountsAreLeftAlone) {
    const std::string tied = "<note><rest/><duration>4</duration><tie type=\"start\"/><voice>1</voice><type>whole</type></note>";
    auto score = test::MakeScore({FirstAttributes() + tied, tied, tied});
    SheetInstantiatorMeasureCollapseChecker::CollapseEmptyMeasures(score->Parts[0].Measures);
    EXPECT_EQ(MultipleRest(score->Parts[0].Measures[0]), 0);

    const std::string whole = RestXml(4, "whole");
    // The first three measures would be a run of their own, but the count written in the fourth
    // keeps the checker from touching them. A score that brings its own multiple rests is thus
    // left as written, and the second measure keeps its rest.
    auto marked = test::MakeScore({FirstAttributes() + whole, whole, whole,
                                   "<attributes><measure-style><multiple-rest>2</multiple-rest></measure-style></attributes>" + whole, whole});
    SheetInstantiatorMeasureCollapseChecker::CollapseEmptyMeasures(marked->Parts[0].Measures);
    EXPECT_EQ(MultipleRest(marked->Parts[0].Measures[0]), 0);
    EXPECT_EQ(marked->Parts[0].Measures[1].MeasureElements.size(), 1u);
}

// ---- layout ----

class SheetLayoutTest : public ::testing::Test {
protected:
    test::TestHost host;
};

// Three measures share a line of 900, so a slot is 300 wide and seven measures fill lines of 3, 3
// and 1. A staff is placed by its centre while the sheet is centred on 0: the short last staff
// covers -450 to -150 and sits at -300. Lines are 260 apart, a staff of 180 plus a gap of 80, and
// the last gap is not counted in the height: 3 x 260 - 80 = 700.
TEST_F(SheetLayoutTest, SevenMeasuresOnThreeLines) {
    std::vector<std::string> ms(7, NoteXml("C", 5, 4, "whole"));
    ms[0] = FirstAttributes() + ms[0];
    auto score = test::MakeScore(ms);
    test::SheetView v(900);
    v.view->LoadScore(score);
    auto staves = v.Named("Staff");
    ASSERT_EQ(staves.size(), 3u);
    EXPECT_FLOAT_EQ(staves[0]->localScale().x, 900);
    EXPECT_FLOAT_EQ(staves[0]->localPosition().x, 0);
    EXPECT_FLOAT_EQ(staves[0]->localPosition().y, -90);
    EXPECT_FLOAT_EQ(staves[2]->localScale().x, 300);
    EXPECT_FLOAT_EQ(staves[2]->localPosition().x, -300);
    EXPECT_FLOAT_EQ(staves[2]->localPosition().y, -90 - 2 * 260);
    EXPECT_FLOAT_EQ(v.view->LastSheetHeight(), 700);
    EXPECT_FLOAT_EQ(v.area->sizeDelta().y, 1300);
    EXPECT_EQ(v.view->Figures().size(), 7u);

    // Measure 5 is the second slot of the second line.
    auto* five = v.FindText("5");
    ASSERT_TRUE(five);
    EXPECT_FLOAT_EQ(five->position.x, -450 + 300);
    EXPECT_FLOAT_EQ(five->position.y, -90 - 260 + 60);
    // The whole note of measure 5 starts after the measure's padding.
    EXPECT_FLOAT_EQ(v.view->Figures()[4][0]->transform()->localPosition().x, -450 + 300 + 40);
}

// Measures 2 to 6 fold into one slot, so seven measures need three slots and a single staff.
// Numbering still counts the hidden measures, and the measure after the run is labelled 7.
TEST_F(SheetLayoutTest, CollapsedRunTakesOneSlot) {
    const std::string whole = RestXml(4, "whole");
    auto score = test::MakeScore({FirstAttributes() + NoteXml("C", 5, 4, "whole"), whole, whole, whole, whole, whole,
                                  NoteXml("D", 5, 4, "whole")});
    test::SheetView v(900);
    v.view->LoadScore(score);
    auto& ms = score->Parts[0].Measures;
    EXPECT_EQ(MultipleRest(ms[1]), 5);
    // The run's first measure got one rest of the measure's length; the others stay empty.
    ASSERT_EQ(ms[1].MeasureElements.size(), 1u);
    EXPECT_EQ(std::get<MusicXml::Note>(ms[1].MeasureElements[0]).Duration, 4);
    EXPECT_TRUE(ms[2].MeasureElements.empty());

    EXPECT_TRUE(v.FindText("2"));
    EXPECT_FALSE(v.FindText("3"));
    // Numbers inside the run are not drawn, so this text is the count of rests and not a measure
    // number. Its scale tells the two apart, as measure numbers are drawn at 0.2.
    auto* count = v.FindText("5");
    ASSERT_TRUE(count);
    EXPECT_FLOAT_EQ(count->scale, 0.45f);
    auto* next = v.FindText("7");
    ASSERT_TRUE(next);
    EXPECT_FLOAT_EQ(next->position.x, -450 + 600);  // the third slot
    EXPECT_EQ(v.Named("HBracket").size(), 1u);
    ASSERT_EQ(v.view->Figures()[1].size(), 1u);
    // The rest figure exists, so the run still has an entry in the list of figures, but it is
    // inactive because the bracket and the count are shown in its place.
    EXPECT_FALSE(v.view->Figures()[1][0]->gameObject()->activeSelf());
    EXPECT_EQ(v.Named("Staff").size(), 1u);
    EXPECT_FLOAT_EQ(v.view->LastSheetHeight(), 180);
}

// Everything drawn at the start of a measure pushes its first figure to the right, and marks that
// merely repeat the current state take no room. The last measure restates the tempo and the third
// one the time signature to cover that.
TEST_F(SheetLayoutTest, MarksMoveTheFirstFigure) {
    const std::string q = NoteXml("C", 5, 1, "quarter");
    const std::string bar = q + q + q + q;
    auto score = test::MakeScore({FirstAttributes() + test::Metronome("quarter", 92.5f) + bar,
                                  test::Barline("left", "<repeat direction=\"forward\"/>") + bar,
                                  "<attributes><time><beats>4</beats><beat-type>4</beat-type></time></attributes>" + bar,
                                  "<attributes><time><beats>3</beats><beat-type>8</beat-type></time></attributes>" +
                                      NoteXml("C", 5, 1, "quarter", "<dot/>") + test::Metronome("quarter", 92.5f) +
                                      test::Barline("right", "<repeat direction=\"backward\"/>")});
    test::SheetView v(1200, 4);
    v.view->LoadScore(score);
    const float left = -600, w = 300;
    // First measure: clef (40 + 0.4 x 180), time signature (0.5 x 120), then the padding.
    EXPECT_FLOAT_EQ(v.view->Figures()[0][0]->transform()->localPosition().x, left + 40 + 72 + 60 + 40);
    auto* tempo = v.FindText("92.5bpm");
    ASSERT_TRUE(tempo);
    EXPECT_FLOAT_EQ(tempo->position.x, left + 40 + 72);
    // The upper and the lower number of a time signature are separate texts, hence 2 for each. The
    // second tempo mark would raise the total if it were drawn again.
    EXPECT_EQ(v.Texts().size(), 4u + 1 + 2 + 2);  // numbers, one tempo, two signatures (4/4, 3/8)
    // Forward repeat: its content starts 20 further right.
    EXPECT_FLOAT_EQ(v.view->Figures()[1][0]->transform()->localPosition().x, left + w + 20 + 40);
    // Restated 4/4 is not drawn; 3/8 is drawn after its padding.
    EXPECT_FLOAT_EQ(v.view->Figures()[2][0]->transform()->localPosition().x, left + 2 * w + 40);
    EXPECT_FLOAT_EQ(v.view->Figures()[3][0]->transform()->localPosition().x, left + 3 * w + 30 + 60 + 40);
    // Two dots for each of the two repeat signs.
    EXPECT_EQ(v.Named("Repeat Dot").size(), 4u);
}

// An ending gets one bracket piece per measure, so measures 2 to 5 give four pieces and the first
// measure none. Each piece has its horizontal line as child 0 plus one child per hook, which makes
// 1, 2 or 3 children. The first ending also crosses from the first line to the second, because its
// last measure is the fourth.
TEST_F(SheetLayoutTest, VoltaBrackets) {
    const std::string w = NoteXml("C", 5, 4, "whole");
    auto score = test::MakeScore(
        {FirstAttributes() + w,
         test::Barline("left", "<ending number=\"1\" type=\"start\"/>") + w, w,
         w + test::Barline("right", "<ending number=\"1\" type=\"stop\"/><repeat direction=\"backward\"/>"),
         test::Barline("left", "<ending number=\"2\" type=\"start\"/>") + w +
             test::Barline("right", "<ending number=\"2\" type=\"stop\"/>")});
    test::SheetView v(900);
    v.view->LoadScore(score);
    auto brackets = v.Named("Bracket");
    ASSERT_EQ(brackets.size(), 4u);
    auto lines = [](engine::Transform* b) { return b->childCount(); };
    EXPECT_EQ(lines(brackets[0]), 2);  // number and left hook
    EXPECT_EQ(lines(brackets[1]), 1);  // plain piece inside
    EXPECT_EQ(lines(brackets[2]), 2);  // right hook, shortened
    // Where the ending closes, the line covers 97 percent of its slot, 291 of 300, and so stops
    // short of the next piece.
    EXPECT_FLOAT_EQ(brackets[2]->GetChild(0)->localScale().x, 300 * 0.97f);
    EXPECT_EQ(lines(brackets[3]), 3);  // a one-measure ending: both hooks
    EXPECT_TRUE(v.FindText("1"));
    ASSERT_TRUE(v.FindText("2"));
}

// Thirteen measures at three per line need five lines, the last one holding a single measure. The
// height is 5 x 260 - 80 = 1220.
TEST_F(SheetLayoutTest, BuiltInSongIntoLinesAndMeasures) {
    auto score = LoadMainSong("au-clair-de-la-lune");
    ASSERT_TRUE(score);
    test::SheetView v(1000);
    v.view->LoadScore(score);
    const auto& ms = score->Parts[0].Measures;
    ASSERT_EQ(ms.size(), 13u);
    EXPECT_EQ(v.Named("Staff").size(), 5u);
    EXPECT_FLOAT_EQ(v.view->LastSheetHeight(), 5 * 260 - 80);
    const float w = 1000.0f / 3;
    for (int k = 0; k < 13; ++k) {
        // The scale narrows the search to measure numbers, since other texts can show the same
        // digits.
        auto* number = v.FindText(std::to_string(k + 1), 0.2f);
        ASSERT_TRUE(number) << k;
        // The slot width of 1000 / 3 has no exact float value, so positions are compared with a
        // small tolerance.
        EXPECT_NEAR(number->position.x, -500 + (k % 3) * w, 1e-3f) << k;
        EXPECT_NEAR(number->position.y, -90 - (k / 3) * 260 + 60, 1e-3f) << k;
        // One figure per note element, all inside the measure's slot.
        size_t notes = 0;
        for (const auto& e : ms[k].MeasureElements) notes += std::holds_alternative<MusicXml::Note>(e) ? 1 : 0;
        ASSERT_EQ(v.view->Figures()[k].size(), notes) << k;
        for (const auto& f : v.view->Figures()[k]) {
            const auto p = f->transform()->localPosition();
            EXPECT_GE(p.x, -500 + (k % 3) * w + 40 - 1e-3f) << k;
            EXPECT_LT(p.x, -500 + (k % 3 + 1) * w) << k;
        }
    }
    // Thin bar lines: one opening each line plus one per measure; the end sign adds two,
    // and each repeat sign a thin and a thick line.
    EXPECT_EQ(v.Named("Measure Separator").size(), 5u + 13 + 2 + 2 + 2);
    // Toggling colours twice gives the heads back.
    auto* note = dynamic_cast<NoteEventObject*>(v.view->Figures()[1][0].get());
    ASSERT_TRUE(note);
    auto head = note->BodyTransform->gameObject()->GetComponent<engine::SpriteRenderer>()->sprite();
    v.view->ToggleColors();
    EXPECT_NE(note->BodyTransform->gameObject()->GetComponent<engine::SpriteRenderer>()->sprite(), head);
    v.view->ToggleColors();
    EXPECT_EQ(note->BodyTransform->gameObject()->GetComponent<engine::SpriteRenderer>()->sprite(), head);
}

// Both failures are logged and leave the view usable. Playing without a score keeps the player
// stopped. A line of 0 measures is refused before anything is created, as the slot width is the
// sheet width divided by that count, so the parent must stay without children.
TEST_F(SheetLayoutTest, NoScoreOrBadConfigIsLogged) {
    test::SheetView v(900);
    v.view->LoadScore(nullptr);
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "ERROR: Music track has no MusicXML file for sheet. Displaying blank."));
    v.view->PlayScore();
    EXPECT_TRUE(v.player->IsStopped());
    v.view->SheetConfig.NOfMeasuresInLine = 0;
    v.view->LoadScore(test::MakeScore({FirstAttributes() + NoteXml("C", 5, 4, "whole")}));
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "Invalid config!"));
    EXPECT_EQ(v.parent->childCount(), 0);
}

TEST_F(SheetLayoutTest, SoftwareRenderedSheet) {
    constexpr int W = 1000, H = 800;
    engine::Screen::SetSize(W, H);
    // The backend has the same size as the screen, because points from the camera are used
    // directly as pixel positions in the saved pictures.
    engine::Renderer::SetBackend(engine::CreateSoftwareRenderBackend(W, H));
    auto* camGo = engine::GameObject::Create("Main Camera");
    camGo->transform()->setPosition({0, -360, -10});
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographicSize = 420;
    cam->backgroundColor = {1.0f, 0.957f, 0.863f, 1};  // paper
    test::SheetView v(960);
    v.view->LoadScore(LoadMainSong("au-clair-de-la-lune"));
    engine::Renderer::Render();
    // Next to the test program, inside the build folder.
    const auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "render-artifacts";
    std::filesystem::create_directories(dir);
    const auto file = dir / "sheet-au-clair-de-la-lune.png";
    ASSERT_TRUE(engine::Renderer::WriteScreenshot(file.string()));
    std::cout << "Sheet screenshot: " << file.string() << std::endl;
    auto tex = engine::Texture::LoadFile(file);
    ASSERT_TRUE(tex);
    // Every note on screen is drawn where the layout put it: hiding the notes changes the
    // picture at their heads. The paper's corners stay clear.
    auto differs = [](const engine::Color32& p, const engine::Color32& q) {
        // Sums the differences of the three colour channels and leaves alpha out. A shift of 13 in
        // each gives 39 and is ignored, while 14 in each gives 42 and counts.
        return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 40;
    };
    std::vector<engine::Vector3> heads;
    for (NoteEventObject* note : v.parent->gameObject()->GetComponentsInChildren<NoteEventObject>()) {
        engine::Vector3 at = cam->WorldToScreenPoint(note->GetBody()->position());
        // Notes beyond the picture are skipped, and so are those within 5 pixels of its edge,
        // because the comparison below reads 4 pixels to each side: 995 + 4 = 999 is the last
        // valid column. Skipped notes stay visible in both pictures and cause no difference.
        if (at.x < 5 || at.y < 5 || at.x > W - 5 || at.y > H - 5) continue;
        // The position is stored before the note is hidden, so the second picture can be checked
        // at the same points.
        heads.push_back(at);
        note->gameObject()->SetActive(false);
    }
    EXPECT_GE(heads.size(), 20u);
    const auto bare = dir / "sheet-au-clair-de-la-lune-without-notes.png";
    engine::Renderer::Render();
    ASSERT_TRUE(engine::Renderer::WriteScreenshot(bare.string()));
    auto without = engine::Texture::LoadFile(bare);
    ASSERT_TRUE(without);
    // Textures keep the bottom row first, like screen points.
    auto pixel = [&](const engine::Texture& t, int x, int yUp) { return t.GetPixels()[yUp * W + x]; };
    for (const engine::Vector3& at : heads) {
        int changed = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
                changed += differs(pixel(*tex, x, y), pixel(*without, x, y));
            }
        // The window has 9 x 9 = 81 pixels. Asking for 12 leaves room for hollow heads and for
        // soft edges, yet a few stray pixels are not enough.
        EXPECT_GE(changed, 12) << "note head at " << at.x << "," << at.y;
    }
    const engine::Color32 paper = pixel(*tex, 2, 2);
    for (auto [x, y] : {std::pair{W - 3, 2}, {2, H - 3}, {W - 3, H - 3}}) EXPECT_FALSE(differs(pixel(*tex, x, y), paper));
    // Equal corners alone would also fit a picture left black, so the shared colour has to be
    // bright as well.
    EXPECT_GT(paper.r, 200);
    engine::Renderer::Reset();
}

}  // namespace
}  // namespace tovrik
