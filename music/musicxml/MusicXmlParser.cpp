/*
 * Reads MusicXML text through pugixml into a part-wise or a time-wise score. GetScore chooses the
 * layout by the root element, then the read steps take the header first, because the parts are
 * checked against its part list, and walk the measures after it. The current part, measure and
 * note are kept in static members of MusicXmlParser: the walking loops set them, and the deeper
 * steps use them to say where a fault lies and whether a measure is the first. Faults leave as
 * exceptions, so the caller gets a whole score or none.
 */
#include "music/musicxml/MusicXmlParser.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace tovrik::MusicXml {

using pugi::xml_node;

namespace {
// Entities stay undecoded beyond the predefined and numeric ones; parse_doctype is left
// out so a DOCTYPE is skipped unread, and pugixml never loads external content.
constexpr unsigned ParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                                  pugi::parse_wconv_attribute;
// Holds that rule at build time; switching to pugixml's parse_full, for instance, would bring
// parse_doctype in.
static_assert((ParseOptions & pugi::parse_doctype) == 0);

// The cast matters: std::isspace is undefined for negative values, which bytes of UTF-8 text above
// 127 become where char is signed. The result is a view into the same buffer, empty when the text
// is all spaces.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The value of an integer text, or none.
std::optional<int> IntegerOf(std::string_view text) {
    std::string_view t = Trim(text);
    // std::from_chars takes a minus sign but no plus, so a leading plus is dropped by hand.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The whole text has to be used up: " 4 " gives 4, while "4.0", "4x", an empty text and a
    // value too large for int give none.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return value;
}

// The value of a decimal text (no exponent), or none.
std::optional<float> DecimalOf(std::string_view text) {
    std::string_view t = Trim(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    float value = 0;
    // The fixed format stops at an exponent, so "1e3" leaves "e3" unread and fails the end test
    // below. from_chars also accepts "inf" and "nan", which is why the value must be finite too.
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::fixed);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A tempo in quarter notes per minute, or none when the text is not a usable one.
std::optional<float> TempoOf(const char* text) {
    std::string_view t = Trim(text);
    float value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::fixed);
    // A tempo must also be above zero. None is not an error here: ReadSoundTempo goes on to the
    // next candidate.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

// A missing node and an empty one both give an empty string, so callers that must tell them apart
// test the node first.
std::string Text(xml_node node) { return node.child_value(); }

// Keeps a missing attribute (none) apart from an empty one (an empty string).
std::optional<std::string> Attribute(xml_node node, const char* name) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) return std::nullopt;
    return std::string(a.value());
}

// Direct children only, in document order, collected so that callers can count them and reach them
// by index.
std::vector<xml_node> Children(xml_node node, const char* name) {
    std::vector<xml_node> out;
    for (xml_node c : node.children(name)) out.push_back(c);
    return out;
}
}  // namespace

// The steps of one read, with access to the shared position.
class MusicXmlReadSteps {
public:
    // These three return references, so the walking loops set the position through them as well as
    // read it.
    static int& measureIndex() { return MusicXmlParser::measureIndex_; }
    static std::string& partId() { return MusicXmlParser::partId_; }
    static int& noteIndex() { return MusicXmlParser::noteIndex_; }
    // Counted from 1 by position and not taken from the file's own "number", so a pickup measure
    // numbered 0 is reported as measure 1.
    static int MeasureNumber() { return measureIndex() + 1; }
    // Much is required in the first measure only. Later measures may leave it out, and the fields
    // then keep their defaults, such as 0 for the divisions.
    static bool FirstMeasure() { return measureIndex() == 0; }

    // Set while a note is read, so that a bad number names the note too.
    static inline bool inNote = false;
    // Clears the flag in the destructor, so it is reset also when a note is left by an exception
    // or an early return. Otherwise a later fault in a barline would be reported as that of a
    // note.
    struct InNote {
        InNote() { inNote = true; }
        ~InNote() { inNote = false; }
    };

