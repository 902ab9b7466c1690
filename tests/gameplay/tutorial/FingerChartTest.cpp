// The chart row's layout and the chart's selection, keyboard and recorder-type switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "gameplay/tutorial/FingerChartRow.h"
#include "gameplay/tutorial/FingerTutorialController.h"
#include "music/notes/Flute.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

// The result points into the given layout, which must outlive it. An unknown name throws and so
// fails the test, instead of comparing against some default entry.
const FingerChartRow::Entry& EntryOf(const FingerChartRow::Layout& layout, const std::string& name) {
    for (const auto& e : layout.entries)
        if (e.name == name) return e;
    throw std::runtime_error("no entry " + name);
}

TEST(FingerChartRowLayout, PositionsPicturesAndBarLineFollowTheStaff) {
    const auto layout = FingerChartRow::Compute(100, 1);
    // 13 naturals and 20 accidentals, since every accidental appears under both its sharp and its
    // flat name.
    ASSERT_EQ(layout.entries.size(), 33u);
    struct Case {
        const char* name;
        float x, y;
        const char* sprite;
    };
    // Naturals stand 85 apart and rise 32 a step: A6 is the thirteenth, so x is 50 + 12 * 85 =
    // 1070 and y is -220 + 12 * 32 = 164. Accidentals stand 135 apart within a pair and 220 from
    // pair to pair, at the height of the letter in their name: C# at C's -220, Db at D's -188. D#
    // and G# borrow the pictures of Db and Gb.
    for (const Case& c : std::vector<Case>{{"C", 50, -220, "C"},
                                           {"D", 135, -188, "D"},
                                           {"A6", 1070, 164, "A6"},
                                           {"C#", 1325, -220, "C#"},
                                           {"Db", 1460, -188, "Db"},
                                           {"D#", 1680, -188, "Db"},
                                           {"Eb", 1815, -156, "Eb"},
                                           {"Gb", 2170, -92, "Gb"},
                                           {"G#", 2390, -92, "Gb"},
                                           {"Ab", 2525, -60, "Ab"},
                                           {"Bb6", 4655, 196, "Bb6"}}) {
        const auto& e = EntryOf(layout, c.name);
        EXPECT_FLOAT_EQ(e.position.x, c.x) << c.name;
        EXPECT_FLOAT_EQ(e.position.y, c.y) << c.name;
        EXPECT_EQ(e.spriteName, c.sprite) << c.name;
    }
    EXPECT_FLOAT_EQ(layout.barLineX, 1190);
    // Every name maps to one index of 0..22, both names of a pitch to the same one.
    EXPECT_EQ(Flute::NameToFluteIndex("Db6"), Flute::NameToFluteIndex("C#6"));
    for (const auto& e : layout.entries) {
        const int index = Flute::NameToFluteIndex(e.name);
        EXPECT_TRUE(index >= 0 && index <= 22) << e.name;
    }
}

TEST(FingerChartRowLayout, LedgerLinesAndContentWidth) {
    const auto layout = FingerChartRow::Compute(100, 1);
    for (const auto& e : layout.entries) {
        std::vector<float> expected;
        // Notes at the height of C or A6 carry one line through themselves. Bb6 stands a step
        // higher and has its line at -50. All others keep the empty list, so a line too many fails
        // as well.
        if (e.name == "C" || e.name == "C#" || e.name == "A6" || e.name == "Ab6" || e.name == "A#6") expected = {0};
        if (e.name == "Bb6") expected = {-50};
        EXPECT_EQ(e.ledgerLineHeights, expected) << e.name;
    }
    // 13 naturals of 102, 20 accidentals of 161, 85 after each pair end but the last.
    EXPECT_FLOAT_EQ(layout.entries.back().contentWidthAfter, 13 * 102 + 20 * 161 + 9 * 85);
    // Db ends the first pair, so two accidentals and one gap have been added to the naturals: 1326
    // + 322 + 85 = 1733.
    EXPECT_FLOAT_EQ(EntryOf(layout, "Db").contentWidthAfter, 13 * 102 + 2 * 161 + 85);
}

