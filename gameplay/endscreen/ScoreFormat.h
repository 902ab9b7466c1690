#pragma once
// Number formats of the score displays: whole numbers and ratios rounded with halves to even
// (as the stored scores are), and percentages with at most one decimal.
#include <string>

namespace tovrik::ScoreFormat {

// Halves to even.
double RoundHalfEven(double value);
// The ratio rounded to 3 decimals, halves to even.
double RoundRatio(double ratio);
// "{0:0}": the value rounded to a whole number, halves to even.
std::string Whole(double value);
// "{0:0.#}%" of ratio × 100: "70%", "69.5%".
std::string Percentage(double ratio);
// "{0:00}:{1:00}" of whole minutes and remaining seconds.
std::string MinutesSeconds(int seconds);
// Replaces "{0}", "{1}", ... by the arguments; other braces stay.
std::string Format(std::string text, const std::string& a0, const std::string& a1 = {});

}  // namespace tovrik::ScoreFormat
