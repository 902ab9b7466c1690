/*
 * Defines what a failed read throws, in two families that both derive from std::runtime_error but
 * not from each other. One has a class for each failed check, with its key built in; the other has
 * two broader classes whose thrower picks the key and lists the arguments. Both build the whole
 * text in the constructor through BuildMessage, so what() keeps the language in force at the throw
 * even if the language changes later. The key is stored beside the text, so code can tell errors
 * apart without comparing localized words.
 */
#pragma once
// Errors of the MusicXML reader. The message is the localized text of the error's key
// filled with part id, measure number and note number, a blank, and the localized
// "msg-import-failed".
#include <stdexcept>
#include <string>
#include <vector>

namespace tovrik::MusicXml {

// Base of the errors raised by the checks. A handler for this type does not catch
// MusicXmlReadError, which is a sibling; catching both takes two handlers or one for
// std::runtime_error. BuildMessage is public because that sibling family calls it too.
class MusicXMLParserException : public std::runtime_error {
public:
    // The reference points into the exception, so copy the key if it must outlive the handler.
    const std::string& key() const { return key_; }
    // The localized message of a key: {0}, {1}, {2} are the arguments.
    static std::string BuildMessage(const std::string& key, const std::vector<std::string>& args);
    // Replaces each {n} by args[n]; "{{" and "}}" are single braces.
    static std::string Format(const std::string& pattern, const std::vector<std::string>& args);

protected:
    // Protected, so an error is raised through a derived class that fixes the key and the argument
    // order. The base class is initialized before key_, whatever order the list is written in, so
    // BuildMessage sees the key while it is still intact; only then is it moved.
    MusicXMLParserException(std::string key, const std::vector<std::string>& args)
        : std::runtime_error(BuildMessage(key, args)), key_(std::move(key)) {}

private:
    std::string key_;
};

// The general errors of a read, outside the table of checks: a number that is not a number,
// a measure without its number (MusicXmlFormatException), text that is not well-formed XML
// (MusicXmlDocumentException). Localized like the checks, naming the place where known.
class MusicXmlReadError : public std::runtime_error {
public:
    // Same contract as in the other family, but declared separately, since the two classes share
    // no base that has a key.
    const std::string& key() const { return key_; }

protected:
    // Defined in the source file. The arguments are used only to build the text and are not kept;
    // of the parts of the message, only the key can be read back.
    MusicXmlReadError(std::string key, const std::vector<std::string>& args);

private:
    std::string key_;
};

// One class serves several messages, so the key decides what each argument means. Keys that name a
// note put it first and shift the others: {0} is the part for NumberKey but the note for
// NoteNumberKey. For MicrotoneKey, the arguments {"5", "P1", "3", "0.5"} stand for note 5, part
// P1, measure 3 and alteration 0.5.
class MusicXmlFormatException : public MusicXmlReadError {
public:
    // {0} part, {1} measure, {2} the text, {3} the element.
    static constexpr const char* NumberKey = "msg-error-parser-number-invalid";
    // {0} note, {1} part, {2} measure, {3} the text, {4} the element.
    static constexpr const char* NoteNumberKey = "msg-error-parser-note-number-invalid";
    // {0} part, {1} measure.
    static constexpr const char* MeasureNumberMissingKey = "msg-error-parser-measure-number-missing";
    // {0} note, {1} part, {2} measure, {3} the alteration: a microtone.
    static constexpr const char* MicrotoneKey = "msg-error-parser-alter-microtone";
    // {0} part, {1} measure, {2} the beats ("3+2"), {3} the beat type.
    static constexpr const char* CompositeBeatsKey = "msg-error-parser-time-signature-composite";

    // Neither the key nor the number of arguments is checked against the pattern. With too few
    // arguments the text still builds, but the unfilled {n} shows in the message, so pass them in
    // the order given beside the key.
    MusicXmlFormatException(std::string key, const std::vector<std::string>& args)
        : MusicXmlReadError(std::move(key), args) {}
};

// Concerns the text as a whole, so its arguments give a place in the text and not a part or
// measure. MalformedKey takes line and column as strings, for example {"12", "7"}; CompressedKey
// lists no arguments, so an empty list is enough.
class MusicXmlDocumentException : public MusicXmlReadError {
public:
    // {0} line, {1} column.
    static constexpr const char* MalformedKey = "msg-error-parser-xml-malformed";
    // A ZIP archive: compressed MusicXML (.mxl).
    static constexpr const char* CompressedKey = "msg-error-parser-xml-compressed";