// The row's end is chosen so its last view begins between drawings, never through one.
TEST(FingerChartRowLayout, TheLastViewBeginsBetweenDrawings) {
    using Span = FingerChartRow::Span;
    // Two touching drawings make one block (10..40); then 60..80 and 100..120.
    const std::vector<Span> spans{{10, 30}, {25, 40}, {60, 80}, {100, 120}};
    struct Case {
        float width, view, expected;
    } cases[] = {
        {150, 100, 150},  // the view begins at 50, in the gap 40..60
        {170, 100, 150},  // at 70, through 60..80: back to the gap's middle, 50
        {195, 80, 170},   // at 115, through 100..120: to 90, the middle of 80..100
        {125, 60, 150},   // at 65: back to 50 would lose the last drawing, on to 90
        {130, 20, 130},   // at 110, through the last drawing: nowhere better, kept
    };
    for (const Case& c : cases) {
        const float width = FingerChartRow::CleanEndWidth(spans, c.width, c.view);
        EXPECT_FLOAT_EQ(width, c.expected) << c.width << " " << c.view;
        // Checked for moved ends alone: the last case keeps its width of 130 although its view
        // from 110 cuts the drawing at 100..120.
        if (width != c.width) EXPECT_TRUE(FingerChartRow::ShowsWhole(spans, width - c.view, width));
    }
    // 10..40 lies wholly inside and 60..80 wholly outside, which both count as whole. A view to 70
    // cuts 60..80, and one from 35 cuts the block that ends at 40.
    EXPECT_TRUE(FingerChartRow::ShowsWhole(spans, 0, 50));
    EXPECT_FALSE(FingerChartRow::ShowsWhole(spans, 0, 70));
    EXPECT_FALSE(FingerChartRow::ShowsWhole(spans, 35, 90));
}

// Builds the chart from its template outside any scene. What the chart reads at its start, the
// notes to learn and the profile, has to be set between SetUp and Make.
struct Chart : ::testing::Test {
    test::TestHost host;
    FingerTutorialController* chart = nullptr;

    void SetUp() override {
        // The notes to learn are shared state that would otherwise carry over from an earlier test
        // and change which notes are enabled.
        Overlord::ResetForTests();
        UserProfile::LoadDefault();
        FingerTutorialController::RegisterTemplates();
    }
    void TearDown() override {
        UserProfile::UnLoad();
        Overlord::ResetForTests();
    }
    // Can be called again in one test after the chart was destroyed, and then replaces the dead
    // pointer.
    void Make() {
        chart = engine::Templates::Instantiate(FingerTutorialController::TemplatePath)->GetComponent<FingerTutorialController>();
        ASSERT_NE(chart, nullptr);
    }
    // Names come in the order the button table yields them, which the expected lists have to
    // follow.
    std::vector<std::string> Enabled() const {
        std::vector<std::string> names;
        for (const auto& [name, button] : chart->dudadButtons())
            if (chart->IsNoteEnabled(name)) names.push_back(name);
        return names;
    }
};

TEST_F(Chart, TheRowHoldsOnlyTogglesInRowOrderWithLinesUnderTheirNotes) {
    Make();
    engine::Transform* vampies = chart->VampiesParent.get();
    // Exactly 33 children, all of them toggles, leaves no room for a ledger line or the bar line
    // as a direct child; those hang under a toggle and under the separator's parent.
    ASSERT_EQ(vampies->childCount(), 33);
    std::vector<std::string> order(FingerChartRow::orderedMainNotes.begin(), FingerChartRow::orderedMainNotes.end());
    order.insert(order.end(), FingerChartRow::orderedSharpNotes.begin(), FingerChartRow::orderedSharpNotes.end());
    for (int i = 0; i < 33; ++i) {
        engine::GameObject* go = vampies->GetChild(i)->gameObject();
        EXPECT_EQ(go->name(), order[static_cast<size_t>(i)]);
        EXPECT_NE(go->GetComponent<engine::Toggle>(), nullptr);
    }
    // A ledger line is the toggle's first child, drawn behind the monster.
    EXPECT_EQ(chart->dudadButtons().at("C").gameObject->transform()->GetChild(0)->gameObject()->name(), "Ledger Line");
    ASSERT_NE(chart->BarLine(), nullptr);
    EXPECT_EQ(chart->BarLine()->transform()->parent(), chart->CompassSeparatorParent.get());
    // The laid-out width at most (drawn a little smaller), and room for the last drawing.
    float last = 0;
    // The right edge of the furthest drawing. The content may end anywhere from there up to the
    // full laid-out width of 5311, as the end is moved to keep the last view from cutting a
    // drawing.
    for (const auto& span : chart->DrawnSpans()) last = std::max(last, span.to);
    EXPECT_LE(chart->ContentWidth(), 13 * 102 + 20 * 161 + 9 * 85);
    EXPECT_GE(chart->ContentWidth(), last);
    // Fetches the sign picture of a note: inactive for a natural, otherwise carrying the sharp or
    // the flat icon according to the name.
    auto sign = [&](const char* n) { return chart->dudadButtons().at(n).gameObject->GetComponent<MiniDudad>()->AccidentalIndicator.get(); };
    EXPECT_FALSE(sign("C")->gameObject()->activeSelf());
    EXPECT_EQ(sign("C#")->sprite(), chart->dudadButtons().at("C#").gameObject->GetComponent<MiniDudad>()->SharpIcon);
    EXPECT_EQ(sign("Db")->sprite(), chart->dudadButtons().at("Db").gameObject->GetComponent<MiniDudad>()->FlatIcon);
}

