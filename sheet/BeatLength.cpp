/*
 * Converts between lengths in quarter notes and the note types that show them. A type's enum value
 * is also its index into the name and length tables, so the enum, kNames, lengths and
 * dottedLengths have to keep the same order. A raw length goes through a binary search of both
 * length tables, and the BeatLength constructor keeps whichever reading, plain or dotted, comes
 * closer. Length and power-of-two lookups by type throw std::invalid_argument for a type without
 * an entry, whereas a raw length beyond either end of a table is clamped to the first or last
 * type.
 */
#include "sheet/BeatLength.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace tovrik {

namespace {
// Holds one entry more than the length tables, because None has a name but no length.
const char* const kNames[] = {"TwoHundredFiftySixth", "HundredTwentyEighth", "SixtyFourth", "ThirtySecond",
                              "SeptupletSixteenth", "TripletSixteenth", "QuintupletSixteenth", "Sixteenth",
                              "SeptupletEighth", "TripletEighth", "QuintupletEighth", "Eighth",
                              "SeptupletQuarter", "TripletQuarter", "QuintupletQuarter", "Quarter",
                              "Half", "Whole", "DoubleWhole", "Longa",
                              "Maxima", "None"};

int Index(BeatLengthType type) { return static_cast<int>(type); }

// Nearest entry of a strictly increasing table; halfway goes to the longer entry.
int Nearest(const float* table, float length) {
    int lo = 0, hi = BeatLengthTypeExtensions::NLengths - 1;
    if (length <= table[lo]) return lo;
    if (length >= table[hi]) return hi;
    // Narrows down to two neighbours with the length between them. For 0.7 in lengths this ends at
    // 2/3 (index 13) and 0.8 (index 14), and 2/3 wins with a distance of 0.033 against 0.1.
    while (hi - lo > 1) {
        int mid = (lo + hi) / 2;
        if (table[mid] == length) return mid;
        if (table[mid] < length) lo = mid;
        else hi = mid;
    }
    if (table[lo] == length) return lo;
    if (table[hi] == length) return hi;
    float dLo = std::fabs(length - table[lo]);
    float dHi = std::fabs(table[hi] - length);
    return dLo < dHi ? lo : hi;
}
}  // namespace

// Tuplet entries are the plain length times 4/7, 2/3 or 4/5: the sixteenth's 0.25 gives 1/7, 1/6
// and 0.2.
const float BeatLengthTypeExtensions::lengths[NLengths] = {
    0.015625f, 0.03125f, 0.0625f, 0.125f, 1.0f / 7.0f, 1.0f / 6.0f, 0.2f, 0.25f, 2.0f / 7.0f, 1.0f / 3.0f, 0.4f,
    0.5f,      4.0f / 7.0f, 2.0f / 3.0f, 0.8f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f};
// Entry i is 1.5 times lengths[i], so an index found here names the type without its dot: 3.0 sits
// at index 16, which is Half.
const float BeatLengthTypeExtensions::dottedLengths[NLengths] = {
    0.0234375f, 0.046875f, 0.09375f, 0.1875f, 3.0f / 14.0f, 0.25f, 0.3f, 0.375f, 3.0f / 7.0f, 0.5f, 0.6f,
    0.75f,      6.0f / 7.0f, 1.0f, 1.2f, 1.5f, 3.0f, 6.0f, 12.0f, 24.0f, 48.0f};

std::optional<std::string> BeatLengthTypeExtensions::GetName(BeatLengthType type) {
    int i = Index(type);
    if (i < 0 || i > Index(BeatLengthType::None)) return std::nullopt;
    return std::string(kNames[i]);
}

// Goes by the tuplet's family, not by length: SeptupletQuarter (4/7) gives Quarter although Eighth
// (0.5) is nearer. The ranges are raw enum values, so they must move if a type is inserted.
BeatLengthType BeatLengthTypeExtensions::ClosestNonTupletType(BeatLengthType type) {
    int i = Index(type);
    if (i >= 4 && i <= 6) return BeatLengthType::Sixteenth;
    if (i >= 8 && i <= 10) return BeatLengthType::Eighth;
    if (i >= 12 && i <= 14) return BeatLengthType::Quarter;
    return type;
}

// Returns 0 for plain types and None; IsTuplet relies on that.
int BeatLengthTypeExtensions::TupletNumber(BeatLengthType type) {
    switch (type) {
        case BeatLengthType::SeptupletSixteenth:
        case BeatLengthType::SeptupletEighth:
        case BeatLengthType::SeptupletQuarter: return 7;
        case BeatLengthType::TripletSixteenth:
        case BeatLengthType::TripletEighth:
        case BeatLengthType::TripletQuarter: return 3;
        case BeatLengthType::QuintupletSixteenth:
        case BeatLengthType::QuintupletEighth:
        case BeatLengthType::QuintupletQuarter: return 5;
        default: return 0;
    }
}