    MusicXmlDocumentException(std::string key, const std::vector<std::string>& args)
        : MusicXmlReadError(std::move(key), args) {}
};

// The macros differ only in the constructor's parameters, which settle what each message can name.
// This one passes an empty list, so a {0} in its localized text would be shown literally.
#define TOVRIK_PARSER_ERROR(Name, Key)                                     \
    class Name : public MusicXMLParserException {                          \
    public:                                                                \
        static constexpr const char* MessageKey = Key;                     \
        Name() : MusicXMLParserException(MessageKey, {}) {}                \
    };
// For errors where the part is known but no measure is: "P1" becomes {0}.
#define TOVRIK_PARSER_PART_ERROR(Name, Key)                                                 \
    class Name : public MusicXMLParserException {                                           \
    public:                                                                                 \
        static constexpr const char* MessageKey = Key;                                      \
        explicit Name(const std::string& partId) : MusicXMLParserException(MessageKey, {partId}) {} \
    };
// For time-wise scores, where measures enclose parts: the measure is known before a part has been
// identified, so its number is {0} here, not {1}.
#define TOVRIK_PARSER_MEASURE_ERROR(Name, Key)                                                          \
    class Name : public MusicXMLParserException {                                                       \
    public:                                                                                             \
        static constexpr const char* MessageKey = Key;                                                  \
        explicit Name(int measureNumber) : MusicXMLParserException(MessageKey, {std::to_string(measureNumber)}) {} \
    };
// With part "P2" and measure 8, {0} is P2 and {1} is 8. The number is turned into text here, so
// callers pass a plain int.
#define TOVRIK_PARSER_PART_MEASURE_ERROR(Name, Key)                                   \
    class Name : public MusicXMLParserException {                                     \
    public:                                                                           \
        static constexpr const char* MessageKey = Key;                                \
        Name(const std::string& partId, int measureNumber)                            \
            : MusicXMLParserException(MessageKey, {partId, std::to_string(measureNumber)}) {} \
    };
// Note errors name the note first: {0} note, {1} part, {2} measure.
#define TOVRIK_PARSER_NOTE_ERROR(Name, Key)                                                          \
    class Name : public MusicXMLParserException {                                                    \
    public:                                                                                          \
        static constexpr const char* MessageKey = Key;                                               \
        Name(const std::string& partId, int measureNumber, int noteNumber)                           \
            : MusicXMLParserException(MessageKey, {std::to_string(noteNumber), partId, std::to_string(measureNumber)}) {} \
    };

// Each line ties one check to its message key; a new error needs a line here and a text under that
// key in the localized messages. Note errors are constructed as part, measure, note, although
// their message counts the note first: ("P1", 3, 5) yields {0} = 5, {1} = P1, {2} = 3. Measure and
// note are both int, so the compiler does not notice if they are swapped. The macros are undefined
// after the list to keep their names out of including files.
TOVRIK_PARSER_ERROR(ParserPartListMissingException, "msg-error-parser-score-parts-list-node-missing")
TOVRIK_PARSER_ERROR(ParserScorePartsMissingException, "msg-error-parser-score-part-missing")
TOVRIK_PARSER_ERROR(ParserScorePartIdMissingException, "msg-error-parser-score-part-attributes-missing")
TOVRIK_PARSER_ERROR(ParserPartwisePartsMissingException, "msg-error-parser-score-part-nodes-missing")
TOVRIK_PARSER_ERROR(ParserPartwisePartIdMissingException, "msg-error-parser-score-part-nodes-attributes-missing")
TOVRIK_PARSER_ERROR(ParserPartsDontMatchScorePartsInPartListException,
                    "msg-error-parser-score-part-ids-dont-match-part-list")
TOVRIK_PARSER_PART_ERROR(ParserPartwiseMeasuresMissingException, "msg-error-parser-measure-nodes-missing")
TOVRIK_PARSER_ERROR(ParserTimewiseMeasuresMissingException, "msg-error-parser-score-measure-nodes-missing")
TOVRIK_PARSER_MEASURE_ERROR(ParserTimewisePartsMissingException, "msg-error-parser-part-nodes-missing")
TOVRIK_PARSER_MEASURE_ERROR(ParserTimewisePartIdMissingException, "msg-error-parser-part-nodes-attributes-missing")
TOVRIK_PARSER_PART_MEASURE_ERROR(ParserMeasureAttributesMissingException,
                                 "msg-error-parser-measure-nodes-attributes-missing")
TOVRIK_PARSER_PART_MEASURE_ERROR(ParserDivisionsMissingException, "msg-error-parser-divisions-node-missing")
// Never raised: a score without a time signature is accepted.
TOVRIK_PARSER_PART_MEASURE_ERROR(ParserTimeSignatureMissingException, "msg-error-parser-time-signature-node-missing")
TOVRIK_PARSER_PART_MEASURE_ERROR(ParserTimeSignatureNBeatsMissingException,
                                 "msg-error-parser-time-signature-nbeats-node-missing")
TOVRIK_PARSER_PART_MEASURE_ERROR(ParserTimeSignatureBeatTypeMissingException,
                                 "msg-error-parser-time-signature-beat-type-node-missing")
TOVRIK_PARSER_PART_MEASURE_ERROR(ParserClefMissingException, "msg-error-parser-clef-node-missing")
TOVRIK_PARSER_PART_MEASURE_ERROR(ParserClefSignMissingException, "msg-error-parser-clef-symbol-node-missing")
TOVRIK_PARSER_PART_MEASURE_ERROR(ParserClefLineMissingException, "msg-error-parser-clef-line-node-missing")
TOVRIK_PARSER_NOTE_ERROR(ParserNoteDurationMissingException, "msg-error-parser-note-duration-missing")
TOVRIK_PARSER_NOTE_ERROR(ParserNotePitchMissingException, "msg-error-parser-note-pitch-missing")
TOVRIK_PARSER_NOTE_ERROR(ParserNotePitchStepMissingException, "msg-error-parser-note-pitch-step-missing")
TOVRIK_PARSER_NOTE_ERROR(ParserNotePitchOctaveMissingException, "msg-error-parser-note-pitch-octave-missing")

#undef TOVRIK_PARSER_ERROR
#undef TOVRIK_PARSER_PART_ERROR
#undef TOVRIK_PARSER_MEASURE_ERROR
#undef TOVRIK_PARSER_PART_MEASURE_ERROR
#undef TOVRIK_PARSER_NOTE_ERROR

}  // namespace tovrik::MusicXml
