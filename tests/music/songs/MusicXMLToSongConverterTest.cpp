/*
 * Feeds small MusicXML scores through the parser and SongReader and checks the notes that come
 * out: start and length in seconds, pitch index, tempo, and the text of refusals. Parse builds the
 * score, Convert turns it into a Song, and ExpectNotes or Indices compares the result. A length is
 * normally the written one minus a gap of 0.375 quarter notes at the current tempo, 0.1875 s at
 * 120 and 0.375 s at 60. Start times add up the written lengths, so the gap does not move the next
 * note.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "music/musicxml/MusicXmlParser.h"
#include "music/songs/MusicXMLToSongConverter.h"
#include "music/songs/SongReader.h"
#include "tests/music/musicxml/MusicXmlTestSupport.h"

namespace tovrik {
namespace {
using music_test::FirstAttributes;
using music_test::Measure;
using music_test::Metronome;
using music_test::NoteXml;
using music_test::PartWise;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Absolute tolerance in seconds, meant for times of a few seconds. Far larger times need a share
// of the value on top, as in OutlandishNumbersConvertSafely.
constexpr float Eps = 1e-4f;

class ConversionTest : public music_test::ResourcesTest {
protected:
    // The cast gives null for a score that is not part-wise. Callers dereference the result at
    // once, so the XML has to hold a part-wise score.
    std::shared_ptr<MusicXml::ScorePartWise> Parse(const std::string& xml) {
        return std::dynamic_pointer_cast<MusicXml::ScorePartWise>(MusicXml::MusicXmlParser::GetScore(xml));
    }
    Song Convert(const std::string& xml) { return SongReader::LoadSong(*Parse(xml)); }

    // Seconds, and semitones above C4 when the clef has no octave change: C5 is 12, F sharp 5 is
    // 18, G5 is 19.
    struct Expected {
        float time, length;
        int fluteIndex;
    };
    // The ASSERT on the count keeps the loop inside both lists, but it leaves just this function
    // and the calling test runs on. indexInSong has to match the position in the list, with no
    // holes for rests or dropped notes.
    static void ExpectNotes(const Song& song, const std::vector<Expected>& expected) {
        ASSERT_EQ(song.notes.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("note " + std::to_string(i));
            EXPECT_NEAR(song.notes[i].time, expected[i].time, Eps);
            EXPECT_NEAR(song.notes[i].length, expected[i].length, Eps);
            EXPECT_EQ(song.notes[i].fluteIndex, expected[i].fluteIndex);
            EXPECT_EQ(song.notes[i].indexInSong, static_cast<int>(i));
        }
    }
    static std::vector<int> Indices(const Song& song) {
        std::vector<int> out;
        for (const SongNote& n : song.notes) out.push_back(n.fluteIndex);
        return out;
    }
};

TEST_F(ConversionTest, TimesAndLengthsAtQuarter120) {
    Song song = Convert(PartWise(Measure(1, FirstAttributes() + Metronome("quarter", 120) + NoteXml("C", 5, "quarter") +
                                                NoteXml("D", 5, "half", "<dot/>")) +
                                 Measure(2, NoteXml("E", 5, "eighth") + "<note><rest/><type>eighth</type></note>" +
                                                NoteXml("F", 5, "quarter", "<dot/><dot/>") +
                                                NoteXml("G", 5, "half"))));
    EXPECT_FLOAT_EQ(song.bpm, 120);
    EXPECT_NEAR(song.minDurationWithTail, 0.2f, Eps);
    EXPECT_FLOAT_EQ(song.ticksPerQuarterNote, 1);
    // gap 0.1875 s; a double-dotted quarter is 0.875 s.
    ExpectNotes(song, {{0, 0.3125f, 12}, {0.5f, 1.3125f, 14}, {2.0f, 0.0625f, 16}, {2.5f, 0.6875f, 17},
                       {3.375f, 0.8125f, 19}});
    EXPECT_EQ(song.notes[0].alter, 0);
}

// The tied Cs last 1.0 s together and lose the gap once, not once for each part: 1.0 - 0.1875 =
// 0.8125 s.
TEST_F(ConversionTest, TiesMergeAcrossBarlinesAndShortenAtTheTempoOfTheirEnd) {
    Song song = SongReader::LoadSong(*Parse(music_test::ReadFixture("musicxml/tied.xml")));
    // C+c tied (steps match ignoring case); D's tie is cut by E; F# tied over the tempo
    // change: 1 s at 120 plus 2 s at 60, shortened by the gap at 60 (0.375 s); the A's
    // tie never ends and gives no note.
    ExpectNotes(song, {{0, 0.8125f, 12}, {1.0f, 0.3125f, 14}, {1.5f, 0.3125f, 16}, {3.0f, 2.625f, 18},
                       {6.0f, 0.625f, 19}});
    // The index 18 already contains the sharp, F being 17; alter keeps it apart as well.
    EXPECT_EQ(song.notes[3].alter, 1);
    EXPECT_FLOAT_EQ(song.bpm, 120);  // the first tempo stays the song's
}

// With 6 divisions one tick at 120 is 0.5 / 6 = 0.083 s. The triplet eighth lasts 0.25 * 2 / 3 =
// 0.167 s and the 16th 0.125 s, both shorter than the gap of 0.1875 s, so subtracting it would
// give a negative length. Start times still follow the written lengths.
TEST_F(ConversionTest, ShortNotesFallBackToOneDivisionTick) {
    const std::string triplet = "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>";
    Song song = Convert(PartWise(Measure(1, FirstAttributes(6) + Metronome("quarter", 120) +
                                                NoteXml("C", 5, "eighth", triplet) + NoteXml("D", 5, "16th"))));
    ExpectNotes(song, {{0, 0.5f / 6, 12}, {1.0f / 6, 0.5f / 6, 14}});
}

// The name passed to PartWise selects a special case: the quarter loses the gap twice, 0.5 - 2 *
// 0.1875 = 0.125 s, the half note once, 1.0 - 0.1875 = 0.8125 s. Start times are not affected.
TEST_F(ConversionTest, IndieZovevaShortensQuarterNotesTwice) {
    Song song = Convert(PartWise(
        Measure(1, FirstAttributes() + Metronome("quarter", 120) + NoteXml("C", 5, "quarter") + NoteXml("C", 5, "half")),
        "Indie Zoveva"));
    ExpectNotes(song, {{0, 0.125f, 12}, {0.5f, 0.8125f, 12}});
}

// The bpm of a song counts quarter notes: 60 half notes a minute are 60 * 2 = 120 quarters, 120
// eighths are 120 / 2 = 60.
TEST_F(ConversionTest, BeatUnitScalesTheTempo) {
    struct Case {
        const char* unit;
        int perMinute;
        float bpm;
    };
    for (Case c : {Case{"half", 60, 120}, Case{"eighth", 120, 60}, Case{"quarter", 90, 90}}) {
        Song song = Convert(PartWise(Measure(1, FirstAttributes() + Metronome(c.unit, c.perMinute) + NoteXml("C", 5, "whole"))));
        EXPECT_FLOAT_EQ(song.bpm, c.bpm) << c.unit;
    }
}

// A backward repeat acts at the end of its measure even when its barline stands before the notes,
// so measure 4 sounds before the jump. It is taken once: measures 1 to 4 play twice, eight whole
// notes of 2 s, and G starts at 16 s.
TEST_F(ConversionTest, RepeatsAndVoltas) {
    auto whole = [](const char* step) { return NoteXml(step, 5, "whole"); };
    const std::string forward = "<barline><repeat direction=\"forward\"/></barline>";
    // The capital letter has to be read like the lower-case direction in the other tests.
    const std::string backward = "<barline><repeat direction=\"Backward\"/></barline>";
    const std::string ending1 = "<barline><ending number=\"1\" type=\"start\"/></barline>";
    const std::string ending2 = "<barline><ending number=\"2\" type=\"start\"/></barline>";
    const std::string m1 = FirstAttributes() + Metronome("quarter", 120);

    Song plain = Convert(PartWise(Measure(1, m1 + forward + whole("C")) + Measure(2, whole("D")) + Measure(3, whole("E")) +
                                  Measure(4, backward + whole("F")) + Measure(5, whole("G"))));
    EXPECT_THAT(Indices(plain), ElementsAre(12, 14, 16, 17, 12, 14, 16, 17, 19));
    EXPECT_NEAR(plain.notes.back().time, 16.0f, Eps);

    // The second pass leaves out measure 4, the first ending, and goes from measure 3 straight to
    // the second ending. Seven whole notes come before G, hence 14 s.
    Song voltas = Convert(PartWise(Measure(1, m1 + forward + whole("C")) + Measure(2, whole("D")) +
                                   Measure(3, whole("E")) + Measure(4, ending1 + backward + whole("F")) +
                                   Measure(5, ending2 + whole("G"))));
    EXPECT_THAT(Indices(voltas), ElementsAre(12, 14, 16, 17, 12, 14, 16, 19));
    EXPECT_NEAR(voltas.notes.back().time, 14.0f, Eps);

    // Without a forward repeat the jump goes back to the first measure.
    Song fromStart = Convert(PartWise(Measure(1, m1 + whole("C")) + Measure(2, backward + whole("D")) + Measure(3, whole("E"))));
    EXPECT_THAT(Indices(fromStart), ElementsAre(12, 14, 12, 14, 16));
}

// The jump to measure 2 has to bring back 120, although measure 3 has switched to 60. The second D
// then lasts 2 s and E starts at 8 + 2 = 10 s; with 60 carried back it would start at 12 s.
TEST_F(ConversionTest, JumpsReplayTheTempoInForceAtTheTarget) {
    const std::string forward = "<barline><repeat direction=\"forward\"/></barline>";
    const std::string backward = "<barline><repeat direction=\"backward\"/></barline>";
    Song song = Convert(PartWise(Measure(1, FirstAttributes() + Metronome("quarter", 120) + NoteXml("C", 5, "whole")) +
                                 Measure(2, forward + NoteXml("D", 5, "whole")) +
                                 Measure(3, Metronome("quarter", 60) + backward + NoteXml("E", 5, "whole"))));
    ExpectNotes(song, {{0, 1.8125f, 12}, {2, 1.8125f, 14}, {4, 3.625f, 16}, {8, 1.8125f, 14}, {10, 3.625f, 16}});
}

// The multiple rest counts from the measure it stands in, so measures 2 to 4 pass in silence and F
// starts at 2 + 3 * 2 = 8 s.
TEST_F(ConversionTest, MultipleRestsAndEmptiedMeasuresPassAsWholeMeasures) {
    const std::string style = "<attributes><measure-style><multiple-rest>3</multiple-rest></measure-style></attributes>";
    Song song = Convert(PartWise(Measure(1, FirstAttributes() + Metronome("quarter", 120) + NoteXml("C", 5, "whole")) +
                                 Measure(2, style + "<note><rest/><type>whole</type></note>") +
                                 Measure(3, NoteXml("D", 5, "whole")) +  // covered by the rest: not played
                                 Measure(4, NoteXml("E", 5, "whole")) + Measure(5, NoteXml("F", 5, "whole"))));
    ExpectNotes(song, {{0, 1.8125f, 12}, {8, 1.8125f, 17}});

    // The sheet music empties collapsed measures of the shared score in place.
    auto score = Parse(PartWise(Measure(1, FirstAttributes(1, 0, "3/4") + Metronome("quarter", 60) +
                                               NoteXml("C", 5, "half", "<dot/>")) +
                                Measure(2, NoteXml("D", 5, "half", "<dot/>")) + Measure(3, NoteXml("E", 5, "quarter"))));
    // With no note left to add up, the length of the measure has to come from the time signature:
    // 3 beats at 60 are 3 s, so E starts at 3 + 3 = 6 s.
    score->Parts[0].Measures[1].MeasureElements.clear();
    Song edited = SongReader::LoadSong(*score);
    ExpectNotes(edited, {{0, 2.625f, 12}, {6, 0.625f, 16}});
}

// Inputs found by fuzzing the reader and the conversion: each converts without undefined
// behaviour (the sanitizers of the debug build watch) and gives the times below.
TEST_F(ConversionTest, OutlandishNumbersConvertSafely) {
    struct Case {
        const char* name;
        std::string measures;
        std::vector<float> times;
    };
    // The empty bar lasts 1e9 quarters of 0.5 s, which puts the note at 5e8 s. Neighbouring floats
    // are 32 s apart there, so the check below allows a millionth of the value, about 500 s.
    const Case cases[] = {
        {"a billion beats to an empty bar",
         Measure(1, FirstAttributes(1, 0, "1000000000/4") + Metronome("quarter", 120)) +
             Measure(2, NoteXml("C", 5, "whole")),
         {5e8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Song song = Convert(PartWise(c.measures));
        ASSERT_EQ(song.notes.size(), c.times.size());
        for (size_t i = 0; i < c.times.size(); ++i)
            EXPECT_NEAR(song.notes[i].time, c.times[i], std::abs(c.times[i]) * 1e-6f + Eps);
    }
}

// Without an octave change C5 is 12 and C4 is 0. A change of 1 and one of -1 both bring C5 down to
// 0.
TEST_F(ConversionTest, OctaveFollowsTheFirstClef) {
    auto first = [](int octave, int change) {
        return PartWise(Measure(1, FirstAttributes(1, change) + Metronome("quarter", 120) + NoteXml("C", octave, "whole")));
    };
    EXPECT_EQ(Convert(first(5, 0)).notes[0].fluteIndex, 12);
    EXPECT_EQ(Convert(first(5, 1)).notes[0].fluteIndex, 0);
    EXPECT_EQ(Convert(first(5, -1)).notes[0].fluteIndex, 0);
    EXPECT_EQ(Convert(first(4, 0)).notes[0].fluteIndex, 0);
}

// The song is a single line of notes: the chord tone E begins when C ends, at 0.5 s, not together
// with it. The grace note takes its written eighth, 0.25 s, and sounds for 0.0625 s.
TEST_F(ConversionTest, ChordTonesAndGraceNotesFollowEachOther) {
    Song song = Convert(PartWise(Measure(1, FirstAttributes() + Metronome("quarter", 120) + NoteXml("C", 5, "quarter") +
                                                NoteXml("E", 5, "quarter", "<chord/>") +
                                                "<note><grace/><pitch><step>G</step><octave>5</octave></pitch><type>eighth</type></note>")));
    ExpectNotes(song, {{0, 0.3125f, 12}, {0.5f, 0.3125f, 16}, {1.0f, 0.0625f, 19}});
}

// The tempo of the first metronome mark; without one, of the first <sound tempo>; without
// either, 120. Notes before the first mark play at its tempo.
TEST_F(ConversionTest, TempoOfScoresWithAndWithoutMetronomeMarks) {
    auto whole = [](const char* step) { return NoteXml(step, 5, "whole"); };
    auto sound = [](int tempo) { return "<sound tempo=\"" + std::to_string(tempo) + "\"/>"; };
    auto soundDirection = [&](int tempo) { return "<direction>" + sound(tempo) + "</direction>"; };
    const std::string first = FirstAttributes();
    const std::string forward = "<barline><repeat direction=\"forward\"/></barline>";
    const std::string backward = "<barline><repeat direction=\"backward\"/></barline>";
    struct Case {
        const char* name;
        std::string measures;
        float bpm;
        std::vector<float> times;  // of the whole notes
    };
    // A whole note lasts 4 s at 60, 2 s at 120 and 1 s at 240. With two marks, half = 120 means
    // 240 quarters, so D lasts 1 s and E starts at 3 s. In the last case E lasts 2 s at 120, the
    // repeat returns at 8 + 2 = 10 s to the opening 60, and C and D take 4 s each up to 18.
    const Case cases[] = {
        {"no mark", Measure(1, first + whole("C")) + Measure(2, whole("D")), 120, {0, 2}},
        {"sound tempo only", Measure(1, first + soundDirection(60) + whole("C")) + Measure(2, whole("D")), 60, {0, 4}},
        {"sound tempo of the measure itself, first found in measure 2",
         Measure(1, first + whole("C")) + Measure(2, sound(240) + whole("D")), 240, {0, 1}},
        {"sound tempos change the tempo", Measure(1, first + soundDirection(60) + whole("C")) +
                                              Measure(2, soundDirection(120) + whole("D")) + Measure(3, whole("E")),
         60, {0, 4, 6}},
        {"a mark first found in measure 3",
         Measure(1, first + whole("C")) + Measure(2, whole("D")) + Measure(3, Metronome("quarter", 60) + whole("E")),
         60, {0, 4, 8}},
        {"two different marks",
         Measure(1, first + Metronome("quarter", 120) + whole("C")) + Measure(2, Metronome("half", 120) + whole("D")) +
             Measure(3, whole("E")),
         120, {0, 2, 3}},
        {"a metronome mark rules over sound tempos",
         Measure(1, first + soundDirection(50) + whole("C")) + Measure(2, Metronome("quarter", 240) + whole("D")) +
             Measure(3, soundDirection(30) + whole("E")),
         240, {0, 1, 2}},
        {"a repeat back to before the first mark plays at its tempo again",
         Measure(1, first + forward + whole("C")) + Measure(2, Metronome("quarter", 60) + whole("D")) +
             Measure(3, Metronome("quarter", 120) + backward + whole("E")),
         60, {0, 4, 8, 10, 14, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Song song = Convert(PartWise(c.measures));
        EXPECT_FLOAT_EQ(song.bpm, c.bpm);
        EXPECT_NEAR(song.minDurationWithTail, 60 / c.bpm / 2.5f, Eps);
        ASSERT_EQ(song.notes.size(), c.times.size());
        for (size_t i = 0; i < c.times.size(); ++i) EXPECT_NEAR(song.notes[i].time, c.times[i], Eps) << "note " << i;
        // the first note is shortened by the gap at the opening tempo
        EXPECT_NEAR(song.notes[0].length, 4 * 60 / c.bpm * (1 - 0.375f / 4), Eps);
    }
}

// Refusals name the part, the measure and the note, like the reader's.
TEST_F(ConversionTest, RefusedScores) {
    struct Case {
        const char* name;
        std::string xml;
        std::string message;
    };
    // The note number in a message counts the elements of the measure: after the attributes and
    // the metronome mark the first note is 3, while a rest alone in its bar is 1.
    const std::string m1 = FirstAttributes() + Metronome("quarter", 120);
    const std::string fail = " Import failed.";
    // Note types are matched with their case, so "Quarter" is unknown. The range message leaves
    // out the alteration: a C5 raised by 5 is reported as C5.
    const Case cases[] = {
        // a bar rest as many programs write it: a duration, no type
        {"rest without type", PartWise(Measure(1, m1) + Measure(2, "<note><rest measure=\"yes\"/><duration>4</duration></note>")),
         "msg-error-convert-note-type-missing (note 1, part P1, measure 2)" + fail},
        {"unknown type", PartWise(Measure(1, m1 + NoteXml("C", 5, "Quarter"))),
         "msg-error-convert-note-type-unknown (note 3, part P1, measure 1, type Quarter)" + fail},
        {"unknown beat unit", PartWise(Measure(1, FirstAttributes() + Metronome("crotchet", 120))),
         "msg-error-convert-beat-unit-unknown (part P1, measure 1, unit crotchet)" + fail},
        // the first mark is looked for before the first note plays
        {"beat unit missing in a later bar", PartWise(Measure(1, FirstAttributes() + NoteXml("C", 5, "whole")) +
                                                      Measure(2, "<direction><direction-type><metronome><per-minute>60"
                                                                 "</per-minute></metronome></direction-type></direction>")),
         "msg-error-convert-beat-unit-missing (part P1, measure 2)" + fail},
        {"step that is no note name", PartWise(Measure(1, m1 + NoteXml("H", 5, "quarter"))),
         "msg-error-convert-pitch-step-invalid (note 3, part P1, measure 1, step H)" + fail},
        // found by fuzzing: the note index of such an octave overflowed
        {"an octave no instrument has", PartWise(Measure(1, m1 + NoteXml("C", 877554929, "quarter"))),
         "msg-error-convert-pitch-out-of-range (note 3, part P1, measure 1, pitch C877554929)" + fail},
        {"a quintuple sharp", PartWise(Measure(1, m1 + "<note><pitch><step>C</step><alter>5</alter><octave>5</octave>"
                                                       "</pitch><type>quarter</type></note>")),
         "msg-error-convert-pitch-out-of-range (note 3, part P1, measure 1, pitch C5)" + fail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Convert(c.xml);
            ADD_FAILURE() << "converted";
        } catch (const SongConversionException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // The note-type table alone keeps its own message.
    EXPECT_THROW(
        {
            try {
                // The inner handler checks the text and then throws again, because EXPECT_THROW
                // sees just what leaves the block.
                MusicXMLToSongConverter::GetLengthValueFromNoteType("");
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "GetLengthValueFromNoteType called with unknown type \"\"");
                throw;
            }
        },
        std::runtime_error);
}

// A tempo of 0 would give beats of no finite length. The mark is passed over: D starts at 2 s and
// has the same length as C at 120.
TEST_F(ConversionTest, ATempoOfZeroKeepsTheTempoBefore) {
    Song song = Convert(PartWise(Measure(1, FirstAttributes() + Metronome("quarter", 120) + NoteXml("C", 5, "whole")) +
                                 Measure(2, Metronome("quarter", 0) + NoteXml("D", 5, "whole"))));
    ExpectNotes(song, {{0, 1.8125f, 12}, {2, 1.8125f, 14}});
}

// Both songs come from one score object, so the first conversion must not change the score in a
// way that alters the second.
TEST_F(ConversionTest, ConvertingTwiceGivesEqualSongs) {
    auto score = Parse(music_test::ReadFixture("musicxml/tied.xml"));
    Song a = SongReader::LoadSong(*score);
    Song b = SongReader::LoadSong(*score);
    EXPECT_TRUE(SongReader::AreEqualSongs(a, b));
    b.notes[1].time += 0.5f;
    EXPECT_FALSE(SongReader::AreEqualSongs(a, b));
}

}  // namespace
}  // namespace tovrik
