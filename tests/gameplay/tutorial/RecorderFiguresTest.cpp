// The fingering figure, the hole column and the recorder diagram against the Flute table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "gameplay/tutorial/FingerTutorialController.h"
#include "gameplay/tutorial/RecorderFigures.h"
#include "music/notes/Flute.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

// Gives the state part of a sprite name: 0 is "Open", 1 is "Closed" and every other value "Half
// Closed". Joined to a finger name with a space it forms the full key, so "R4" with state 0 gives
// "R4 Open".
const char* Word(int state) { return state == 0 ? "Open" : state == 1 ? "Closed" : "Half Closed"; }

// Holds one fingering figure and one diagram, both instantiated from their templates, so that a
// test can give them the same note and compare each picture with the same table row. A new host
// and new objects are made for every test.
struct Figures : ::testing::Test {
    test::TestHost host;
    ZovevaWithRecorder* figure = nullptr;
    HoleStatesRecorder* diagram = nullptr;

    void SetUp() override {
        FingerTutorialController::RegisterTemplates();
        figure = engine::Templates::Instantiate(ZovevaWithRecorder::TemplatePath)->GetComponent<ZovevaWithRecorder>();
        diagram = engine::Templates::Instantiate(HoleStatesRecorder::TemplatePath)->GetComponent<HoleStatesRecorder>();
        // A fatal failure here returns from SetUp before Init goes through the pointer, and the
        // test body is then not run.
        ASSERT_TRUE(figure && diagram);
        figure->Init();
    }
    const std::shared_ptr<engine::Sprite>& Finger(const std::string& name) { return figure->fingerSprites->Get(name); }
    engine::Image* L4() { return figure->fingerL4.get(); }

    // Compares one hole column with one table row; the figure and the diagram share it.
    // Half-closed holes have two pictures: on a Baroque recorder holes 0 and 1 use the Baroque
    // one, so state 2 at hole 1 expects HoleHalfClosedBaroqueSprite while state 2 at hole 7
    // expects HoleHalfClosedSprite.
    void ExpectColumn(const HoleStatesController& column, RecorderType type, const FingerPositions& row,
                      const std::string& where) {
        for (int hole = 0; hole < 8; ++hole) {
            const int state = row[static_cast<size_t>(hole)];
            const auto& expected = state == 0   ? column.HoleOpenSprite
                                   : state == 1 ? column.HoleClosedSprite
                                   : (hole <= 1 && type == RecorderType::Baroque) ? column.HoleHalfClosedBaroqueSprite
                                                                                   : column.HoleHalfClosedSprite;
            // Keeps the next line from going through null. It leaves only this helper, so the
            // calling test goes on with its remaining checks.
            ASSERT_NE(column.HoleImage(hole), nullptr);
            EXPECT_EQ(column.HoleImage(hole)->sprite(), expected) << where << " hole " << hole;
        }
    }
};

// Walks the whole table once per recorder type. No frame is stepped between setting a note and
// reading the sprites, so the pictures must change inside the setter calls themselves.
TEST_F(Figures, EveryNoteOfBothRecorderTypesShowsItsTableRow) {
    // The hole column's last child is the bottom hole.
    ASSERT_EQ(figure->holeStatesController->HoleImage(0),
              figure->holeStatesController->HoleStatesParent->GetChild(7)->gameObject()->GetComponent<engine::Image>());
    for (RecorderType type : {RecorderType::German, RecorderType::Baroque}) {
        figure->SetRecorderType(type, false);
        diagram->SetRecorderType(type);
        for (const FluteNoteRow& r : Flute::Table) {
            const FingerPositions& row = type == RecorderType::German ? r.german : r.baroque;
            const std::string where = std::string(r.note) + (type == RecorderType::German ? " German" : " Baroque");
            // The row's own fluteIndex is passed, not its place in the table, so the order of the
            // rows does not matter.
            figure->SetFluteNoteIndex(r.fluteIndex);
            diagram->SetFluteNoteIndex(r.fluteIndex);
            for (int hole = 0; hole < 8; ++hole) {
                const int state = row[static_cast<size_t>(hole)];
                const std::string name = std::string(ZovevaWithRecorder::FingerNamesInHoleOrder[static_cast<size_t>(hole)]);
                EXPECT_EQ(figure->fingers[static_cast<size_t>(hole)]->sprite(), Finger(name + " " + Word(state)))
                    << where << " hole " << hole;
                // A hole without a warning icon gives null and is skipped.
                if (engine::Image* icon = figure->WarningIconOf(hole)) {
                    EXPECT_EQ(icon->gameObject()->activeSelf(), state == 2) << where << " hole " << hole;
                    // Hole 7 keeps the German icon on both recorder types. The picture is checked
                    // even while the icon is inactive, so a type change must reach hidden icons
                    // too.
                    const bool baroque = hole != 7 && type == RecorderType::Baroque;
                    EXPECT_EQ(icon->sprite(), baroque ? figure->warningIconBaroque : figure->warningIconGerman) << where;
                }
            }
            // L4 is kept apart from the eight fingers and follows hole 4. It has no half-closed
            // picture, so a row with state 2 there still expects "L4 Closed".
            EXPECT_EQ(L4()->sprite(), Finger(row[4] == 0 ? "L4 Open" : "L4 Closed")) << where;
            ExpectColumn(*figure->holeStatesController, type, row, where + " figure column");
            ExpectColumn(*diagram->holeStates, type, row, where + " diagram");

            // The diagram's single icon follows the lowest half-closed hole.
            std::shared_ptr<engine::Sprite> icon;
            // Stops at the first half-closed hole. With holes 0 and 7 both half closed on a
            // Baroque recorder, hole 0 decides and the Baroque icon is expected; with none, the
            // expected icon stays null.
            for (int hole = 0; hole < 8 && !icon; ++hole)
                if (row[static_cast<size_t>(hole)] == 2)
                    icon = (hole <= 1 && type == RecorderType::Baroque) ? diagram->WarningIconBaroque
                                                                        : diagram->WarningIconGerman;
            EXPECT_EQ(diagram->FindWarningIcon(r.fluteIndex), icon) << where;
            if (icon) EXPECT_EQ(diagram->halfHoleWarningIcon->sprite(), icon) << where;
        }
    }
}