    // Does not return, so ParseInt and ParseFloat need no value after calling it. Note and measure
    // are given counted from 1.
    [[noreturn]] static void NotANumber(std::string_view text, std::string_view what) {
        if (inNote)
            throw MusicXmlFormatException(MusicXmlFormatException::NoteNumberKey,
                                          {std::to_string(noteIndex() + 1), partId(), std::to_string(MeasureNumber()),
                                           std::string(text), std::string(what)});
        throw MusicXmlFormatException(MusicXmlFormatException::NumberKey,
                                      {partId(), std::to_string(MeasureNumber()), std::string(text), std::string(what)});
    }
    static int ParseInt(std::string_view text, std::string_view what) {
        if (std::optional<int> value = IntegerOf(text)) return *value;
        NotANumber(text, what);
    }
    static float ParseFloat(std::string_view text, std::string_view what) {
        if (std::optional<float> value = DecimalOf(text)) return *value;
        NotANumber(text, what);
    }
    // The element's own name goes into the message. An empty element reads as an empty text and is
    // refused like any other non-number.
    static int IntOf(xml_node node) { return ParseInt(node.child_value(), node.name()); }

    // Semitones; "1.0" is a sharp too, but a quarter tone has no fingering.
    static int AlterOf(xml_node node) {
        // Whole numbers are tried first, then decimals: "-1" and "-1.0" both give -1, "0.5" is
        // refused as a microtone, and a text that is no number at all gets the general number
        // error.
        if (std::optional<int> value = IntegerOf(node.child_value())) return *value;
        std::optional<float> value = DecimalOf(node.child_value());
        if (!value) NotANumber(node.child_value(), node.name());
        // The bound keeps the value well inside the range of int, outside which the cast would be
        // undefined.
        if (*value == std::trunc(*value) && std::fabs(*value) < 1000) return static_cast<int>(*value);
        throw MusicXmlFormatException(MusicXmlFormatException::MicrotoneKey,
                                      {std::to_string(noteIndex() + 1), partId(), std::to_string(MeasureNumber()),
                                       std::string(Trim(node.child_value()))});
    }

    // "3+2" beats: a composite time signature the game cannot count.
    static int BeatsOf(xml_node time, xml_node beats) {
        // "4" goes on to IntOf. "3+2" over 8 is refused with a message that names both parts.
        // Other text without a plus sign also goes to IntOf, which reports it as not a number.
        std::string_view text = beats.child_value();
        if (!IntegerOf(text) && text.find('+') != std::string_view::npos)
            throw MusicXmlFormatException(MusicXmlFormatException::CompositeBeatsKey,
                                          {partId(), std::to_string(MeasureNumber()), std::string(Trim(text)),
                                           std::string(Trim(time.child("beat-type").child_value()))});
        return IntOf(beats);
    }

    // Fills everything that stands before the music. Titles, creator and rights are optional, but
    // the function returns only with a part list that holds at least one entry, each with an id;
    // the part checks later read that list without testing it.
    static void ReadHeader(xml_node root, ScoreBase& score) {
        if (xml_node work = root.child("work")) {
            score.Work = Work{};
            xml_node title = work.child("work-title");
            // A work without a title gets an empty title, which stays distinct from having no work
            // at all.
            score.Work->WorkTitle = title ? Text(title) : std::string();
        } else {
            score.Work.reset();
        }
        if (xml_node title = root.child("movement-title")) score.MovementTitle = Text(title);
        if (xml_node ident = root.child("identification")) {
            Identification identification;
            // Only the first creator is taken, whatever its type.
            if (xml_node creator = ident.child("creator"))
                identification.Creator = Creator{Attribute(creator, "type"), Text(creator)};
            if (xml_node rights = ident.child("rights")) identification.Rights = Text(rights);
            score.Identification = std::move(identification);
        }
        xml_node partList = root.child("part-list");
        if (!partList) throw ParserPartListMissingException();
        std::vector<xml_node> scoreParts = Children(partList, "score-part");
        if (scoreParts.empty()) throw ParserScorePartsMissingException();
        PartList list;
        for (xml_node sp : scoreParts) {
            std::optional<std::string> id = Attribute(sp, "id");
            if (!id) throw ParserScorePartIdMissingException();
            ScorePart part;
            part.Id = id;
            if (xml_node name = sp.child("part-name")) part.PartName = Text(name);
            list.ScoreParts.push_back(std::move(part));
        }
        score.PartList = std::move(list);
    }

