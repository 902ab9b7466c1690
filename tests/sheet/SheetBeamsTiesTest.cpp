/*
 * Draws short hand-written MusicXML scores and measures where beams, tuplet marks, ties and chord
 * symbols end up. Small helpers build the notes of a measure as text, MakeScore joins the
 * measures, LoadScore draws them, and the tests then read transforms and sprite bounds from the
 * view. Expected places are worked out from the drawn figures and the view's configuration instead
 * of fixed coordinates, so a change in note spacing alone does not break them. Durations in the
 * XML count in the divisions given to FirstAttributes: with 4, a quarter lasts 4 and an eighth 2.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "sheet/FiguresBeamer.h"
#include "tests/sheet/SheetTestSupport.h"
#include "tests/sheet/SheetViewSupport.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using test::FirstAttributes;
using test::NoteXml;
using test::RestXml;

std::string BeamXml(int number, const std::string& type) {
    return "<beam number=\"" + std::to_string(number) + "\">" + type + "</beam>";
}

class SheetBeamsTiesTest : public ::testing::Test {
protected:
    test::TestHost host;

    // Beams hang below the notes that carry them, so the search goes through the whole tree under
    // the view's parent.
    std::vector<BeamObject*> Beams(const test::SheetView& v) {
        return v.parent->gameObject()->GetComponentsInChildren<BeamObject>();
    }
    // The body is stretched to the beam's length, which makes its x scale the width; the two end
    // pieces are not included.
    float Width(BeamObject* b) { return b->BodyTransform->localScale().x; }

    // Horizontal extent in world units.
    struct Span {
        float left, right;
    };
    static Span Drawn(std::initializer_list<engine::Transform*> parts) {
        // Starts inside out, so the first part sets both ends.
        Span s{1e9f, -1e9f};
        for (auto* t : parts) {
            // Uses the bounds of the sprite as drawn, which also cover the sprite's own size and
            // pivot; a transform alone would give neither edge.
            const auto b = t->gameObject()->GetComponent<engine::SpriteRenderer>()->bounds();
            s.left = std::min(s.left, b.min().x);
            s.right = std::max(s.right, b.max().x);
        }
        return s;
    }
    // The drawn beam reaches from the first stem to the last, overhanging each by little.
    static void ExpectBeamMeetsStems(BeamObject* beam, NoteEventObject* first, NoteEventObject* last) {
        // The two end pieces count as part of the beam, since they are what covers the outer
        // stems.
        const Span b = Drawn({beam->LeftTransform.get(), beam->BodyTransform.get(), beam->RightTransform.get()});
        const Span s1 = Drawn({first->TailTransform.get()}), s2 = Drawn({last->TailTransform.get()});
        // A quarter of the note's scale: at a scale of 16 the beam may stick out by less than 4
        // units on either side, and may not fall short at all.
        const float slack = 0.25f * first->transform()->lossyScale().x;
        EXPECT_LE(b.left, s1.left);
        EXPECT_GT(b.left, s1.left - slack);
        EXPECT_GE(b.right, s2.right);
        EXPECT_LT(b.right, s2.right + slack);
    }
};

// The figure scale of the sheet's figures; a level-1 beam lies 3 of it from its note.
constexpr float kLevel1 = 3 * 16;

// ---- beams ----

struct BeamCase {
    const char* name;
    std::vector<std::string> notes;  // the inside of one 4/4 measure (divisions 4)
    int beams;                       // drawn beam objects
    int hooks;                       // of them, hooks (width 1.5 x figure scale)
};

// An eighth note in octave 5 for measures with 4 divisions. The stem direction is written out, so
// the beam's side does not depend on the pitch.
std::string E(const std::string& step, const std::string& beams, const std::string& stem = "up") {
    return NoteXml(step, 5, 2, "eighth", "<stem>" + stem + "</stem>" + beams);
}

TEST_F(SheetBeamsTiesTest, BeamGroupsOfCommonRhythms) {
    const std::string q = NoteXml("C", 5, 4, "quarter");
    // The notes of a case add up to 16 divisions, a full 4/4 measure: four eighths and two
    // quarters give 4 * 2 + 2 * 4. In the dotted case the level 1 beam joins both notes and the
    // sixteenth adds a hook at level 2, hence two objects. A group that is never ended draws
    // nothing, not even the hook inside it.
    const std::vector<BeamCase> cases = {
        {"four eighths", {E("C", BeamXml(1, "begin")), E("D", BeamXml(1, "continue")), E("E", BeamXml(1, "continue")),
                          E("F", BeamXml(1, "end")), q, q},
         1, 0},
        {"two pairs", {E("C", BeamXml(1, "begin")), E("D", BeamXml(1, "end")), E("E", BeamXml(1, "begin")),
                       E("F", BeamXml(1, "end")), q, q},
         2, 0},
        {"dotted eighth and sixteenth",
         {NoteXml("C", 5, 3, "eighth", "<dot/><stem>up</stem>" + BeamXml(1, "begin")),
          NoteXml("D", 5, 1, "16th", "<stem>up</stem>" + BeamXml(1, "end") + BeamXml(2, "backward hook")), q, q, q},
         2, 1},
        {"begun but not ended", {E("C", BeamXml(1, "begin")), E("D", BeamXml(1, "continue")),
                                 E("E", BeamXml(1, "continue") + BeamXml(2, "forward hook")), E("F", ""), q, q},
         0, 0},
        {"end without begin", {E("C", ""), E("D", BeamXml(1, "end")), q, q, q}, 0, 0},
        {"beam number 5 is ignored", {E("C", BeamXml(5, "begin")), E("D", BeamXml(5, "end")), q, q, q}, 0, 0},
        {"unknown type is ignored", {E("C", BeamXml(1, "sideways")), E("D", ""), q, q, q}, 0, 0},
        {"rest inside a group", {E("C", BeamXml(1, "begin")), RestXml(2, "eighth"), E("E", BeamXml(1, "end")), q, q},
         1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string m = FirstAttributes(4);
        for (const auto& n : c.notes) m += n;
        test::SheetView v(900);
        v.view->LoadScore(test::MakeScore({m}));
        auto beams = Beams(v);
        ASSERT_EQ(static_cast<int>(beams.size()), c.beams);
        const float scale = v.view->GeneralConfig.Scale;
        // Hooks are told apart by their fixed width, while a beam between two notes takes its
        // width from their distance.
        const int hooks = static_cast<int>(std::count_if(beams.begin(), beams.end(), [&](BeamObject* b) {
            return std::abs(Width(b) - 1.5f * scale) < 1e-3f;
        }));
        EXPECT_EQ(hooks, c.hooks);
    }
}

TEST_F(SheetBeamsTiesTest, FourEighthsShareOneBeamAndLevelStems) {
    const std::string q = NoteXml("C", 5, 4, "quarter");
    std::string m = FirstAttributes(4) + E("C", BeamXml(1, "begin")) + E("G", BeamXml(1, "continue")) +
                    E("E", BeamXml(1, "continue")) + E("D", BeamXml(1, "end")) + q + q;
    test::SheetView v(900);
    v.view->LoadScore(test::MakeScore({m}));
    auto beams = Beams(v);
    ASSERT_EQ(beams.size(), 1u);
    const auto& figs = v.view->Figures()[0];
    const float s = figs[0]->transform()->lossyScale().x;
    const float x1 = figs[0]->transform()->position().x, x4 = figs[3]->transform()->position().x;
    // The width is the distance between the outer notes plus a third of the note scale, which
    // gives the overhang past the stems.
    EXPECT_NEAR(Width(beams[0]), x4 - x1 + 0.33f * s, 1e-3f);
    // Above the notes, 3 note-scale units over the highest (the G), under which the beam hangs.
    auto* g = figs[1]->transform();
    // The beam sits two levels below the note that carries it, here the highest of the group,
    // because its height is measured from that note.
    EXPECT_EQ(beams[0]->transform()->parent()->parent(), g);
    EXPECT_FLOAT_EQ(g->lossyScale().y, 16);
    EXPECT_NEAR(beams[0]->transform()->position().y, g->position().y + kLevel1, 1e-3f);
    // Places the beam's left edge 0.65 of the note scale to the right of the first note, where the
    // up stem stands. With the width above, the right edge comes to x4 + 0.98 * s, just past the
    // last stem.
    EXPECT_NEAR(beams[0]->transform()->position().x, x1 + Width(beams[0]) / 2 + 0.65f * s, 1e-3f);
    ExpectBeamMeetsStems(beams[0], dynamic_cast<NoteEventObject*>(figs[0].get()),
                         dynamic_cast<NoteEventObject*>(figs[3].get()));

    float stemEnd = 0;
    // The four notes differ in pitch, so their stems must differ in length for the tips to meet
    // one level. The flags are switched off because the beam takes their place.
    for (int k = 0; k < 4; ++k) {
        auto* n = dynamic_cast<NoteEventObject*>(figs[static_cast<size_t>(k)].get());
        ASSERT_TRUE(n);
        auto* flag = n->TailTopTransform->gameObject()->GetComponent<engine::SpriteRenderer>();
        EXPECT_FALSE(flag->enabled());
        // The tip is the note's height plus the stem's reach, which grows with the note's scale
        // and the stem's own scale. The first note sets the level the others are held to.
        const float end = n->transform()->localPosition().y +
                          n->transform()->localScale().y * n->TailTransform->localScale().y * 0.665f;
        if (k == 0) stemEnd = end;
        else EXPECT_NEAR(end, stemEnd, 1e-3f) << k;
    }
}

TEST_F(SheetBeamsTiesTest, DownStemBeamTurnsMixedStemsAndLiesBelow) {
    const std::string q = NoteXml("C", 5, 4, "quarter");
    // The second note, A4, lies below the first: the beam hangs from it.
    std::string m = FirstAttributes(4) + E("C", BeamXml(1, "begin"), "down") +
                    NoteXml("A", 4, 2, "eighth", "<stem>up</stem>" + BeamXml(1, "end")) + q + q + q;
    test::SheetView v(900);
    v.view->LoadScore(test::MakeScore({m}));
    auto beams = Beams(v);
    ASSERT_EQ(beams.size(), 1u);
    const auto& figs = v.view->Figures()[0];
    // Its XML asks for an up stem, but the group follows its first note, so a negative stem scale
    // is expected.
    auto* second = dynamic_cast<NoteEventObject*>(figs[1].get());
    EXPECT_LT(second->TailTransform->localScale().y, 0);  // turned down like the first
    // Level 1 lies 3 note-scale units below the lowest note: 48, not more.
    auto* low = figs[1]->transform();
    EXPECT_NEAR(beams[0]->transform()->position().y, low->position().y - kLevel1, 1e-3f);
    ExpectBeamMeetsStems(beams[0], dynamic_cast<NoteEventObject*>(figs[0].get()), second);
}

// ---- tuplets ----

std::string Triplet(const std::string& step, const std::string& tuplet) {
    // One eighth of a triplet at 6 divisions: a plain eighth lasts 3, and three in the time of two
    // makes it 2. The notations element is left out when there is no mark, as for the second and
    // third notes.
    return NoteXml(step, 5, 2, "eighth",
                   "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                   "</time-modification><stem>up</stem>" +
                       (tuplet.empty() ? std::string() : "<notations>" + tuplet + "</notations>"));
}

// The mark is the XML of the tuplet's start; the two flags say what must be drawn from it.
struct TupletCase {
    const char* name;
    std::string mark;
    bool above;
    bool bracket;
};

TEST_F(SheetBeamsTiesTest, TupletNumbersAndBrackets) {
    // A missing placement means below, upper case is accepted, and a missing bracket attribute
    // means no bracket.
    const std::vector<TupletCase> cases = {
        {"above with bracket", "<tuplet type=\"start\" placement=\"above\" bracket=\"yes\"/>", true, true},
        {"above, upper-case, no bracket", "<tuplet type=\"start\" placement=\"ABOVE\" bracket=\"no\"/>", true, false},
        {"placement missing", "<tuplet type=\"start\" bracket=\"yes\"/>", false, true},
        {"below", "<tuplet type=\"start\" placement=\"below\"/>", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string q = NoteXml("C", 5, 4, "quarter");
        // Adds up to 24 divisions, four quarters of 6. No note carries a stop mark, so the group's
        // end has to follow from its three notes.
        std::string m = FirstAttributes(6) + Triplet("C", c.mark) + Triplet("G", "") + Triplet("E", "") +
                        NoteXml("C", 5, 6, "quarter") + NoteXml("C", 5, 12, "half");
        test::SheetView v(900);
        v.view->LoadScore(test::MakeScore({m}));
        auto tuplets = v.Named("Tuplet");
        ASSERT_EQ(tuplets.size(), 1u);
        const auto& figs = v.view->Figures()[0];
        const float a = figs[0]->transform()->localScale().x, b = figs[0]->transform()->localScale().y;
        // An upper number clears the highest note, a lower one the lowest, so the reference figure
        // changes with the side.
        const float extreme = figs[c.above ? 1 : 0]->transform()->localPosition().y;  // G5 highest, C5 lowest
        // Five note-scale units beyond that note, away from the group.
        EXPECT_NEAR(tuplets[0]->localPosition().y, extreme + (c.above ? 5 : -5) * b, 1e-3f);
        float x = (figs[0]->transform()->localPosition().x + figs[2]->transform()->localPosition().x) / 2;
        // A number without a bracket moves towards the stems' side by the same 0.65 that places a
        // beam; with a bracket it stays centred between the outer notes.
        if (!c.bracket) x += 0.65f * a;
        EXPECT_NEAR(tuplets[0]->localPosition().x, x, 1e-3f);
        int brackets = 0;
        // The children are picked by name, because the bracket halves share their parent with
        // other parts. A mark below the notes uses the same sprite turned over, hence the negative
        // y scale.
        for (int k = 0; k < tuplets[0]->childCount(); ++k) {
            auto* child = tuplets[0]->GetChild(k);
            if (child->gameObject()->name() != "Bracket") continue;
            ++brackets;
            EXPECT_FLOAT_EQ(child->localScale().y, c.above ? 1 : -1);
        }
        EXPECT_EQ(brackets, c.bracket ? 2 : 0);
        if (c.bracket) {
            // The halves leave a gap around the number in the middle.
            std::vector<float> xs;
            // Relies on the left half being created before the right one; the order of the
            // children decides which is xs[0].
            for (int k = 0; k < tuplets[0]->childCount(); ++k)
                if (tuplets[0]->GetChild(k)->gameObject()->name() == "Bracket")
                    xs.push_back(tuplets[0]->GetChild(k)->localPosition().x);
            EXPECT_LT(xs[0], 0);
            EXPECT_GT(xs[1], 0);
        }
    }
}

// ---- ties ----

std::string Tied(const std::string& step, int octave, int duration, const std::string& type,
                 const std::vector<std::string>& ties, int alter = 0) {
    // Writes one tie element per entry, so {"stop", "start"} makes a note that ends one tie and
    // begins the next.
    std::string extra;
    for (const auto& t : ties) extra += "<tie type=\"" + t + "\"/>";
    return NoteXml(step, octave, duration, type, extra, alter);
}

// The tests below read the ties by index and so depend on the order in which they are found in the
// view.
std::vector<engine::Transform*> Ties(const test::SheetView& v) { return v.Named("Tie"); }

TEST_F(SheetBeamsTiesTest, TieOnOneLineSitsBelowBothNotes) {
    auto score = test::MakeScore({FirstAttributes() + NoteXml("C", 5, 2, "half") + Tied("G", 4, 2, "half", {"start"}),
                                  Tied("G", 4, 1, "quarter", {"stop"}) + NoteXml("C", 5, 3, "half", "<dot/>")});
    test::SheetView v(900);
    v.view->LoadScore(score);
    auto ties = Ties(v);
    ASSERT_EQ(ties.size(), 1u);
    auto* f1 = v.view->Figures()[0][1]->transform();
    auto* f2 = v.view->Figures()[1][0]->transform();
    // Both measures stand on one line, so the tie spans exactly the distance between the two notes
    // and is centred halfway between them.
    const float d = f2->localPosition().x - f1->localPosition().x;
    const float spot = v.view->VerticalConfig.NoteSpotHeight;
    EXPECT_NEAR(ties[0]->localScale().x, d, 1e-3f);
    EXPECT_NEAR(ties[0]->localScale().y, 8 * v.view->GeneralConfig.Scale, 1e-3f);
    EXPECT_NEAR(ties[0]->localPosition().x, f1->localPosition().x + d / 2, 1e-3f);
    // Three note spots lower than the notes, on the side away from the up stems.
    EXPECT_NEAR(ties[0]->localPosition().y, f1->localPosition().y - 3 * spot, 1e-3f);
}

TEST_F(SheetBeamsTiesTest, TieAcrossALineBreakIsDrawnInTwoParts) {
    const std::string w = NoteXml("C", 5, 4, "whole");
    auto score = test::MakeScore({FirstAttributes() + w, Tied("G", 4, 4, "whole", {"start"}, 0) + "",
                                  Tied("G", 4, 4, "whole", {"stop"})});
    // Two measures to a line put the third measure, with the end of the tie, on the second line.
    test::SheetView v(900, 2);
    v.view->LoadScore(score);
    auto ties = Ties(v);
    ASSERT_EQ(ties.size(), 2u);
    auto* f1 = v.view->Figures()[1][0]->transform();
    auto* f2 = v.view->Figures()[2][0]->transform();
    // The line is 900 wide and centred on 0, so it ends at 450 and -450. The first part runs from
    // its note to the right end, the second from the left end to its note: a note at -400 would
    // give a second part 50 wide, centred on -425.
    const float d1 = 450 - f1->localPosition().x, d2 = f2->localPosition().x + 450;
    EXPECT_NEAR(ties[0]->localScale().x, d1, 1e-3f);
    EXPECT_NEAR(ties[0]->localPosition().x, f1->localPosition().x + d1 / 2, 1e-3f);
    EXPECT_NEAR(ties[1]->localScale().x, d2, 1e-3f);
    EXPECT_NEAR(ties[1]->localPosition().x, f2->localPosition().x - d2 / 2, 1e-3f);
    // Shows that the first part belongs to the upper line, since y falls from line to line.
    EXPECT_GT(ties[0]->localPosition().y, ties[1]->localPosition().y);
}

TEST_F(SheetBeamsTiesTest, TieMatchingByPitchOldestFirst) {
    // G start, G# stop (no match), G start, G stop (closes the first G), G stop+start, G stop.
    auto score = test::MakeScore(
        {FirstAttributes() + Tied("G", 4, 1, "quarter", {"start"}) + Tied("G", 4, 1, "quarter", {"stop"}, 1) +
             Tied("G", 4, 1, "quarter", {"start"}) + Tied("G", 4, 1, "quarter", {"stop"}),
         Tied("G", 4, 2, "half", {"stop", "start"}) + Tied("G", 4, 2, "half", {"stop"})});
    test::SheetView v(900);
    v.view->LoadScore(score);
    auto ties = Ties(v);
    ASSERT_EQ(ties.size(), 3u);
    const auto& m1 = v.view->Figures()[0];
    const auto& m2 = v.view->Figures()[1];
    // A tie is placed by its centre and its x scale is its width, so half the width either way
    // gives its ends.
    auto from = [](engine::Transform* t) { return t->localPosition().x - t->localScale().x / 2; };
    auto to = [](engine::Transform* t) { return t->localPosition().x + t->localScale().x / 2; };
    // Of the two open Gs the first stop closes the older, so this tie runs from figure 0 to figure
    // 3. The G at figure 2 stays open across the bar line, and the first note of the next measure
    // closes it and opens the third tie. The G sharp stop finds no partner and draws nothing.
    EXPECT_NEAR(from(ties[0]), m1[0]->transform()->localPosition().x, 1e-3f);
    EXPECT_NEAR(to(ties[0]), m1[3]->transform()->localPosition().x, 1e-3f);
    EXPECT_NEAR(from(ties[1]), m1[2]->transform()->localPosition().x, 1e-3f);
    EXPECT_NEAR(to(ties[1]), m2[0]->transform()->localPosition().x, 1e-3f);
    EXPECT_NEAR(from(ties[2]), m2[0]->transform()->localPosition().x, 1e-3f);
    EXPECT_NEAR(to(ties[2]), m2[1]->transform()->localPosition().x, 1e-3f);
}

TEST_F(SheetBeamsTiesTest, DownStemTieLiesAboveMirrored) {
    auto score = test::MakeScore({FirstAttributes() + NoteXml("B", 5, 2, "half", "<tie type=\"start\"/><stem>down</stem>") +
                                  NoteXml("B", 5, 2, "half", "<tie type=\"stop\"/><stem>down</stem>")});
    test::SheetView v(900);
    v.view->LoadScore(score);
    auto ties = Ties(v);
    ASSERT_EQ(ties.size(), 1u);
    const float y = v.view->Figures()[0][0]->transform()->localPosition().y;
    // The mirror image of the up stem case: the same distance but above the notes, with the sprite
    // turned over by a negative y scale.
    EXPECT_NEAR(ties[0]->localPosition().y, y + 3 * v.view->VerticalConfig.NoteSpotHeight, 1e-3f);
    EXPECT_LT(ties[0]->localScale().y, 0);
}

// ---- chord symbols ----

std::string HarmonyXml(const std::string& root, const std::string& kind) {
    return "<harmony><root><root-step>" + root + "</root-step></root><kind>" + kind + "</kind></harmony>";
}

// Chord texts carry no mark of their own and are recognised by their scale. Giving another text of
// the sheet the same scale would mix it in here.
std::vector<test::SheetView::Text> Chords(const test::SheetView& v) {
    std::vector<test::SheetView::Text> out;
    for (const auto& t : v.Texts())
        if (std::abs(t.scale - v.view->SheetConfig.ChordsTextScale) < 1e-6f) out.push_back(t);
    return out;
}

TEST_F(SheetBeamsTiesTest, ChordSymbolsStandOverTheirNotes) {
    const std::string q = NoteXml("C", 5, 1, "quarter");
    const std::string C = HarmonyXml("C", "major"), G7 = HarmonyXml("G", "dominant");
    struct Case {
        const char* name;
        std::string measure;
        // Expected x of each chord, from the content start s, the figures' xs and the end x e.
        std::function<std::vector<float>(float s, const std::vector<float>& xs, float e)> expected;
    };
    const std::vector<Case> cases = {
        {"C, note, G7, note, note", C + q + G7 + q + NoteXml("C", 5, 2, "half"),
         [](float, const std::vector<float>& xs, float) { return std::vector<float>{xs[0], xs[1]}; }},
        {"two before the first note", C + G7 + NoteXml("C", 5, 4, "whole"),
         [](float s, const std::vector<float>& xs, float) { return std::vector<float>{s + (xs[0] - s) / 2, xs[0]}; }},
        // After the last note: halfway from the last chord position (here the content start) to the end.
        {"one after the last note", NoteXml("C", 5, 4, "whole") + C,
         [](float s, const std::vector<float>&, float e) { return std::vector<float>{s + (e - s) / 2}; }},
        {"one over a note, one after the last", C + NoteXml("C", 5, 2, "half") + NoteXml("C", 5, 2, "half") + G7,
         [](float, const std::vector<float>& xs, float e) { return std::vector<float>{xs[0], xs[0] + (e - xs[0]) / 2}; }},
        {"no notes", C + G7 + HarmonyXml("F", "major"),
         [](float s, const std::vector<float>&, float e) {
             // Without notes the chords divide the content evenly: three chords make four gaps, so
             // they stand at one, two and three quarters of the width.
             const float step = (e - s) / 4;
             return std::vector<float>{s + step, s + 2 * step, s + 3 * step};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second measure of a 900-wide line of three: no clef or signature before its content.
        test::SheetView v(900);
        v.view->LoadScore(test::MakeScore({FirstAttributes() + NoteXml("C", 5, 4, "whole"), c.measure}));
        std::vector<float> xs;
        for (const auto& f : v.view->Figures()[1]) xs.push_back(f->transform()->localPosition().x);
        // A line of 900 holds three measures of 300, so the second one runs from -150 to 150. The
        // paddings take off what is not content.
        const float s0 = -150 + v.view->SheetConfig.MeasureStartPadding;
        const float e = 150 - v.view->SheetConfig.MeasureEndPadding;
        auto chords = Chords(v);
        const auto want = c.expected(s0, xs, e);

        // Compared before the loop, since a missing chord would otherwise make it read past the
        // end.
        ASSERT_EQ(chords.size(), want.size());
        for (size_t k = 0; k < want.size(); ++k) {
            EXPECT_NEAR(chords[k].position.x, want[k], 1e-2f) << k;
            EXPECT_LT(chords[k].position.x, 150);  // inside its measure
        }
        // The measure number hangs from the same line, so the difference in height tests the chord
        // offset without knowing where the line itself stands.
        auto* number = v.FindText("2", v.view->SheetConfig.MeasureTextScale);
        ASSERT_TRUE(number);
        EXPECT_NEAR(chords[0].position.y - number->position.y,
                    v.view->SheetConfig.ChordsTextYOffset - v.view->SheetConfig.MeasureTextYOffset, 1e-3f);
    }
    // Behind the clef and the time signature the content starts late; a chord after the last
    // note still ends before the measure's bar line, not over the next measure.
    {
        test::SheetView v(900);
        v.view->LoadScore(test::MakeScore({FirstAttributes() + C + NoteXml("C", 5, 2, "half") +
                                               NoteXml("C", 5, 2, "half") + G7,
                                           NoteXml("C", 5, 4, "whole")}));
        auto chords = Chords(v);
        ASSERT_EQ(chords.size(), 2u);
        EXPECT_GT(chords[1].position.x, chords[0].position.x);
        // The first measure ends at -150, so its content ends one end padding before that.
        EXPECT_LT(chords[1].position.x, -150 - v.view->SheetConfig.MeasureEndPadding);
    }
    // The texts are the chord names.
    test::SheetView v(900);
    // The second chord stands before a dotted half, so the measure is full: 1 + 3 quarters.
    v.view->LoadScore(test::MakeScore({FirstAttributes() + C + q + G7 + NoteXml("C", 5, 3, "half", "<dot/>")}));
    auto chords = Chords(v);
    ASSERT_EQ(chords.size(), 2u);
    EXPECT_EQ(chords[0].text, "C");
    // The kind "dominant" becomes a 7 after the root, while "major" adds nothing.
    EXPECT_EQ(chords[1].text, "G7");
}

}  // namespace
}  // namespace tovrik
