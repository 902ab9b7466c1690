#pragma once
// Durations of the sheet's figures, in quarter notes (a quarter is 1, a whole 4), with the note
// type that shows them.
#include <optional>
#include <string>

namespace tovrik {

// Ordered by length; the tuplet types sit between the plain types they fall between.
enum class BeatLengthType {
    TwoHundredFiftySixth = 0,
    HundredTwentyEighth = 1,
    SixtyFourth = 2,
    ThirtySecond = 3,
    SeptupletSixteenth = 4,
    TripletSixteenth = 5,
    QuintupletSixteenth = 6,
    Sixteenth = 7,
    SeptupletEighth = 8,
    TripletEighth = 9,
    QuintupletEighth = 10,
    Eighth = 11,
    SeptupletQuarter = 12,
    TripletQuarter = 13,
    QuintupletQuarter = 14,
    Quarter = 15,
    Half = 16,
    Whole = 17,
    DoubleWhole = 18,
    Longa = 19,
    Maxima = 20,
    None = 21,
};

class BeatLengthTypeExtensions {
public:
    static constexpr int NLengths = 21;
    // Both tables are strictly increasing (the nearest-length search relies on it).
    static const float lengths[NLengths];
    static const float dottedLengths[NLengths];

    static std::optional<std::string> GetName(BeatLengthType type);
    static BeatLengthType ClosestNonTupletType(BeatLengthType type);
    static int TupletNumber(BeatLengthType type);
    static bool IsTuplet(BeatLengthType type);
    // Throw std::invalid_argument for None (and anything past it).
    static float ToFloatValue(BeatLengthType type);
    static float ToDottedFloatValue(BeatLengthType type);
    // Whole 1 ... TwoHundredFiftySixth 256; std::invalid_argument for types without one.
    static int ToPowerOfTwo(BeatLengthType type);
    static BeatLengthType TypeFromPowerOfTwo(int powerOfTwo);
    static BeatLengthType TypeFromFloatValue(float length);
    static BeatLengthType TypeFromDottedFloatValue(float length);
};

class BeatLength {
public:
    // Picks the plain or dotted type whose length lies nearest (ties go to the dotted one).
    explicit BeatLength(float length);
    explicit BeatLength(BeatLengthType type);
    explicit BeatLength(int powerOfTwo);
    static BeatLength CreateFromPowerOfTwo(int powerOfTwo, bool isDotted);

    // Value minus the length the type (and dot) shows.
    float DiffToValueOfType() const;
    std::string ToString() const;

    float Value = 0;
    BeatLengthType Type = BeatLengthType::None;
    bool IsDotted = false;
};

}  // namespace tovrik