    // Needs ReadHeader to have set the part list, which is dereferenced here unchecked.
    static bool InPartList(const ScoreBase& score, const std::string& id) {
        const auto& parts = score.PartList->ScoreParts;
        return std::any_of(parts.begin(), parts.end(), [&](const ScorePart& p) { return p.Id == id; });
    }

    // Works in two passes: the first checks the ids and creates the parts, the second reads their
    // measures. A part that does not match the part list is thus reported before any measure is
    // read.
    static void ReadPartWise(xml_node root, ScorePartWise& score) {
        std::vector<xml_node> parts = Children(root, "part");
        if (parts.empty()) throw ParserPartwisePartsMissingException();
        if (parts.size() != score.PartList->ScoreParts.size()) throw ParserPartsDontMatchScorePartsInPartListException();
        for (xml_node p : parts) {
            std::optional<std::string> id = Attribute(p, "id");
            if (!id) throw ParserPartwisePartIdMissingException();
            if (!InPartList(score, *id)) throw ParserPartsDontMatchScorePartsInPartListException();
            score.Parts.push_back(PartWisePart{*id, {}});
        }
        for (size_t pi = 0; pi < parts.size(); ++pi) {
            // The reference stays valid because score.Parts no longer grows in this pass.
            PartWisePart& part = score.Parts[pi];
            // Set before anything in the part is read, since the errors below name the part by it.
            partId() = part.Id;
            std::vector<xml_node> measures = Children(parts[pi], "measure");
            if (measures.empty()) throw ParserPartwiseMeasuresMissingException(partId());
            for (size_t i = 0; i < measures.size(); ++i) {
                // Starts again from 0 for each part, so the first measure of each part has to
                // bring its own attributes.
                measureIndex() = static_cast<int>(i);
                // Growing the list can move earlier measures, so this reference is used only
                // within its own turn of the loop.
                MeasurePartWise& measure = part.Measures.emplace_back();
                ReadMeasureBody(measures[i], measure);
                // Read after the body, so a fault inside the measure is reported ahead of a
                // missing or bad number.
                std::optional<std::string> number = Attribute(measures[i], "number");
                if (!number)
                    throw MusicXmlFormatException(MusicXmlFormatException::MeasureNumberMissingKey,
                                                  {partId(), std::to_string(MeasureNumber())});
                measure.Number = ParseInt(*number, "measure number");
            }
        }
    }

    // The same data with the nesting turned round: each measure holds one entry per part. The
    // measure index therefore moves once per measure, and the first measure's requirements apply
    // to each part inside it.
    static void ReadTimeWise(xml_node root, ScoreTimeWise& score) {
        std::vector<xml_node> measures = Children(root, "measure");
        if (measures.empty()) throw ParserTimewiseMeasuresMissingException();
        measureIndex() = 0;
        for (xml_node m : measures) {
            std::vector<xml_node> parts = Children(m, "part");
            if (parts.empty()) throw ParserTimewisePartsMissingException(MeasureNumber());
            if (parts.size() != score.PartList->ScoreParts.size())
                throw ParserPartsDontMatchScorePartsInPartListException();
            MeasureTimeWise measure;
            // All ids of the measure are checked before any body is read, and this fills
            // measure.Parts in the order of the nodes, so one index serves both lists in the next
            // loop.
            for (xml_node p : parts) {
                std::optional<std::string> id = Attribute(p, "id");
                if (!id) throw ParserTimewisePartIdMissingException(MeasureNumber());
                if (!InPartList(score, *id)) throw ParserPartsDontMatchScorePartsInPartListException();
                // Used at once and not kept, as the next emplace_back may move the parts.
                TimeWisePart& part = measure.Parts.emplace_back();
                part.Id = *id;
            }
            for (size_t pi = 0; pi < parts.size(); ++pi) {
                partId() = measure.Parts[pi].Id;
                ReadMeasureBody(parts[pi], measure.Parts[pi]);
            }
            score.Measures.push_back(std::move(measure));
            ++measureIndex();
        }
    }