TEST_F(Chart, ALevelOneProfileMayChooseOnlyTheFirstNoteOfTheUnlockOrder) {
    Make();
    EXPECT_EQ(Enabled(), std::vector<std::string>{"B"});
    EXPECT_TRUE(chart->ShowAllNotesToggle->gameObject()->activeSelf());
    chart->OnShowAllNotesToggle(true);
    EXPECT_EQ(Enabled().size(), 33u);
    // Switching back must restore the restriction, not leave the 33 notes enabled.
    chart->OnShowAllNotesToggle(false);
    EXPECT_EQ(Enabled(), std::vector<std::string>{"B"});
}

TEST_F(Chart, ASharpNoteToLearnEnablesBothNamesAndSelectsTheFlatOne) {
    // Index 6 is the pitch that F# and Gb share, and nothing else is to be learned, so exactly
    // these two names are enabled.
    Overlord::NotesToLearn = std::vector<int>{6};
    Make();
    EXPECT_EQ(Enabled(), (std::vector<std::string>{"F#", "Gb"}));
    EXPECT_TRUE(chart->dudadButtons().at("Gb").toggle->isOn());
    EXPECT_FALSE(chart->dudadButtons().at("F#").toggle->isOn());
    // The toggle that is on is Gb's, yet the name reported for the selection is the sharp one; the
    // two must not be compared as if they were the same.
    EXPECT_EQ(chart->SelectedNoteName(), std::optional<std::string>("F#"));
    EXPECT_FALSE(chart->ShowAllNotesToggle->gameObject()->activeSelf());
}

TEST_F(Chart, AtLevelTenEveryNoteIsSelectableAndTheShowAllToggleHidden) {
    UserProfile::Active()->SongLevelProgress = 10;
    // A single learned note shows that the 33 enabled ones follow from the level and not from this
    // set.
    UserProfile::Active()->LearnedNotes = {11};
    Make();
    EXPECT_EQ(Enabled().size(), 33u);
    EXPECT_FALSE(chart->ShowAllNotesToggle->gameObject()->activeSelf());
    EXPECT_FALSE(chart->RecorderTypeText->gameObject()->activeSelf());
}

TEST_F(Chart, SelectingAPitchUnderItsSecondNameOnlyReplaysTheSound) {
    Make();
    chart->SelectNote("C#");
    const std::string label = chart->noteDudadText->text();
    EXPECT_EQ(chart->LoadedFluteIndex(), 1);
    EXPECT_EQ(chart->zovevaWithRecorder->FluteNoteIndex(), 1);
    // Puts a marker into the picture: index 11 does not belong to C# or Db, so it survives only if
    // the second selection leaves the picture alone.
    chart->zovevaWithRecorder->SetFluteNoteIndex(11);  // a redraw would put C# back
    chart->SelectNote("Db");
    EXPECT_EQ(chart->zovevaWithRecorder->FluteNoteIndex(), 11);
    EXPECT_EQ(chart->noteDudadText->text(), label);
    EXPECT_NE(chart->audioSource->clip(), nullptr);
    // The enabled button follows the selection even without a redraw: at level one it was B's, now
    // it is Db's alone.
    EXPECT_EQ(Enabled(), std::vector<std::string>{"Db"});
}

