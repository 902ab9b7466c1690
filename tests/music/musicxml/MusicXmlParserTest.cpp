/*
 * Feeds MusicXML text to MusicXmlParser::GetScore and checks either the object tree it returns or
 * the exception it throws. Small documents are put together from nested string helpers such as
 * PartWise and Measure, while larger ones come from fixture files. Accepted input is cast to the
 * expected score layout and then walked field by field; refused input goes through a table whose
 * rows each pair a document with a checker for one exception type and its full message. The last
 * tests look at what lies around a failure: the position the parser keeps in static accessors, and
 * the language of the message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "music/musicxml/MusicXmlParser.h"
#include "tests/music/musicxml/MusicXmlTestSupport.h"

namespace tovrik::MusicXml {
namespace {
using music_test::FirstAttributes;
using music_test::Measure;
using music_test::NoteXml;
using music_test::PartWise;
using music_test::ReadFixture;

// The base class supplies the resources directory, into which MessagesFollowTheLanguage writes a
// translation file.
class MusicXmlParserTest : public music_test::ResourcesTest {
protected:
    // Reads a score that must be part-wise. The cast gives null for another layout, which is
    // recorded as a failure here, but the null is still returned because gtest's ASSERT macros
    // cannot be used in a function that returns a value. A caller that goes on to dereference the
    // result should assert it first if it wants a clean stop.
    std::shared_ptr<ScorePartWise> ReadPartWise(const std::string& xml) {
        auto score = std::dynamic_pointer_cast<ScorePartWise>(MusicXmlParser::GetScore(xml));
        EXPECT_NE(score, nullptr);
        return score;
    }
};

// The expected values mirror musicxml/valid.xml, so the fixture and this test have to change
// together. ASSERT guards the pointers and sizes that later lines depend on, as a null dereference
// or an index past the end could bring down the whole test program; plain values use EXPECT so
// that one mismatch does not hide the others.
TEST_F(MusicXmlParserTest, ReadsEveryFieldOfAValidScore) {
    auto score = ReadPartWise(ReadFixture("musicxml/valid.xml"));
    ASSERT_TRUE(score);
    ASSERT_TRUE(score->Work);
    EXPECT_EQ(score->Work->WorkTitle, "Little Tune");
    EXPECT_EQ(score->MovementTitle, "First");
    ASSERT_TRUE(score->Identification && score->Identification->Creator);
    EXPECT_EQ(score->Identification->Creator->Type, "composer");
    EXPECT_EQ(score->Identification->Creator->Value, "Ann Other");
    EXPECT_EQ(score->Identification->Rights, "free");
    EXPECT_FALSE(score->Identification->Encoding);
    ASSERT_EQ(score->PartList->ScoreParts.size(), 1u);
    EXPECT_EQ(score->PartList->ScoreParts[0].PartName, "Recorder");

    ASSERT_EQ(score->Parts.size(), 1u);
    const PartWisePart& part = score->Parts[0];
    EXPECT_EQ(part.Id, "P1");
    ASSERT_EQ(part.Measures.size(), 2u);

    const MeasurePartWise& m1 = part.Measures[0];
    EXPECT_EQ(m1.Number, 1);
    ASSERT_TRUE(m1.Attributes);
    // Divisions is the number of duration units in a quarter note. With 2 here, the C5 below with
    // Duration 2 lasts 2 / 2 = 1 quarter, which agrees with its type.
    EXPECT_EQ(m1.Attributes->Divisions, 2);
    // Fifths counts sharps upwards and flats downwards from zero, so -1 with mode major is F
    // major, with one flat.
    EXPECT_EQ(m1.Attributes->Key->Fifths, -1);
    EXPECT_EQ(m1.Attributes->Key->Mode, "major");
    EXPECT_EQ(m1.Attributes->Time->Beats, 4);
    EXPECT_EQ(m1.Attributes->Time->Symbol, TimeSymbol::Common);
    EXPECT_EQ(m1.Attributes->Clef->Sign, "G");
    EXPECT_EQ(m1.Attributes->Clef->Line, 2);
    EXPECT_EQ(m1.Attributes->Clef->Number, 1);
    ASSERT_TRUE(m1.Barlines);
    EXPECT_EQ((*m1.Barlines)[0].BarStyle, "heavy-light");
    EXPECT_EQ((*m1.Barlines)[0].Repeat->Direction, "forward");
    // An optional attribute that is absent stays unset and is not filled with a default.
    EXPECT_FALSE((*m1.Barlines)[0].Location);
    EXPECT_FLOAT_EQ(m1.Direction->DirectionType->Metronome->PerMinute, 96.5f);
    EXPECT_EQ(m1.Direction->DirectionType->Metronome->BeatUnit, "quarter");

    // harmony, note, note, backup, empty forward, rest, note
    ASSERT_EQ(m1.MeasureElements.size(), 7u);
    // std::get throws if the variant holds another kind, so each get in this block also checks
    // that the element at that index is of the expected kind and in document order.
    EXPECT_EQ(std::get<Harmony>(m1.MeasureElements[0]).ToString(), "Abm7/E");
    const Note& c5 = std::get<Note>(m1.MeasureElements[1]);
    EXPECT_EQ(c5.Pitch->Step, "C");
    EXPECT_EQ(c5.Pitch->Octave, 5);
    EXPECT_EQ(c5.Duration, 2);
    EXPECT_EQ(c5.Type, "quarter");
    EXPECT_EQ(c5.Voice, 1);
    EXPECT_EQ(c5.Staff, 1);
    EXPECT_EQ(c5.Stem, "down");
    ASSERT_TRUE(c5.Ties);
    EXPECT_EQ((*c5.Ties)[0].Type, "start");
    EXPECT_EQ(c5.Notations->Tied->Type, "start");
    EXPECT_EQ(c5.Notations->Slur->Type, "start");  // a slur without a type makes none
    // A chord tone starts together with the note before it, so it takes no further time in the
    // measure. It is still an element of its own and has its own index.
    const Note& chord = std::get<Note>(m1.MeasureElements[2]);
    EXPECT_TRUE(chord.IsChordTone);
    EXPECT_EQ(chord.Pitch->Alter, 1);
    EXPECT_EQ(chord.NDots, 1);
    EXPECT_EQ(chord.Accidental, "sharp");
    EXPECT_FALSE(chord.Ties);
    // Backup moves the time position back by its duration: 2 units at 2 divisions is one quarter.
    EXPECT_EQ(std::get<Backup>(m1.MeasureElements[3]).Duration, 2);
    // The empty forward keeps its slot as a monostate, so the indices after it do not shift. Code
    // that visits the elements must handle this alternative.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(m1.MeasureElements[4]));
    EXPECT_TRUE(std::get<Note>(m1.MeasureElements[5]).IsRest);
    const Note& triplet = std::get<Note>(m1.MeasureElements[6]);
    // Three notes are played in the time of two: a plain eighth is 1 unit at 2 divisions, and
    // under this ratio it lasts 2/3 of a unit.
    EXPECT_EQ(triplet.TimeModification->ActualNotes, 3);
    EXPECT_EQ(triplet.TimeModification->NormalNotes, 2);
    EXPECT_EQ(triplet.TimeModification->NormalType, "eighth");
    ASSERT_EQ(triplet.Beams->size(), 2u);
    // The vector index starts at 0 but beam numbers start at 1, so the second entry is beam level
    // 2.
    EXPECT_EQ((*triplet.Beams)[1].Number, 2);
    EXPECT_EQ((*triplet.Beams)[1].Type, "forward hook");
    EXPECT_TRUE(triplet.Notations->Tuplet->HasBracket);
    EXPECT_EQ(triplet.Notations->Tuplet->Placement, "above");

    const MeasurePartWise& m2 = part.Measures[1];
    EXPECT_EQ(m2.Attributes->Divisions, 0);
    EXPECT_FALSE(m2.Attributes->Clef);
    EXPECT_EQ(m2.Attributes->Style->MultipleRest, 3);
    EXPECT_EQ((*m2.Barlines)[0].Ending->Number, 1);
    EXPECT_EQ((*m2.Barlines)[0].Ending->Type, "start");
    // Only the first direction is read: its metronome is in the second.
    ASSERT_TRUE(m2.Direction && m2.Direction->DirectionType);
    EXPECT_FALSE(m2.Direction->DirectionType->Metronome);
    EXPECT_TRUE(m2.MeasureElements.empty());
}

// Pins the values that mean "not given" before anything is parsed. Duration, Voice and Staff use
// -1, which keeps an absent value distinct from a real 0.
TEST_F(MusicXmlParserTest, DefaultsOfFreshObjects) {
    Note note;
    EXPECT_EQ(note.Duration, -1);
    EXPECT_EQ(note.Voice, -1);
    EXPECT_EQ(note.Staff, -1);
    EXPECT_EQ(note.Type, "");
    EXPECT_EQ(note.NDots, 0);
    EXPECT_FALSE(note.Pitch);
    EXPECT_EQ(Clef{}.Number, 1);
    ScorePartWise score;
    // A default-constructed score owns a Work object with no title, whereas a parsed score without
    // a work element has a null Work, as RootNameChoosesTheLayout checks. Code must therefore test
    // both the pointer and the title.
    ASSERT_TRUE(score.Work);
    EXPECT_FALSE(score.Work->WorkTitle);
    // The surrogate follows the IsRest flag: no value on a fresh note, a value once the flag is
    // set. It is the presence of the value that carries the meaning, not its text.
    EXPECT_EQ(note.IsRest_Surrogate(), std::nullopt);
    note.IsRest = true;
    EXPECT_EQ(note.IsRest_Surrogate(), "");
}

TEST_F(MusicXmlParserTest, HarmonyTexts) {
    // Builds a chord symbol without going through XML. Degrees is left unset for an empty list, so
    // the cases without degrees cover the absent optional and not an empty vector.
    auto harmony = [](char step, int alter, std::optional<std::string> kind, std::vector<HarmonyDegree> degrees = {}) {
        Harmony h;
        h.Root = HarmonyRoot{{step, alter}};
        h.Kind = std::move(kind);
        if (!degrees.empty()) h.Degrees = std::move(degrees);
        return h;
    };
    EXPECT_EQ(harmony('C', 0, "major").ToString(), "C");
    EXPECT_EQ(harmony('C', 0, "none").ToString(), "Cnone");
    EXPECT_EQ(harmony('G', 0, "suspended-fourth").ToString(), "G(sus4)");
    EXPECT_EQ(harmony('C', 2, "unknown-kind").ToString(), "C#");
    // The text is built from root, kind and degrees in that order: D, then 7 for dominant, then
    // (add9) for the added ninth.
    EXPECT_EQ(harmony('D', 0, "dominant", {{9, 0, "add"}}).ToString(), "D7(add9)");
    // Each added degree gets its own brackets, in list order, and the subtracted fifth leaves no
    // text.
    EXPECT_EQ(harmony('D', 0, "major", {{7, 0, "add"}, {8, 0, "add"}, {5, 0, "subtract"}}).ToString(),
              "D(sus7)(add8)");
}

// The smallest number is picked first and then limited to 2: "1,2" gives 1, "3" gives 3 and is cut
// to 2, and " 3 , 1 " gives 1 whatever the order and the spaces around the numbers.
TEST_F(MusicXmlParserTest, EndingNumbersTakeTheSmallestAndCapAtTwo) {
    const std::pair<const char*, int> cases[] = {{"1,2", 1}, {"2", 2}, {"3", 2}, {" 3 , 1 ", 1}};
    for (auto [list, expected] : cases) {
        auto score = ReadPartWise(PartWise(Measure(1, FirstAttributes() + "<barline><ending number=\"" +
                                                          std::string(list) + "\" type=\"stop\"/></barline>")));
        // The list is streamed into the failure text, since every case fails on this same line.
        EXPECT_EQ((*score->Parts[0].Measures[0].Barlines)[0].Ending->Number, expected) << list;
    }
}

// The counterpart of RefusedScores: a missing clef or divisions is an error in the first measure
// but allowed in a later one, and a missing time signature is allowed even in the first, although
// one that is present must have both beats and beat type.
TEST_F(MusicXmlParserTest, AcceptedGaps) {
    // No time signature at all; a later measure without clef or divisions; a grace-like
    // note with a type but no duration; an unpitched note with nothing else.
    std::string xml = PartWise(
        Measure(1, "<attributes><divisions>1</divisions><clef><sign>G</sign><line>2</line></clef></attributes>"
                   "<note><pitch><step>C</step><octave>5</octave></pitch><type>quarter</type></note>") +
        Measure(2, "<attributes><key><fifths>2</fifths></key></attributes><note><unpitched/></note>"));
    auto score = ReadPartWise(xml);
    const auto& m = score->Parts[0].Measures;
    EXPECT_FALSE(m[0].Attributes->Time);
    // The type alone is enough for a pitched note to be accepted, and the duration keeps its -1.
    // Code that adds up durations must check for that value.
    EXPECT_EQ(std::get<Note>(m[0].MeasureElements[0]).Duration, -1);
    EXPECT_FALSE(m[1].Attributes->Clef);
    // Divisions left out reads as 0, not as the value of the measure before. Dividing a duration
    // by it needs a check first.
    EXPECT_EQ(m[1].Attributes->Divisions, 0);
    EXPECT_EQ(std::get<Note>(m[1].MeasureElements[0]).Duration, -1);
}

TEST_F(MusicXmlParserTest, RootNameChoosesTheLayout) {
    auto timewise = std::dynamic_pointer_cast<ScoreTimeWise>(MusicXmlParser::GetScore(ReadFixture("musicxml/timewise.xml")));
    // The cast gives null for any other layout, so this assertion is what proves the time-wise
    // reading.
    ASSERT_TRUE(timewise);
    ASSERT_EQ(timewise->Measures.size(), 2u);
    // The first measure carries number 0, so Number is not the index plus one.
    EXPECT_EQ(timewise->Measures[0].Number, 0);
    ASSERT_EQ(timewise->Measures[1].Parts.size(), 2u);
    EXPECT_EQ(timewise->Measures[1].Parts[1].Id, "P2");
    EXPECT_EQ(std::get<Note>(timewise->Measures[1].Parts[0].MeasureElements[0]).Pitch->Step, "F");
    EXPECT_FALSE(timewise->Work);  // no "work" element

    // Shows that a root name other than the two standard ones is also read as time-wise. Both tags
    // have to be renamed or the document would not be well-formed. The replacements rely on the
    // first and last occurrences of the 14-character name being the opening and closing tags.
    std::string other = ReadFixture("musicxml/timewise.xml");
    other.replace(other.find("score-timewise"), 14, "anything");
    other.replace(other.rfind("score-timewise"), 14, "anything");
    EXPECT_TRUE(std::dynamic_pointer_cast<ScoreTimeWise>(MusicXmlParser::GetScore(other)));
}

TEST_F(MusicXmlParserTest, DoctypeIsNotReadAndEntitiesAreNotExpanded) {
    auto score = ReadPartWise(ReadFixture("musicxml/external-entity.xml"));
    ASSERT_TRUE(score && score->Work && score->Work->WorkTitle);
    // npos means the text was not found, so the replacement text of the entity must not have
    // reached the title.
    EXPECT_EQ(score->Work->WorkTitle->find("Expanded"), std::string::npos);
    std::ifstream host("/etc/hostname");
    std::string hostname;
    // An external entity that was resolved to this file would put the machine's name in the title.
    // The check is skipped when the file is absent or its first line is empty, because an empty
    // string is found in every title and would fail the test for no reason.
    if (std::getline(host, hostname) && !hostname.empty()) {
        EXPECT_EQ(score->Work->WorkTitle->find(hostname), std::string::npos);
    }
}

// Makes a checker that passes only if GetScore throws an E whose text equals message exactly. E
// cannot be deduced from the argument, so each row names it.
template <typename E>
std::function<void(const std::string&)> Expect(std::string message) {
    // The message is captured by value because the checker outlives this call: it is stored in the
    // table and run later.
    return [message](const std::string& xml) {
        try {
            MusicXmlParser::GetScore(xml);
            // Non-fatal, like the other checks here, so the loop over the table goes on to the
            // remaining rows.
            ADD_FAILURE() << "accepted; expected " << message;
        } catch (const E& e) {
            EXPECT_EQ(std::string(e.what()), message);
        } catch (const std::exception& e) {
            // This handler must stay after the one for E, which would otherwise never be reached
            // when E derives from std::exception. It reports the text of the wrong error, which
            // shows which check fired instead.
            ADD_FAILURE() << "wrong error: " << e.what() << "; expected " << message;
        }
    };
}

// Places in the messages are counted from 1 and by position, not by the number attribute: a
// measure without a number is still reported as measure 2. A note is counted among all children of
// its measure, so a direction before it makes it note 2.
TEST_F(MusicXmlParserTest, RefusedScores) {
    const std::string attrs = FirstAttributes();
    // A complete first measure. Rows that append to it or to attrs can then fail only on what they
    // add.
    const std::string m1 = Measure(1, attrs);
    // The headers leave the root element open, so each row supplies its own parts or measures and
    // the closing tag.
    const std::string header = "<score-partwise><part-list><score-part id=\"P1\"/></part-list>";
    // Two listed parts let a row reach errors in its second part without first failing the match
    // against the part list.
    const std::string header2 = "<score-partwise><part-list><score-part id=\"P1\"/><score-part id=\"P2\"/></part-list>";
    const std::string tw = "<score-timewise><part-list><score-part id=\"P1\"/></part-list>";
    struct Case {
        const char* name;
        // A std::string because the compressed row contains NUL bytes. Its first 8 bytes are built
        // with an explicit length; without it the string would end after 5 bytes, at the first
        // NUL.
        std::string xml;
        std::function<void(const std::string&)> check;
    };
    const std::string fail = " Import failed.";
    const Case cases[] = {
        {"no part list", "<score-partwise><part id=\"P1\">" + m1 + "</part></score-partwise>",
         Expect<ParserPartListMissingException>("msg-error-parser-score-parts-list-node-missing" + fail)},
        {"no score part", "<score-partwise><part-list/><part id=\"P1\">" + m1 + "</part></score-partwise>",
         Expect<ParserScorePartsMissingException>("msg-error-parser-score-part-missing" + fail)},
        {"score part without id", "<score-partwise><part-list><score-part/></part-list></score-partwise>",
         Expect<ParserScorePartIdMissingException>("msg-error-parser-score-part-attributes-missing" + fail)},
        {"no parts", header + "</score-partwise>",
         Expect<ParserPartwisePartsMissingException>("msg-error-parser-score-part-nodes-missing" + fail)},
        {"two parts, one score part", header + "<part id=\"P1\">" + m1 + "</part><part id=\"P2\">" + m1 + "</part></score-partwise>",
         Expect<ParserPartsDontMatchScorePartsInPartListException>("msg-error-parser-score-part-ids-dont-match-part-list" + fail)},
        {"part id not listed", header + "<part id=\"X\">" + m1 + "</part></score-partwise>",
         Expect<ParserPartsDontMatchScorePartsInPartListException>("msg-error-parser-score-part-ids-dont-match-part-list" + fail)},
        // ids are checked for every part before any measure is read
        {"second part without id", header2 + "<part id=\"P1\"></part><part>" + m1 + "</part></score-partwise>",
         Expect<ParserPartwisePartIdMissingException>("msg-error-parser-score-part-nodes-attributes-missing" + fail)},
        {"part without measures", header2 + "<part id=\"P1\">" + m1 + "</part><part id=\"P2\"/></score-partwise>",
         Expect<ParserPartwiseMeasuresMissingException>("No measures in part P2." + fail)},
        {"no attributes", PartWise(Measure(1, "<note><rest/><type>whole</type></note>")),
         Expect<ParserMeasureAttributesMissingException>("msg-error-parser-measure-nodes-attributes-missing (part P1, measure 1)" + fail)},
        {"no divisions", PartWise(Measure(1, "<attributes><clef><sign>G</sign><line>2</line></clef></attributes>")),
         Expect<ParserDivisionsMissingException>("msg-error-parser-divisions-node-missing (part P1, measure 1)" + fail)},
        {"no beats", PartWise(Measure(1, "<attributes><divisions>1</divisions><time><beat-type>4</beat-type></time></attributes>")),
         Expect<ParserTimeSignatureNBeatsMissingException>("msg-error-parser-time-signature-nbeats-node-missing (part P1, measure 1)" + fail)},
        {"no beat type", PartWise(Measure(1, "<attributes><divisions>1</divisions><time><beats>4</beats></time></attributes>")),
         Expect<ParserTimeSignatureBeatTypeMissingException>("msg-error-parser-time-signature-beat-type-node-missing (part P1, measure 1)" + fail)},
        {"no clef", PartWise(Measure(1, "<attributes><divisions>1</divisions></attributes>")),
         Expect<ParserClefMissingException>("msg-error-parser-clef-node-missing (part P1, measure 1)" + fail)},
        // the line is looked for before the sign
        {"clef without line and sign", PartWise(Measure(1, "<attributes><divisions>1</divisions><clef/></attributes>")),
         Expect<ParserClefLineMissingException>("msg-error-parser-clef-line-node-missing (part P1, measure 1)" + fail)},
        {"clef without sign", PartWise(Measure(1, "<attributes><divisions>1</divisions><clef><line>2</line></clef></attributes>")),
         Expect<ParserClefSignMissingException>("msg-error-parser-clef-symbol-node-missing (part P1, measure 1)" + fail)},
        // the note is the third child of its measure
        {"rest without length", PartWise(Measure(1, attrs + "<direction/><note><rest/></note>")),
         Expect<ParserNoteDurationMissingException>("msg-error-parser-note-duration-missing (note 3, part P1, measure 1)" + fail)},
        {"note without pitch", PartWise(m1 + Measure(2, "<note><duration>1</duration></note>")),
         Expect<ParserNotePitchMissingException>("msg-error-parser-note-pitch-missing (note 1, part P1, measure 2)" + fail)},
        // pitch errors come while the pitch is read, before the missing length is noticed
        {"pitch without step", PartWise(Measure(1, attrs + "<note><pitch><octave>4</octave></pitch></note>")),
         Expect<ParserNotePitchStepMissingException>("msg-error-parser-note-pitch-step-missing (note 2, part P1, measure 1)" + fail)},
        {"pitch without octave", PartWise(Measure(1, attrs + "<note><pitch><step>C</step></pitch></note>")),
         Expect<ParserNotePitchOctaveMissingException>("msg-error-parser-note-pitch-octave-missing (note 2, part P1, measure 1)" + fail)},
        {"time-wise without measures", tw + "</score-timewise>",
         Expect<ParserTimewiseMeasuresMissingException>("msg-error-parser-score-measure-nodes-missing" + fail)},
        {"time-wise measure without parts", tw + "<measure><part id=\"P1\">" + attrs + "</part></measure><measure/></score-timewise>",
         Expect<ParserTimewisePartsMissingException>("No parts in measure 2." + fail)},
        {"time-wise part without id", tw + "<measure><part>" + attrs + "</part></measure></score-timewise>",
         Expect<ParserTimewisePartIdMissingException>("Part without id in measure 1." + fail)},
        {"time-wise first measure without clef", tw + "<measure><part id=\"P1\"><attributes><divisions>1</divisions></attributes></part></measure></score-timewise>",
         Expect<ParserClefMissingException>("msg-error-parser-clef-node-missing (part P1, measure 1)" + fail)},
        // The general errors, localized and placed.
        {"non-integer divisions", PartWise(Measure(1, "<attributes><divisions>two</divisions></attributes>")),
         Expect<MusicXmlFormatException>("msg-error-parser-number-invalid (part P1, measure 1, text two, element divisions)" + fail)},
        {"non-integer duration names the note", PartWise(m1 + Measure(2, "<direction/>" + NoteXml("C", 5, "quarter", "<duration>1.5</duration>"))),
         Expect<MusicXmlFormatException>("msg-error-parser-note-number-invalid (note 2, part P1, measure 2, text 1.5, element duration)" + fail)},
        {"measure without number", PartWise(m1 + "<measure>" + attrs + "</measure>"),
         Expect<MusicXmlFormatException>("msg-error-parser-measure-number-missing (part P1, measure 2)" + fail)},
        {"a quarter-tone alteration", PartWise(Measure(1, attrs + "<note><pitch><step>C</step><alter>0.5</alter><octave>5</octave></pitch><type>quarter</type></note>")),
         Expect<MusicXmlFormatException>("msg-error-parser-alter-microtone (note 2, part P1, measure 1, alter 0.5)" + fail)},
        {"composite beats", PartWise(Measure(1, FirstAttributes(1, 0, "3+2/8"))),
         Expect<MusicXmlFormatException>("msg-error-parser-time-signature-composite (part P1, measure 1, time 3+2/8)" + fail)},
        {"not well-formed", "<score-partwise>\n  <part-list>\n  </part>",
         Expect<MusicXmlDocumentException>("msg-error-parser-xml-malformed (line 3, column 5)" + fail)},
        {"empty", "", Expect<MusicXmlDocumentException>("msg-error-parser-xml-malformed (line 1, column 1)" + fail)},
        {"a compressed score", std::string("PK\x03\x04\x14\0\0\0", 8) + "META-INF/container.xml",
         Expect<MusicXmlDocumentException>("msg-error-parser-xml-compressed (compressed)" + fail)},
    };
    for (const Case& c : cases) {
        // The checks run inside a shared lambda, so a failure's own line would not tell which row
        // it belongs to; the trace adds the row's name.
        SCOPED_TRACE(c.name);
        c.check(c.xml);
    }
}

// The limit is the value and not the notation: these spellings are accepted, while 0.5 is refused
// in RefusedScores.
TEST_F(MusicXmlParserTest, WholeNumberAlterationsWrittenAsDecimalsAreSemitones) {
    for (const char* alter : {"1.0", "-1.00", " 2 ", "+1"}) {
        auto score = std::dynamic_pointer_cast<ScorePartWise>(MusicXmlParser::GetScore(PartWise(Measure(
            1, FirstAttributes() + "<note><pitch><step>C</step><alter>" + alter +
                   "</alter><octave>5</octave></pitch><type>quarter</type></note>"))));
        const Note& note = std::get<Note>(score->Parts[0].Measures[0].MeasureElements[0]);
        // std::stoi skips leading spaces, accepts a sign and stops at the decimal point, so
        // "-1.00" gives -1 and " 2 " gives 2. That is a valid expectation only while every listed
        // value is whole.
        EXPECT_EQ(note.Pitch->Alter, std::stoi(alter)) << alter;
    }
}

// The first note of the second measure is a rest with neither duration nor type, so reading stops
// there and the empty note after it is not reached.
TEST_F(MusicXmlParserTest, FailedReadLeavesThePositionAtTheFailure) {
    std::string xml = PartWise(Measure(1, FirstAttributes()) + Measure(2, "<note><rest/></note><note/>"));
    EXPECT_THROW(MusicXmlParser::GetScore(xml), ParserNoteDurationMissingException);
    // These indices start at 0, unlike the places in the messages: index 1 is the second measure
    // and index 0 its first child. They are read straight after the throw, before another read can
    // move them.
    EXPECT_EQ(MusicXmlParser::measureIndex(), 1);
    EXPECT_EQ(MusicXmlParser::noteIndex(), 0);
    EXPECT_EQ(MusicXmlParser::partId(), "P1");
}

TEST_F(MusicXmlParserTest, MessagesFollowTheLanguage) {
    // The file has to exist before the language is loaded. The clef text is quoted because it
    // contains a comma, which is also the column separator.
    music_test::WriteFile(resources / "Localization" / "Localization de-DE.csv",
                          "key,de-DE\nmsg-error-parser-clef-node-missing,\"Kein Schl\u00fcssel: {0}, Takt {1}.\"\n"
                          "msg-import-failed,Import fehlgeschlagen.");
    Language::Load(LanguageZone::de_de);
    try {
        MusicXmlParser::GetScore(PartWise(Measure(1, "<attributes><divisions>1</divisions></attributes>")));
        FAIL();
    } catch (const ParserClefMissingException& e) {
        // The placeholders take the part id and the measure in that order, {0} as P1 and {1} as 1,
        // and the translated import sentence follows after a space. The catch names the same
        // exception type as the untranslated case, so only the text depends on the language.
        EXPECT_STREQ(e.what(), "Kein Schl\u00fcssel: P1, Takt 1. Import fehlgeschlagen.");
    }
}

}  // namespace
}  // namespace tovrik::MusicXml