    static void ReadAttributes(xml_node node, MeasureBase& measure) {
        // Created even when the element turns out empty, so readers find attributes present with
        // their values at the defaults.
        MeasureAttributes& a = measure.Attributes.emplace();
        if (xml_node divisions = node.child("divisions"))
            a.Divisions = IntOf(divisions);
        else if (FirstMeasure())
            throw ParserDivisionsMissingException(partId(), MeasureNumber());

        if (xml_node key = node.child("key")) {
            Key& k = a.Key.emplace();
            if (xml_node fifths = key.child("fifths")) k.Fifths = IntOf(fifths);
            if (xml_node mode = key.child("mode")) k.Mode = Text(mode);
        }
        if (xml_node time = node.child("time")) {
            Time& t = a.Time.emplace();
            // A time signature may be left out altogether, but one given in the first measure must
            // have both beats and beat type.
            if (xml_node beats = time.child("beats"))
                t.Beats = BeatsOf(time, beats);
            else if (FirstMeasure())
                throw ParserTimeSignatureNBeatsMissingException(partId(), MeasureNumber());
            if (xml_node beatType = time.child("beat-type"))
                t.BeatType = IntOf(beatType);
            else if (FirstMeasure())
                throw ParserTimeSignatureBeatTypeMissingException(partId(), MeasureNumber());
            // A missing attribute reads as an empty string and so ends at Normal, as does a symbol
            // not listed here.
            std::string symbol = time.attribute("symbol").value();
            t.Symbol = symbol == "common"          ? TimeSymbol::Common
                       : symbol == "cut"           ? TimeSymbol::Cut
                       : symbol == "single-number" ? TimeSymbol::SingleNumber
                                                   : TimeSymbol::Normal;
        }
        if (xml_node clef = node.child("clef")) {
            Clef& c = a.Clef.emplace();
            // In the first measure the clef itself, its line and its sign are all required; later
            // a clef may be partial, and its missing line stays 0.
            if (xml_node line = clef.child("line"))
                c.Line = IntOf(line);
            else if (FirstMeasure())
                throw ParserClefLineMissingException(partId(), MeasureNumber());
            if (xml_node sign = clef.child("sign"))
                c.Sign = Text(sign);
            else if (FirstMeasure())
                throw ParserClefSignMissingException(partId(), MeasureNumber());
            if (xml_node change = clef.child("clef-octave-change")) c.OctaveChange = IntOf(change);
            // Without the attribute the clef number stays at its default of 1.
            if (auto number = Attribute(clef, "number")) c.Number = ParseInt(*number, "clef number");
        } else if (FirstMeasure()) {
            throw ParserClefMissingException(partId(), MeasureNumber());
        }
        if (xml_node style = node.child("measure-style")) {
            MeasureStyle& s = a.Style.emplace();
            if (xml_node rest = style.child("multiple-rest")) s.MultipleRest = IntOf(rest);
        }
    }

    // "1, 2" gives 1; a third ending counts as a second.
    static int EndingNumber(const std::string& list) {
        int smallest = std::numeric_limits<int>::max();
        size_t start = 0;
        // The comparison includes the end, so an empty list still runs once and fails in ParseInt
        // instead of returning the start value. For "1, 2" the loop reads "1" from 0 and " 2" from
        // 2, then start is 5 and it stops. A trailing comma leaves one more empty item, which is
        // refused.
        while (start <= list.size()) {
            size_t comma = list.find(',', start);
            if (comma == std::string::npos) comma = list.size();
            smallest = std::min(smallest, ParseInt(std::string_view(list).substr(start, comma - start), "ending number"));
            start = comma + 1;
        }
        return std::min(smallest, 2);
    }

    static Barline ReadBarline(xml_node node) {
        Barline b;
        if (xml_node style = node.child("bar-style")) b.BarStyle = Text(style);
        if (xml_node ending = node.child("ending")) {
            BarlineEnding& e = b.Ending.emplace();
            // Without the attribute the ending number stays 0, which no listed ending can be
            // mistaken for when numbers start at 1.
            if (auto number = Attribute(ending, "number")) e.Number = EndingNumber(*number);
            e.Type = Attribute(ending, "type");
        }
        // A repeat without a direction is still recorded, with no direction set.
        if (xml_node repeat = node.child("repeat")) b.Repeat = BarlineRepeat{Attribute(repeat, "direction")};
        return b;
    }