bool BeatLengthTypeExtensions::IsTuplet(BeatLengthType type) { return TupletNumber(type) != 0; }

float BeatLengthTypeExtensions::ToFloatValue(BeatLengthType type) {
    int i = Index(type);
    // None is 21, equal to NLengths, so it is stopped here before it can read past the table.
    if (i < 0 || i >= NLengths) throw std::invalid_argument("");
    return lengths[i];
}

float BeatLengthTypeExtensions::ToDottedFloatValue(BeatLengthType type) {
    int i = Index(type);
    if (i < 0 || i >= NLengths) throw std::invalid_argument("");
    return dottedLengths[i];
}

// The result is 4 divided by the length in quarters: Sixteenth is 4 / 0.25 = 16. Tuplets and types
// longer than Whole have no such number and throw.
int BeatLengthTypeExtensions::ToPowerOfTwo(BeatLengthType type) {
    switch (type) {
        case BeatLengthType::TwoHundredFiftySixth: return 256;
        case BeatLengthType::HundredTwentyEighth: return 128;
        case BeatLengthType::SixtyFourth: return 64;
        case BeatLengthType::ThirtySecond: return 32;
        case BeatLengthType::Sixteenth: return 16;
        case BeatLengthType::Eighth: return 8;
        case BeatLengthType::Quarter: return 4;
        case BeatLengthType::Half: return 2;
        case BeatLengthType::Whole: return 1;
        default: throw std::invalid_argument("");
    }
}

BeatLengthType BeatLengthTypeExtensions::TypeFromPowerOfTwo(int powerOfTwo) {
    switch (powerOfTwo) {
        case 1: return BeatLengthType::Whole;
        case 2: return BeatLengthType::Half;
        case 4: return BeatLengthType::Quarter;
        case 8: return BeatLengthType::Eighth;
        case 16: return BeatLengthType::Sixteenth;
        case 32: return BeatLengthType::ThirtySecond;
        case 64: return BeatLengthType::SixtyFourth;
        case 128: return BeatLengthType::HundredTwentyEighth;
        case 256: return BeatLengthType::TwoHundredFiftySixth;
        default: throw std::invalid_argument("");
    }
}

BeatLengthType BeatLengthTypeExtensions::TypeFromFloatValue(float length) {
    return static_cast<BeatLengthType>(Nearest(lengths, length));
}

BeatLengthType BeatLengthTypeExtensions::TypeFromDottedFloatValue(float length) {
    return static_cast<BeatLengthType>(Nearest(dottedLengths, length));
}

// For 3.0 the plain search gives Whole, 1 away, and the dotted search gives Half, 0 away, so the
// result is a dotted Half. Value keeps the exact input even when no type matches it.
BeatLength::BeatLength(float length) : Value(length) {
    BeatLengthType a = BeatLengthTypeExtensions::TypeFromFloatValue(length);
    BeatLengthType b = BeatLengthTypeExtensions::TypeFromDottedFloatValue(length);
    float plain = std::fabs(length - BeatLengthTypeExtensions::ToFloatValue(a));
    float dotted = std::fabs(length - 1.5f * BeatLengthTypeExtensions::ToFloatValue(b));
    if (plain < dotted) {
        Type = a;
        IsDotted = false;
    } else {
        Type = b;
        IsDotted = true;
    }
}

// None throws here, since Value is looked up from the type.
BeatLength::BeatLength(BeatLengthType type)
    : Value(BeatLengthTypeExtensions::ToFloatValue(type)), Type(type), IsDotted(false) {}

// The argument's type picks the meaning: BeatLength(4) is a quarter of length 1, while
// BeatLength(4.0f) is a whole of length 4.
BeatLength::BeatLength(int powerOfTwo) : BeatLength(BeatLengthTypeExtensions::TypeFromPowerOfTwo(powerOfTwo)) {}

BeatLength BeatLength::CreateFromPowerOfTwo(int powerOfTwo, bool isDotted) {
    BeatLength b(powerOfTwo);
    b.IsDotted = isDotted;
    return b;
}

// A length of 3.2 is shown as a dotted Half, so the difference is about 0.2. Throws if Type is
// None.
float BeatLength::DiffToValueOfType() const {
    float shown = BeatLengthTypeExtensions::ToFloatValue(Type);
    if (IsDotted) shown *= 1.5f;
    return Value - shown;
}

// The dot is not written: a length of 3.0 reads "Half (duration: 3)".
std::string BeatLength::ToString() const {
    std::ostringstream s;
    s << BeatLengthTypeExtensions::GetName(Type).value_or("") << " (duration: " << Value << ")";
    return s.str();
}

}  // namespace tovrik
