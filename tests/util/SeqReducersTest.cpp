/*
 * Runs the reducing functions of FunctionalExtensions over short sequences and checks both the
 * result and how they treat their source. A table of cases feeds one parameterised test, which
 * hands each reducer a sequence from its own Probe and afterwards reads the Probe's counts of
 * opens, steps and releases. The remaining tests cover what an int table can't express: the
 * exception's text, ties between equal elements, key calls, wrapping sums, default values and the
 * copy made by ToList.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "tests/util/Probe.h"
#include "util/functional/F.h"
#include "util/functional/FunctionalExtensions.h"

namespace tovrik {
namespace {

using Functional::EmptySequenceException;
using Functional::Seq;
using test::Probe;
using test::ProbeError;
namespace FE = Functional::FunctionalExtensions;
namespace F = Functional::F;

// Means "not checked" as a step count. As a throwing position it matches no element, since
// positions start at 0.
constexpr int kAny = -1;

enum class Outcome { Value, Empty, Fails };

// Rows fill these fields by position, so the order here is part of the table. The defaulted fields
// come last so that a plain value case can leave them out.
struct ReducerCase {
    const char* name;
    std::vector<int> values;
    // Rows whose reducer gives a bool cast it to int, so that one signature serves the whole
    // table.
    std::function<int(const Seq<int>&)> reduce;
    int expected;  // for Outcome::Value
    // Counts the step that finds the end as well: reading n elements to the end takes n + 1 steps,
    // so an empty source takes 1.
    int steps = kAny;
    Outcome outcome = Outcome::Value;
    // Zero-based position of the element whose step throws. With {1, 2, 3} and 1, the first step
    // gives 1 and the second throws, which makes 2 steps.
    int throwAt = kAny;
};

bool Even(int x) { return x % 2 == 0; }
// Subtraction shows the direction of a fold: from the left ((10 - 1) - 2) - 3 is 4, from the right
// 1 - (2 - (3 - 10)) would be -8.
int Sub(int a, int b) { return a - b; }

// The step counts pin down early exits: All over {2, 3, 4} stops at 3 after 2 steps, while {2, 4}
// needs a third to see the end. Rows that expect an exception carry 0 as a filler, which is not
// compared. In MaxByFirstOfEqualKeys the keys are 3, 3 and 1, so the earlier element 3 wins over
// 7. In FoldFunctionThrows the function fails on the first element, hence a single step.
const std::vector<ReducerCase> kReducerCases = {
    {"AllOfEmptyIsTrue", {}, [](const Seq<int>& s) { return int(FE::All(s, Even)); }, 1, 1},
    {"AllStopsAtFirstFailure", {2, 3, 4}, [](const Seq<int>& s) { return int(FE::All(s, Even)); }, 0, 2},
    {"AllPass", {2, 4}, [](const Seq<int>& s) { return int(FE::All(s, Even)); }, 1, 3},
    {"AnyOfEmptyIsFalse", {}, [](const Seq<int>& s) { return int(FE::Any(s, Even)); }, 0, 1},
    {"AnyNeverReachesThrowingElement", {1, 2, 3}, [](const Seq<int>& s) { return int(FE::Any(s, Even)); }, 1, 2,
     Outcome::Value, 2},
    {"AnyNonePass", {1, 3}, [](const Seq<int>& s) { return int(FE::Any(s, Even)); }, 0, 3},
    {"NullOfEmpty", {}, [](const Seq<int>& s) { return int(FE::Null(s)); }, 1, 1},
    {"NullTakesOneStep", {1, 2}, [](const Seq<int>& s) { return int(FE::Null(s)); }, 0, 1},
    {"Length", {4, 5, 6}, [](const Seq<int>& s) { return FE::Length(s); }, 3, 4},
    {"HeadTakesOneStep", {4, 5}, [](const Seq<int>& s) { return FE::Head(s); }, 4, 1},
    {"HeadOfEmpty", {}, [](const Seq<int>& s) { return FE::Head(s); }, 0, 1, Outcome::Empty},
    {"HeadOrDefaultOfEmpty", {}, [](const Seq<int>& s) { return FE::HeadOrDefault(s); }, 0, 1},
    {"FoldIsLeft", {1, 2, 3}, [](const Seq<int>& s) { return FE::Fold(s, Sub, 10); }, 4, 4},
    {"FoldOfEmpty", {}, [](const Seq<int>& s) { return FE::Fold(s, Sub, 10); }, 10, 1},
    {"Fold1IsLeft", {10, 1, 2}, [](const Seq<int>& s) { return FE::Fold1(s, Sub); }, 7, 4},
    {"Fold1OfEmpty", {}, [](const Seq<int>& s) { return FE::Fold1(s, Sub); }, 0, 1, Outcome::Empty},
    {"Max", {3, 7, 5}, [](const Seq<int>& s) { return FE::Max(s); }, 7, 4},
    {"MaxOfEmpty", {}, [](const Seq<int>& s) { return FE::Max(s); }, 0, 1, Outcome::Empty},
    {"Min", {3, 1, 5}, [](const Seq<int>& s) { return FE::Min(s); }, 1, 4},
    {"MinOfEmpty", {}, [](const Seq<int>& s) { return FE::Min(s); }, 0, 1, Outcome::Empty},
    {"MaxByFirstOfEqualKeys", {3, 7, 5}, [](const Seq<int>& s) { return FE::MaxBy(s, [](int x) { return x % 4; }); },
     3, 4},
    {"MinByOfEmpty", {}, [](const Seq<int>& s) { return FE::MinBy(s, [](int x) { return x; }); }, 0, 1,
     Outcome::Empty},
    {"Sum", {1, 2, 3}, [](const Seq<int>& s) { return FE::Sum(s); }, 6, 4},
    {"SumSourceThrows", {1, 2, 3}, [](const Seq<int>& s) { return FE::Sum(s); }, 0, 2, Outcome::Fails, 1},
    {"FoldFunctionThrows", {1, 2},
     [](const Seq<int>& s) { return FE::Fold(s, [](int, int) -> int { throw ProbeError(); }, 0); }, 0, 1,
     Outcome::Fails},
    {"MaxByKeyThrows", {1, 2},
     [](const Seq<int>& s) { return FE::MaxBy(s, [](int x) -> int { if (x == 2) throw ProbeError(); return x; }); },
     0, 2, Outcome::Fails},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReducerCase. Failures then show the case name instead of raw bytes.
void PrintTo(const ReducerCase& c, std::ostream* os) { *os << c.name; }

class Reducer : public testing::TestWithParam<ReducerCase> {};

TEST_P(Reducer, ReadsItsSourceOnceAndReleasesIt) {
    const ReducerCase& c = GetParam();
    // One Probe per case, so the counts below belong to a single reduction.
    Probe probe(c.values, c.throwAt);
    switch (c.outcome) {
        case Outcome::Value: EXPECT_EQ(c.reduce(probe.Seq()), c.expected); break;
        case Outcome::Empty: EXPECT_THROW(c.reduce(probe.Seq()), EmptySequenceException); break;
        case Outcome::Fails: EXPECT_THROW(c.reduce(probe.Seq()), ProbeError); break;
    }
    // Checked for all three outcomes, so a reducer must release its source also when it leaves by
    // an exception. The sequence was a temporary of the statement above and is gone by now.
    EXPECT_EQ(probe.Counts().opens, 1);
    EXPECT_EQ(probe.Counts().releases, 1);
    EXPECT_EQ(probe.Counts().stepsAfterEnd, 0);
    // Each row now gives a step count; the test lets a new row omit it.
    if (c.steps != kAny) {
        EXPECT_EQ(probe.Counts().steps, c.steps);
    }
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, Reducer, testing::ValuesIn(kReducerCases),
                         [](const testing::TestParamInfo<ReducerCase>& info) { return std::string(info.param.name); });

TEST(Reducer, EmptySourceMessage) {
    try {
        FE::Head(std::vector<int>{});
        // Reached only if Head returns normally; the table checks the exception's type, this test
        // its text.
        FAIL();
    } catch (const EmptySequenceException& e) {
        EXPECT_STREQ(e.what(), "Sequence contains no elements");
    }
}

// Compares by value only, so equal elements can be told apart by id.
struct Tagged {
    int value;
    char id;
    auto operator<=>(const Tagged& o) const { return value <=> o.value; }
    // A hand-written <=> supplies the ordering operators but not ==, so equality is spelled out
    // and ignores id too.
    bool operator==(const Tagged& o) const { return value == o.value; }
};

// With two 7s and two 1s, a reducer that replaced its best on equality would return 'c' and 'e'.
TEST(Reducer, TiesKeepTheFirstElement) {
    std::vector<Tagged> items{{3, 'a'}, {7, 'b'}, {7, 'c'}, {1, 'd'}, {1, 'e'}};
    EXPECT_EQ(FE::Max(items).id, 'b');
    EXPECT_EQ(FE::Min(items).id, 'd');
    EXPECT_EQ(FE::MaxBy(items, [](const Tagged& t) { return t.value; }).id, 'b');

    // The sizes are 2, 1 and 1, so "c" and "d" tie and the earlier one is kept.
    std::vector<std::string> texts{"ab", "c", "d"};
    EXPECT_EQ(FE::MinBy(texts, [](const std::string& s) { return s.size(); }), "c");
}

// Three elements allow three calls; working out the best element's key again at each comparison
// would exceed that. The list also shows that random access isn't needed.
TEST(Reducer, MaxByCallsTheKeyOncePerElement) {
    int calls = 0;
    std::list<int> values{5, 9, 2};
    EXPECT_EQ(FE::MaxBy(values,
                        [&](int x) {
                            ++calls;
                            return x;
                        }),
              9);
    EXPECT_EQ(calls, 3);
}

TEST(Reducer, SumsWrapAroundAndFloatsStayFloats) {
    EXPECT_EQ(FE::Sum(std::vector<float>{}), 0.0f);
    EXPECT_EQ(FE::Sum(std::vector<float>{0.5f, 0.25f}), 0.75f);
    // 4000000000 doesn't fit in 32 bits; less 2^32 (4294967296) it becomes -294967296.
    EXPECT_EQ(FE::Sum(std::vector<std::int32_t>{2000000000, 2000000000}), -294967296);
    EXPECT_EQ(FE::Sum(std::vector<std::int64_t>{std::numeric_limits<std::int64_t>::max(), 1}),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(FE::Sum(std::vector<int>{1, 2}, [](int) { return std::int32_t{2000000000}; }), -294967296);
    auto floatSum = FE::Sum(std::vector<int>{1, 2}, [](int x) { return x * 0.5f; });
    // Fails the build if the sum of a float selector is widened to double. The values 0.5 and 1
    // are exact in binary, so comparing with == is sound.
    static_assert(std::is_same_v<decltype(floatSum), float>);
    EXPECT_EQ(floatSum, 1.5f);
}

TEST(Reducer, DefaultsAndGenerators) {
    EXPECT_EQ(FE::HeadOrDefault(std::vector<std::shared_ptr<int>>{}), nullptr);
    EXPECT_EQ(FE::HeadOrDefault(std::vector<std::string>{}), "");
    EXPECT_EQ(FE::Length(F::Range(5)), 5);
    // Null takes a single step, so it doesn't matter how much the generator could still give.
    EXPECT_FALSE(FE::Null(F::Repeat(1)));
}

TEST(Reducer, ToListEnumeratesOnceIntoAnIndependentList) {
    Probe probe({1, 2, 3});
    // ToList pulls through Map, which pulls from the probe, so one open proves that the whole
    // chain ran once.
    std::vector<int> list = FE::ToList(FE::Map(probe.Seq(), [](int x) { return x * 3; }));
    EXPECT_EQ(list, (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(probe.Counts().opens, 1);
    EXPECT_EQ(probe.Counts().releases, 1);

    std::vector<int> source{1, 2};
    std::vector<int> copy = FE::ToList(source);
    // Changing the source after the copy would show up in it if the two shared storage.
    source[0] = 99;
    EXPECT_EQ(copy, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace tovrik