    // Shared by both layouts, which must have set the part id and the measure index before
    // calling. Attributes are taken from the first such element only, while barlines and the
    // note-like elements are all read.
    static void ReadMeasureBody(xml_node node, MeasureBase& measure) {
        if (xml_node attributes = node.child("attributes"))
            ReadAttributes(attributes, measure);
        else if (FirstMeasure())
            throw ParserMeasureAttributesMissingException(partId(), MeasureNumber());

        for (xml_node barline : node.children("barline")) {
            // The list is created with its first barline, so a measure without any keeps it unset.
            if (!measure.Barlines) measure.Barlines.emplace();
            measure.Barlines->push_back(ReadBarline(barline));
        }

        // Only the first direction is looked at for a metronome mark; the sound tempo read below
        // searches all of them.
        if (xml_node direction = node.child("direction")) {
            MeasureDirection& d = measure.Direction.emplace();
            if (xml_node type = direction.child("direction-type")) {
                MeasureDirectionType& dt = d.DirectionType.emplace();
                if (xml_node metronome = type.child("metronome")) {
                    Metronome& m = dt.Metronome.emplace();
                    if (xml_node unit = metronome.child("beat-unit")) m.BeatUnit = Text(unit);
                    if (xml_node perMinute = metronome.child("per-minute"))
                        m.PerMinute = ParseFloat(perMinute.child_value(), "per-minute");
                }
            }
        }

        measure.SoundTempo = ReadSoundTempo(node);

        // The index starts again in each measure and must be reset before the loop, as the notes
        // store it and the errors report it.
        noteIndex() = 0;
        // One move of the elements at most, however many a measure holds.
        std::size_t elements = 0;
        // Counts all child elements, including those that add no entry, so the reserved room is an
        // upper bound.
        for (xml_node child : node.children()) elements += child.type() == pugi::node_element ? 1 : 0;
        measure.MeasureElements.reserve(elements);
        for (xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            std::string_view name = child.name();
            if (name == "note") {
                measure.MeasureElements.emplace_back(ReadNote(child));
            } else if (name == "backup" || name == "forward") {
                xml_node duration = child.child("duration");
                if (!duration)
                    measure.MeasureElements.emplace_back(std::monostate{});
                else if (name == "backup")
                    measure.MeasureElements.emplace_back(Backup{IntOf(duration)});
                else
                    measure.MeasureElements.emplace_back(Forward{IntOf(duration)});
            } else if (name == "harmony") {
                measure.MeasureElements.emplace_back(ReadHarmony(child));
            }
            // Each child element moves the index, not just notes, so it is a position among the
            // measure's elements: in a measure of attributes and two notes, the notes get 1 and 2.
            ++noteIndex();
        }
    }

    // The first <sound tempo> of the measure, its own or inside a direction.
    static std::optional<float> ReadSoundTempo(xml_node measure) {
        for (xml_node child : measure.children()) {
            std::string_view name = child.name();
            // Other children give a null node. pugixml answers a null node's attribute request
            // with a null attribute, so they fall through without a test of their own.
            xml_node sound = name == "sound" ? child : name == "direction" ? child.child("sound") : xml_node();
            if (pugi::xml_attribute tempo = sound.attribute("tempo"))
                if (std::optional<float> value = TempoOf(tempo.value())) return value;
        }
        return std::nullopt;
    }

    // Step and octave are tracked by flags because the values alone could not show that an element
    // was missing. The alteration is optional and keeps its default.
    static Pitch ReadPitch(xml_node node) {
        Pitch p;
        bool step = false, octave = false;
        for (xml_node c : node.children()) {
            std::string_view name = c.name();
            if (name == "step") {
                p.Step = Text(c);
                step = true;
            } else if (name == "alter") {
                p.Alter = AlterOf(c);
            } else if (name == "octave") {
                p.Octave = IntOf(c);
                octave = true;
            }
        }
        if (!step) throw ParserNotePitchStepMissingException(partId(), MeasureNumber(), noteIndex() + 1);
        if (!octave) throw ParserNotePitchOctaveMissingException(partId(), MeasureNumber(), noteIndex() + 1);
        return p;
    }

