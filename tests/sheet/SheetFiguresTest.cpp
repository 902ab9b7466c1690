/*
 * Checks the parts a music sheet is drawn from, going from plain arithmetic to complete figures.
 * The fixture-free cases hand configs and short event lists to static calculators and compare
 * pixel rows, offsets and ledger lines with numbers worked out by hand. The fixture cases need the
 * shared sprite set, which is loaded before each body and unloaded after it. Two of them compare
 * single sprites with that set; the last two parse MusicXML, inspect the figures as scene objects
 * and finally play them to time the marker.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "sheet/Figures.h"
#include "sheet/SheetSprites.h"
#include "sheet/StaffConfig.h"
#include "tests/sheet/SheetTestSupport.h"
#include "tests/sheet/SheetViewSupport.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using engine::Color32;

// The default staff has seven lines of 2 rows, five strong and one faint on either side, with
// eight gaps of 20 rows around them: 7 x 2 + 8 x 20 = 174. A line therefore starts every 22 rows,
// from the faint one at row 20 to the faint one at row 152.
TEST(StaffConfigTest, DefaultTextureRowsAndWorldSizes) {
    StaffConfig c;
    ASSERT_EQ(c.CalculateHeightInPixels(), 174);
    auto tex = StaffTextureGenerator::Generate(c);
    ASSERT_EQ(tex->width(), 1);
    ASSERT_EQ(tex->height(), 174);
    const Color32 line(c.LineColor), faint(c.SecondaryLineColor);
    // Reduces a row to one letter so that a failure prints the whole column as text. A colour that
    // is neither a line nor fully transparent becomes '?', which the expected string does not
    // contain, so a stray colour fails too.
    auto kind = [&](int row) {
        Color32 p = tex->GetPixel(0, row);
        if (p == line) return 'L';
        if (p == faint) return 'f';
        return p.a == 0 ? '.' : '?';
    };
    std::string expected(174, '.');
    for (int r : {42, 64, 86, 108, 130}) expected[r] = expected[r + 1] = 'L';
    for (int r : {20, 152}) expected[r] = expected[r + 1] = 'f';
    std::string actual;
    for (int r = 0; r < 174; ++r) actual += kind(r);
    EXPECT_EQ(actual, expected);

    // The middle line (rows 86-87) is centred on the sprite's pivot.
    auto sprite = StaffTextureGenerator::GenerateSprite(c);
    // The pivot is a fraction of the height and is scaled back to rows here: 0.5 x 174 = 87, the
    // border between rows 86 and 87.
    EXPECT_FLOAT_EQ(sprite->pivot().y * 174, 87.0f);
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 1.0f);

    // World sizes are the pixel sizes scaled by 180 / 174. A note spot is 11 rows, half the 22
    // rows between two lines, since notes sit on lines and in gaps. The section of strong lines
    // runs from row 42 through row 131, which is 90 rows.
    c.UpdateSizes(180);
    EXPECT_NEAR(c.PixelHeightInWorld(), 180.0f / 174.0f, 1e-5f);
    EXPECT_NEAR(c.NoteSpotHeightInWorld(), 11.0f * 180.0f / 174.0f, 1e-4f);
    EXPECT_NEAR(c.HeightOfLinesSection(), 90.0f * 180.0f / 174.0f, 1e-4f);
}

// Five lines and six gaps remain without the faint lines: 5 x 2 + 6 x 20 = 130. The outer gaps
// carry the padding colour with a ramp in alpha, from 1/20 at row 0 to full at row 19, and down to
// nothing at the far end.
TEST(StaffConfigTest, NoFaintLinesAndFadedPadding) {
    StaffConfig c;
    c.NOfLinesAbove = c.NOfLinesBelow = 0;
    c.SpacePadColor = {1, 0, 0, 1};
    ASSERT_EQ(c.CalculateHeightInPixels(), 130);
    auto tex = StaffTextureGenerator::Generate(c);
    const Color32 faint(c.SecondaryLineColor);
    for (int r = 0; r < 130; ++r) EXPECT_FALSE(tex->GetPixel(0, r) == faint) << r;
    // The expected alpha goes through Color32 as well, so the check does not depend on how 1/20 is
    // rounded to a byte.
    EXPECT_EQ(tex->GetPixel(0, 0).a, Color32(engine::Color{1, 0, 0, 1.0f / 20}).a);  // fading in
    EXPECT_EQ(tex->GetPixel(0, 19).a, 255);
    EXPECT_EQ(tex->GetPixel(0, 129).a, 0);  // the last row fades out completely
}

// Builds the events for the spacing test from pairs of length and semitone, where a negative
// semitone makes a rest. All events start at 0, so the offsets have to come from the order, the
// lengths and the pitches, not from the start times.
std::vector<std::shared_ptr<LastingEvent>> Notes(std::initializer_list<std::pair<float, int>> lengthsAndSemitones) {
    std::vector<std::shared_ptr<LastingEvent>> out;
    for (auto [len, semi] : lengthsAndSemitones) {
        if (semi < 0) out.push_back(std::make_shared<RestEvent>(0.0f, BeatLength(len)));
        else out.push_back(std::make_shared<NoteEvent>(0.0f, BeatLength(len), semi, 4));
    }
    return out;
}

TEST(FiguresSpacingTest, OffsetsByLengthBlackKeysAndFitting) {
    FiguresHorizontalConfig h;
    h.MaxSize = 300;
    // The last event's size counts towards the total here, so four equal notes get 300 / 4 = 75
    // each and the last one starts at 225, not at the edge.
    auto x = FiguresHorizontalSpacer::GetOffsetsInX(Notes({{1, 0}, {1, 2}, {1, 4}, {1, 5}}), h);
    EXPECT_EQ(x, (std::vector<float>{0, 75, 150, 225}));

    h.MaxSize = 250;  // F sharp: half a unit further right
    // The first note takes 1 unit, the sharp 0.5 extra and then 1 of its own, 2.5 in total. One
    // unit is thus 250 / 2.5 = 100, and the sharp starts at 1.5 x 100.
    x = FiguresHorizontalSpacer::GetOffsetsInX(Notes({{1, 0}, {1, 6}}), h);
    ASSERT_EQ(x.size(), 2u);
    EXPECT_FLOAT_EQ(x[0], 0);
    EXPECT_FLOAT_EQ(x[1], 150);

    // A MaxSize of 0 turns the fitting off and leaves raw units. A length counts as its power of
    // 0.65, so a length of 2 takes about 1.57 units and long notes do not push the others away in
    // full proportion. The rest in the middle takes 1 unit, like a note of its length.
    h.MaxSize = 0;
    x = FiguresHorizontalSpacer::GetOffsetsInX(Notes({{2, 0}, {1, -1}, {1, 0}}), h);
    EXPECT_NEAR(x[1], std::pow(2.0f, 0.65f), 1e-5f);
    EXPECT_NEAR(x[2], std::pow(2.0f, 0.65f) + 1, 1e-5f);

    // E sharp is pitch class F: no extra half unit.
    x = FiguresHorizontalSpacer::GetOffsetsInX(Notes({{1, 0}, {1, 5}}), h);
    EXPECT_FLOAT_EQ(x[1], 1);

    // Without the last event's size, the last note sits on the edge itself. A single event then
    // leaves a total of 0 to fit, and its offset must still be 0, not the result of a division by
    // that total.
    h.MaxSize = 200;
    h.WasteLastEventSize = false;
    x = FiguresHorizontalSpacer::GetOffsetsInX(Notes({{1, 0}, {1, 0}, {1, 0}}), h);
    EXPECT_FLOAT_EQ(x.back(), 200);
    x = FiguresHorizontalSpacer::GetOffsetsInX(Notes({{1, 0}}), h);
    EXPECT_EQ(x, (std::vector<float>{0}));
}

// Offsets are measured from the note head, with 10 for one staff step. A note on a ledger line has
// one at 0, a note beside one has it a step towards the staff, and further lines follow 20 apart:
// A3 gets its own line and the one of C4 at 20. D4 and G5 lie just outside the staff and need
// none.
TEST(FiguresLedgerLinesTest, LinesByStepAndOctave) {
    const float h = 10;
    struct Case {
        const char* name;
        int t, o;
        std::vector<float> offsets;
    } cases[] = {
        {"E4", 2, 4, {}},          {"F5", 3, 5, {}},          {"G5", 4, 5, {}},
        {"D4", 1, 4, {}},          {"C4", 0, 4, {0}},         {"B3", 6, 3, {10}},
        {"A3", 5, 3, {0, 20}},     {"G3", 4, 3, {10, 30}},    {"A5", 5, 5, {0}},
        {"B5", 6, 5, {-10}},       {"C6", 0, 6, {0, -20}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FiguresInstantiator::LedgerLineOffsets(c.t, c.o, h), c.offsets) << c.name;
}

// Heights count written steps from B4, the middle line, not semitones: A3 is eight steps below it,
// so -80 at 10 per step. A rest stays at 0.
TEST(FiguresVerticalTest, StaffStepsFromTheMiddleLine) {
    FiguresVerticalConfig v;
    v.NoteSpotHeight = 10;
    MusicXml::Note b4, c5, e4, a3, rest;
    b4.Pitch = MusicXml::Pitch{"B", 0, 4};
    c5.Pitch = MusicXml::Pitch{"C", 1, 5};  // the alteration does not move it
    e4.Pitch = MusicXml::Pitch{"E", 0, 4};
    a3.Pitch = MusicXml::Pitch{"A", 0, 3};
    rest.IsRest = true;
    std::vector<std::shared_ptr<LastingEvent>> ev = {
        std::make_shared<NoteEvent>(0.0f, BeatLength(1.0f), 11, 4), std::make_shared<NoteEvent>(0.0f, BeatLength(1.0f), 1, 5),
        std::make_shared<NoteEvent>(0.0f, BeatLength(1.0f), 4, 4), std::make_shared<NoteEvent>(0.0f, BeatLength(1.0f), 9, 3),
        std::make_shared<RestEvent>(0.0f, BeatLength(1.0f))};
    // Both lists run in parallel, one score note for each event.
    auto y = FiguresVerticalSpacer::GetOffsetsInY(ev, {&b4, &c5, &e4, &a3, &rest}, v);
    EXPECT_EQ(y, (std::vector<float>{0, 10, -40, -80, 0}));
}

// The host is a member, so it exists before SetUp loads the sprites and outlives TearDown.
// Renderers made by R start without a sprite, which is why a null sprite in these tests means that
// nothing was put there.
class SheetSkinTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SheetSprites::Load()); }
    void TearDown() override { SheetSprites::Unload(); }
    engine::SpriteRenderer* R(const char* name) {
        return engine::GameObject::Create(name)->AddComponent<engine::SpriteRenderer>();
    }
    test::TestHost host;
};

// Tuplet types look like their base type, so a triplet quarter is drawn as a quarter. Half and
// whole notes take the long heads, and the rhythm skinner uses a base head where the melody one
// goes by letter. A 128th keeps its stem but gets no sprite at the top.
TEST_F(SheetSkinTest, NoteHeadsStemsAndFlags) {
    auto& s = *SheetSprites::Instance;
    MediumMelodyNoteSkinner melody;
    MediumRhythmNoteSkinner rhythm;
    struct Case {
        NoteSkinner* skinner;
        BeatLengthType type;
        const char* letter;
        SheetSprites::SpritePtr body, tail, top;
    } cases[] = {
        {&melody, BeatLengthType::Half, "E", s.BodyELong, s.Tail, s.TailTopQuarter},
        {&rhythm, BeatLengthType::Half, "E", s.BodyBaseLong, s.Tail, s.TailTopQuarter},
        {&melody, BeatLengthType::TripletQuarter, "C", s.BodyC, s.Tail, s.TailTopQuarter},
        {&melody, BeatLengthType::QuintupletEighth, "D", s.BodyD, s.Tail, s.TailTopEighth},
        {&melody, BeatLengthType::SeptupletSixteenth, "G", s.BodyG, s.Tail, s.TailTopSixteenth},
        {&melody, BeatLengthType::Whole, "A", s.BodyALong, nullptr, nullptr},  // stem untouched
        {&melody, BeatLengthType::HundredTwentyEighth, "B", s.BodyB, s.Tail, nullptr},
    };
    for (const auto& c : cases) {
        auto *body = R("b"), *tail = R("t"), *top = R("tt");
        c.skinner->LoadNote(body, tail, top, c.type, c.letter);
        EXPECT_EQ(body->sprite(), c.body) << static_cast<int>(c.type);
        EXPECT_EQ(tail->sprite(), c.tail) << static_cast<int>(c.type);
        EXPECT_EQ(top->sprite(), c.top) << static_cast<int>(c.type);
    }
    // Every size of a family picks the same sprites.
    LargeMelodyNoteSkinner large;
    SmallMelodyNoteSkinner small;
    auto *a = R("a"), *b = R("b");
    // Null is accepted for the stem and its top, in which case just the head is loaded.
    large.LoadNote(a, nullptr, nullptr, BeatLengthType::Quarter, "F");
    small.LoadNote(b, nullptr, nullptr, BeatLengthType::Quarter, "F");
    EXPECT_EQ(a->sprite(), s.BodyF);
    EXPECT_EQ(b->sprite(), s.BodyF);
}

TEST_F(SheetSkinTest, UnknownHeadIsLoggedAndRestsAndTuplets) {
    auto& s = *SheetSprites::Instance;
    MediumMelodyNoteSkinner melody;
    auto* body = R("b");
    host.ClearLogs();
    melody.LoadNote(body, nullptr, nullptr, BeatLengthType::Quarter, "H");
    EXPECT_EQ(body->sprite(), nullptr);
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "Tried to loadBody for H"));

    MediumRestSkinner rest;
    auto* r = R("r");
    rest.LoadRest(r, BeatLengthType::TripletEighth);
    EXPECT_EQ(r->sprite(), s.RestEighth);
    auto* breve = R("breve");
    host.ClearLogs();
    // A missing rest sprite is passed over without a warning, unlike the unknown head letter
    // above, which logs an error.
    rest.LoadRest(breve, BeatLengthType::DoubleWhole);
    EXPECT_EQ(breve->sprite(), nullptr);
    EXPECT_EQ(host.CountLogs(engine::LogLevel::Warning), 0);

    auto* n = R("n");
    melody.LoadTuplet(n, 4);
    EXPECT_EQ(n->sprite(), nullptr);
    melody.LoadTuplet(n, 3);
    EXPECT_EQ(n->sprite(), s.Number3);
}

// A measure of figures built from MusicXML: dots, accidentals, stems, ledger lines, rest scales.
TEST_F(SheetSkinTest, FiguresFromAMeasure) {
    // With 2 divisions a quarter lasts 2, a dotted quarter 3 and a whole rest 8. The durations add
    // up to more than one measure, yet each of the six entries still gets its figure.
    auto score = test::MakeScore({test::FirstAttributes(2) +
                                  test::NoteXml("C", 4, 3, "quarter", "<dot/>") +
                                  test::NoteXml("F", 5, 2, "quarter", "<stem>down</stem>", 1) +
                                  test::NoteXml("B", 4, 1, "eighth", "", -1) + test::RestXml(2, "quarter") +
                                  test::RestXml(8, "whole") + "<note><rest/><duration>3</duration><dot/><dot/></note>"});
    ASSERT_TRUE(score);
    auto* parent = engine::GameObject::Create("Parent")->transform();
    FiguresGeneralConfig g;
    g.Parent = parent;
    g.Setup();
    FiguresHorizontalConfig h;
    h.MaxSize = 400;
    FiguresVerticalConfig v;
    v.NoteSpotHeight = 10;
    auto figs = FiguresInstantiator::Create(2, score->Parts[0].Measures[0], g, h, &v, 0);
    ASSERT_EQ(figs.size(), 6u);
    auto children = [](LastingEventObject* f, const char* name) {
        int n = 0;
        for (int k = 0; k < f->transform()->childCount(); ++k)
            if (f->transform()->GetChild(k)->gameObject()->name() == name) ++n;
        return n;
    };
    auto* c4 = dynamic_cast<NoteEventObject*>(figs[0].get());
    ASSERT_TRUE(c4);
    EXPECT_EQ(children(c4, "Dot"), 1);
    EXPECT_EQ(children(c4, "Line Behind"), 1);
    EXPECT_TRUE(c4->Event->Length.IsDotted);
    EXPECT_FLOAT_EQ(c4->transform()->localScale().x, 16);
    // C4 is six steps below the middle line: 6 x -10 = -60.
    EXPECT_FLOAT_EQ(c4->transform()->localPosition().y, -60);

    auto* f5 = dynamic_cast<NoteEventObject*>(figs[1].get());
    ASSERT_TRUE(f5);
    EXPECT_EQ(children(f5, "Sharp"), 1);
    EXPECT_EQ(children(f5, "Line Behind"), 0);
    EXPECT_FLOAT_EQ(f5->TailTransform->localPosition().x, -1.22f);
    EXPECT_LT(f5->TailTransform->localScale().y, 0);
    // Inverting moves the stem to the other side of the head and flips its sign in y. The pitch is
    // untouched: 5 for F plus 1 for the sharp gives 6.
    f5->InvertFigure();
    EXPECT_FLOAT_EQ(f5->TailTransform->localPosition().x, 0.4f);
    EXPECT_GT(f5->TailTransform->localScale().y, 0);
    EXPECT_EQ(static_cast<NoteEvent*>(f5->Event.get())->Semitone, 6);

    EXPECT_EQ(children(figs[2].get(), "Flat"), 1);

    auto* quarterRest = dynamic_cast<RestEventObject*>(figs[3].get());
    ASSERT_TRUE(quarterRest);
    EXPECT_FLOAT_EQ(quarterRest->BodyTransform->localScale().x, 3.6f);
    auto* wholeRest = dynamic_cast<RestEventObject*>(figs[4].get());
    EXPECT_FLOAT_EQ(wholeRest->BodyTransform->localScale().y, 1.85f);
    EXPECT_FLOAT_EQ(wholeRest->transform()->localPosition().y, 20);  // hangs from the fourth line
    auto* untyped = dynamic_cast<RestEventObject*>(figs[5].get());
    EXPECT_FLOAT_EQ(untyped->BodyTransform->localScale().x, 4);
    EXPECT_FLOAT_EQ(untyped->transform()->localPosition().y, 0);
    EXPECT_EQ(children(untyped, "Dot"), 1);  // one dot whatever the count
}

// Grace notes give no duration: they get a place in the row from their written type, never a
// spacing that is not a number, and the marker gives them the time the song made from the
// score gives them. (A note with neither duration nor type is refused by the reader.)
TEST_F(SheetSkinTest, GraceNotesAreSpacedAndTimedLikeTheSong) {
    const auto grace = [](const std::string& type) {
        return "<note><grace/><pitch><step>D</step><octave>5</octave></pitch><voice>1</voice><type>" + type +
               "</type></note>";
    };
    const std::string half = test::NoteXml("C", 5, 2, "half");
    struct Case {
        const char* name;
        std::string notes;  // a 4/4 measure at quarter = 120 (divisions 1)
        size_t figures;
        float seconds;  // of the marker's walk
    };
    // A quarter lasts 0.5 s at this tempo, so a half takes 1 s and a grace eighth 0.25 s. Grace
    // time is added to the measure, not taken from its neighbours: the first case lasts 2.625 s. A
    // measure of grace notes alone ends after 0.8125 s and is not filled up to 2 s.
    const std::vector<Case> cases = {
        {"eighths before and between notes", grace("eighth") + half + grace("eighth") + grace("16th") + half, 5,
         2.0f + 0.25f + 0.25f + 0.125f},
        {"a grace note ends the measure", half + half + grace("eighth"), 3, 2.25f},
        {"grace notes only", grace("eighth") + grace("32nd") + grace("quarter"), 3, 0.25f + 0.0625f + 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto score = test::MakeScore({test::FirstAttributes() + test::Metronome("quarter", 120) + c.notes});
        test::SheetView v(900);
        v.view->LoadScore(score);
        const auto& figs = v.view->Figures()[0];
        ASSERT_EQ(figs.size(), c.figures);
        float previous = -1e9f;
        for (const auto& f : figs) {
            const auto p = f->transform()->localPosition();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            EXPECT_GE(p.x, previous);
            previous = p.x;
        }
        // At three measures on a width of 900, the first slot runs from -450 to -150.
        EXPECT_LT(previous, -150.0f);  // the row still fits the first measure
        const float start = engine::Time::time();
        v.view->PlayScore();
        // The step limit makes a marker that does not stop fail the test instead of hanging it.
        ASSERT_TRUE(host.StepUntil([&] { return v.player->IsStopped(); }, 400));
        EXPECT_NEAR(engine::Time::time() - start, c.seconds, 3.0f / 60);
    }
}

}  // namespace
}  // namespace tovrik