TEST_F(Figures, ANegativeIndexLiftsEveryFingerAndOpensTheColumn) {
    // Starts from a note with a visible warning, so that the negative index has something to undo.
    figure->SetFluteNoteIndex(16);  // E6: half-closed thumb
    figure->SetFluteNoteIndex(-1);
    EXPECT_EQ(figure->FluteNoteIndex(), -1);
    for (size_t hole = 0; hole < 8; ++hole)
        EXPECT_EQ(figure->fingers[hole]->sprite(), Finger(std::string(ZovevaWithRecorder::FingerNamesInHoleOrder[hole]) + " Open"));
    // L4 goes the other way from the eight fingers: without a note it is closed, although an open
    // hole 4 in a table row would open it.
    EXPECT_EQ(L4()->sprite(), Finger("L4 Closed"));
    for (int hole : {0, 1, 7}) EXPECT_FALSE(figure->WarningIconOf(hole)->gameObject()->activeSelf());
    for (int hole = 0; hole < 8; ++hole)
        EXPECT_EQ(figure->holeStatesController->HoleImage(hole)->sprite(), figure->holeStatesController->HoleOpenSprite);
}

TEST_F(Figures, AHiddenColumnKeepsItsLastStates) {
    figure->SetFluteNoteIndex(0);  // all closed
    figure->SetActive_HoleStates(false);
    // This note arrives while the column is hidden and must not reach its sprites. Showing the
    // column again does not catch up either, so the states of index 0 are still there.
    figure->SetFluteNoteIndex(11);
    figure->SetActive_HoleStates(true);
    for (int hole = 0; hole < 8; ++hole)
        EXPECT_EQ(figure->holeStatesController->HoleImage(hole)->sprite(), figure->holeStatesController->HoleClosedSprite);
}

TEST_F(Figures, ClearingTheDiagramLeavesTheWarningAndOnlyDrawingRescalesIt) {
    engine::Transform* warning = diagram->halfHoleWarningParent->transform();
    diagram->SetFluteNoteIndex(1);  // C#: half-closed bottom hole
    // Half a second of frames lets a change of scale finish before it is read.
    host.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(warning->localScale().x, 1.0f);
    // Clearing opens the holes but leaves the warning at scale 1. Only the next note, one without
    // a half-closed hole, brings it down to 0.
    diagram->ClearFluteNoteIndex();
    host.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(warning->localScale().x, 1.0f);
    EXPECT_EQ(diagram->holeStates->HoleImage(0)->sprite(), diagram->holeStates->HoleOpenSprite);
    diagram->SetFluteNoteIndex(11);  // B: no half hole
    host.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(warning->localScale().x, 0.0f);
}

TEST_F(Figures, MovingTheLabelRightAfterAnAnimatedTypeChangeKeepsItVisible) {
    figure->SetRecorderType(RecorderType::Baroque, true);
    // Two frames put the type change under way but not at its end, so the next call meets a
    // running animation.
    host.Step(2);
    figure->ChangeRecorderTypeText({10, 20, 0}, {0.8f, 0.8f, 1});
    host.StepSeconds(2);
    // The text's parent is what gets moved and scaled. Its final scale must be the 0.8 asked for
    // last, not a value left by the earlier animation.
    engine::Transform* frame = figure->recorderTypeText->transform()->parent();
    EXPECT_FLOAT_EQ(frame->localScale().x, 0.8f);
    EXPECT_FLOAT_EQ(frame->localPosition().x, 10.0f);
    EXPECT_EQ(figure->recorder->sprite(), engine::Resources::Load<engine::Sprite>("Textures/Recorders/Recorder Baroque"));
}

TEST(TutorialFingersSprites, LaterPicturesReplaceEarlierOnesAndUnknownNamesThrow) {
    test::TestHost host;
    auto* sprites = engine::GameObject::Create("Fingers")->AddComponent<TutorialFingersSprites>();
    sprites->LoadFromResources();
    // Each listed name must have an entry with a loaded picture; an entry holding null counts as
    // missing.
    for (const std::string& name : TutorialFingersSprites::AllNames())
        EXPECT_NE(sprites->Fingers.end(), std::find_if(sprites->Fingers.begin(), sprites->Fingers.end(), [&](auto& p) {
                      return p.first == name && p.second != nullptr;
                  })) << name;
    auto replacement = sprites->Fingers.back().second;
    // Fingers may hold the same name twice. Init builds the lookup in list order, so the entry
    // appended last is the one Get returns.
    sprites->Fingers.emplace_back("R4 Open", replacement);
    sprites->Init();
    EXPECT_EQ(sprites->Get("R4 Open"), replacement);
    EXPECT_THROW(sprites->Get("L4 Half Closed"), std::out_of_range);
}

}  // namespace
}  // namespace tovrik