    // Goes through the children once, in whatever order they come, and leaves the checks for the
    // end, because only then is it known what the note has. InNote stays in force until the
    // function is left, so a bad number anywhere in the note names the note.
    static Note ReadNote(xml_node node) {
        InNote reading;
        Note note;
        note.IndexInMeasure = noteIndex();
        bool pitch = false, rest = false, length = false;
        for (xml_node c : node.children()) {
            if (c.type() != pugi::node_element) continue;
            std::string_view name = c.name();
            if (name == "pitch") {
                note.Pitch = ReadPitch(c);
                pitch = true;
            } else if (name == "rest") {
                note.IsRest = true;
                rest = true;
            } else if (name == "chord") {
                note.IsChordTone = true;
            } else if (name == "duration") {
                note.Duration = IntOf(c);
                length = true;
            } else if (name == "type") {
                note.Type = Text(c);
                length = true;
            } else if (name == "dot") {
                // One element stands for one dot, so a double-dotted note ends with 2.
                ++note.NDots;
            } else if (name == "tie") {
                if (!note.Ties) note.Ties.emplace();
                note.Ties->push_back(Tie{Attribute(c, "type")});
            } else if (name == "voice") {
                note.Voice = IntOf(c);
            } else if (name == "staff") {
                note.Staff = IntOf(c);
            } else if (name == "stem") {
                note.Stem = Text(c);
            } else if (name == "accidental") {
                note.Accidental = Text(c);
            } else if (name == "time-modification") {
                TimeModification& tm = note.TimeModification.emplace();
                for (xml_node t : c.children()) {
                    std::string_view tn = t.name();
                    if (tn == "actual-notes") tm.ActualNotes = IntOf(t);
                    else if (tn == "normal-notes") tm.NormalNotes = IntOf(t);
                    else if (tn == "normal-type") tm.NormalType = Text(t);
                }
            } else if (name == "beam") {
                // Gathers all beams of the note as soon as one is met. A second beam element
                // builds the same list again and replaces it, so nothing is doubled.
                std::vector<Beam> beams;
                for (xml_node b : node.children("beam")) {
                    Beam beam;
                    if (auto number = Attribute(b, "number")) beam.Number = ParseInt(*number, "beam number");
                    beam.Type = Text(b);
                    beams.push_back(std::move(beam));
                }
                note.Beams = std::move(beams);
            } else if (name == "notations") {
                Notations& n = note.Notations.emplace();
                for (xml_node t : c.children()) {
                    std::string_view tn = t.name();
                    if (tn == "slur") {
                        // A slur without a type is passed over, as is a tie mark below; when
                        // several have one, the last stays.
                        if (auto type = Attribute(t, "type")) n.Slur = Slur{type};
                    } else if (tn == "tied") {
                        if (auto type = Attribute(t, "type")) n.Tied = Tied{type};
                    } else if (tn == "tuplet") {
                        Tuplet tuplet;
                        tuplet.Type = Attribute(t, "type");
                        if (auto number = Attribute(t, "number")) tuplet.Number = ParseInt(*number, "tuplet number");
                        tuplet.Placement = Attribute(t, "placement");
                        // A missing attribute compares unequal to "yes", so the bracket is then
                        // false.
                        tuplet.HasBracket = Attribute(t, "bracket") == "yes";
                        n.Tuplet = std::move(tuplet);
                    }
                }
            } else if (name == "unpitched") {
                return note;  // unpitched percussion: no checks
            }
        }
        // A duration or a type is enough. A grace note has no duration in MusicXML and passes by
        // its type.
        if (!length) throw ParserNoteDurationMissingException(partId(), MeasureNumber(), noteIndex() + 1);
        if (!pitch && !rest) throw ParserNotePitchMissingException(partId(), MeasureNumber(), noteIndex() + 1);
        return note;
    }