TEST_F(Chart, AnUnknownNameIsLoggedAndSelectsNothing) {
    Make();
    // The row's naturals end at A6, so this name has no button.
    chart->SelectNote("B6");
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "Note name that caused error was B6"));
    EXPECT_FALSE(chart->SelectedNoteName().has_value());
}

TEST_F(Chart, KeysFormNamesWithArrowsAndControl) {
    using engine::KeyCode;
    // The first flag appends the 6, the second makes a sharp and the third a flat, with the
    // accidental placed before the 6. Nothing is checked against the row here, which is how "Cb"
    // can come out.
    EXPECT_EQ(FingerTutorialController::KeyNoteName(KeyCode::C, true, true, false), "C#6");
    EXPECT_EQ(FingerTutorialController::KeyNoteName(KeyCode::C, false, false, true), "Cb");
    EXPECT_EQ(FingerTutorialController::KeyNoteName(KeyCode::E, true, false, true), "Eb6");
    EXPECT_EQ(FingerTutorialController::KeyNoteName(KeyCode::G, false, true, false), "G#");
    EXPECT_EQ(FingerTutorialController::KeyNoteName(KeyCode::A, false, false, false), "A");
    Make();
    // A greyed note can be chosen by key; "Cb" is not in the row and passes on.
    EXPECT_TRUE(chart->OnNoteKey(KeyCode::D, KeyState::Down));
    EXPECT_EQ(chart->LoadedFluteIndex(), 2);
    // Held over a step so that the chart sees the arrow as down when C arrives and forms "Cb".
    host.KeyDown(KeyCode::DownArrow);
    host.Step();
    EXPECT_FALSE(chart->OnNoteKey(KeyCode::C, KeyState::Down));
    // The refused key leaves D, index 2, loaded.
    EXPECT_EQ(chart->LoadedFluteIndex(), 2);
}

TEST_F(Chart, SwitchingTheRecorderRedrawsAndClosingSavesOnlyARealChange) {
    Make();
    chart->SelectNote("F");
    auto profile = UserProfile::Active();
    const auto file = host.storage() / "Users" / profile->Name / "profile.json";
    chart->OnRecorderTypeButtonClick();
    EXPECT_EQ(profile->GetRecorderType(), RecorderType::Baroque);
    // Both drawings, the player's recorder and the hole chart, have to follow the profile.
    EXPECT_EQ(chart->zovevaWithRecorder->RecorderType(), RecorderType::Baroque);
    EXPECT_EQ(chart->holeStatesRecorder->RecorderType(), RecorderType::Baroque);
    // Baroque F closes the two bottom holes.
    EXPECT_EQ(chart->holeStatesRecorder->holeStates->HoleImage(0)->sprite(),
              chart->holeStatesRecorder->holeStates->HoleClosedSprite);
    // The second click returns to the type the profile began with, so closing finds nothing to
    // save.
    chart->OnRecorderTypeButtonClick();
    // Destroyed at once rather than at the end of a frame, so whatever closing saves is on disk
    // before the file is looked for.
    engine::Object::DestroyImmediate(chart->gameObject());
    EXPECT_FALSE(std::filesystem::exists(file));

    Make();
    // A single switch this time, which leaves the profile different from when the chart was made.
    chart->OnRecorderTypeButtonClick();
    engine::Object::DestroyImmediate(chart->gameObject());
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(FingerChartLabel, FlatAndSharpNamesForAnAccidental) {
    const std::string natural = FingerTutorialController::NoteLabel(0, false, false, true);
    // A reverse search from position 0 can match at the very start alone, so this tests for a
    // prefix.
    EXPECT_EQ(natural.rfind("<color=#A91F29>", 0), 0u) << natural;
    const std::string sharp = FingerTutorialController::NoteLabel(1, true, false, true);
    // An accidental has two lines, the flat name above the sharp one. The sharp line wears the
    // same colour as the natural C, because C# belongs to C.
    EXPECT_NE(sharp.find("</color>\n<color=#A91F29>"), std::string::npos) << sharp;
    EXPECT_EQ(sharp.rfind("<color=#448247>", 0), 0u) << sharp;  // the flat line wears D's colour
}

}  // namespace
}  // namespace tovrik