    // Root and bass have the same shape under different element names, so the names are passed in
    // and the result type is chosen by the caller.
    template <typename S>
    static S ReadSemitone(xml_node node, const char* stepName, const char* alterName) {
        S s;
        if (xml_node step = node.child(stepName)) {
            std::string text = Text(step);
            // Only the first character is kept. An absent or empty step leaves '\0', which is
            // written as nothing in the chord's text.
            if (!text.empty()) s.Step = text[0];
        }
        if (xml_node alter = node.child(alterName)) s.Alter = IntOf(alter);
        return s;
    }

    // Nothing is required here: a missing kind, root or bass stays unset, and the chord's text
    // simply leaves it out.
    static Harmony ReadHarmony(xml_node node) {
        Harmony h;
        if (xml_node kind = node.child("kind")) h.Kind = Text(kind);
        if (xml_node root = node.child("root")) h.Root = ReadSemitone<HarmonyRoot>(root, "root-step", "root-alter");
        if (xml_node bass = node.child("bass")) h.Bass = ReadSemitone<HarmonyBass>(bass, "bass-step", "bass-alter");
        for (xml_node degree : node.children("degree")) {
            // Created with the first degree, so a chord without degrees keeps the list unset.
            if (!h.Degrees) h.Degrees.emplace();
            HarmonyDegree d;
            if (xml_node v = degree.child("degree-value")) d.Value = IntOf(v);
            if (xml_node a = degree.child("degree-alter")) d.Alter = IntOf(a);
            if (xml_node t = degree.child("degree-type")) d.Type = Text(t);
            h.Degrees->push_back(std::move(d));
        }
        return h;
    }
};

// Throws a document exception when the text is not readable XML, and lets the exceptions of the
// read steps pass through to the caller.
std::shared_ptr<ScoreBase> MusicXmlParser::GetScore(std::string_view xmlContents) {
    // These four bytes open a zip archive, the form of compressed MusicXML. Testing for them first
    // gives a fitting message, where the XML parser would only call the text malformed. Contents
    // shorter than four bytes just compare unequal.
    if (xmlContents.substr(0, 4) == std::string_view("PK\x03\x04", 4))
        throw MusicXmlDocumentException(MusicXmlDocumentException::CompressedKey, {});
    pugi::xml_document doc;
    // load_buffer works on its own copy, so the caller's text is unchanged and can be used below
    // to find the line.
    pugi::xml_parse_result result = doc.load_buffer(xmlContents.data(), xmlContents.size(), ParseOptions);
    // Null after a failed parse and also when there is no element, so one test covers both.
    xml_node root = result ? doc.document_element() : xml_node();
    if (!root) {
        // Line and column of the fault, counted from 1, as an editor shows them.
        size_t offset = result ? 0 : std::min(static_cast<size_t>(std::max<ptrdiff_t>(result.offset, 0)), xmlContents.size());
        std::string_view before = xmlContents.substr(0, offset);
        size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
        size_t lineStart = before.rfind('\n');
        // For "ab", a line break and "cd" with the fault at offset 4, one break lies before it, so
        // the line is 2; the break is at 2, so the column is 1 + 4 - 2 - 1 = 2. Columns count
        // bytes, not characters.
        size_t column = 1 + (lineStart == std::string_view::npos ? offset : offset - lineStart - 1);
        throw MusicXmlDocumentException(MusicXmlDocumentException::MalformedKey,
                                        {std::to_string(line), std::to_string(column)});
    }

    // Any other root name is read as time-wise; a root without a part list is then refused by
    // ReadHeader.
    if (std::string_view(root.name()) == "score-partwise") {
        auto score = std::make_shared<ScorePartWise>();
        MusicXmlReadSteps::ReadHeader(root, *score);
        MusicXmlReadSteps::ReadPartWise(root, *score);
        return score;
    }
    auto score = std::make_shared<ScoreTimeWise>();
    MusicXmlReadSteps::ReadHeader(root, *score);
    MusicXmlReadSteps::ReadTimeWise(root, *score);
    return score;
}

}  // namespace tovrik::MusicXml
