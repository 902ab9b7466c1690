/*
 * Checks that sequence operations are lazy, step their sources no more than needed and release
 * them on time. The main table pairs each operation with its input, expected output and expected
 * traffic on the sources; one parameterised test builds it over counting probes, reads it and
 * compares the counts. Separate tests cover what a table row cannot show, such as independent
 * cursors, lists changed during a walk and lifetimes of temporaries. A second table lists number
 * generators, each read twice to show that a sequence can be enumerated again.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <list>
#include <string>
#include <tuple>
#include <vector>

#include "tests/util/Probe.h"
#include "util/functional/F.h"
#include "util/functional/FunctionalExtensions.h"

namespace tovrik {
namespace {

using Functional::Seq;
using test::LiveCursors;
using test::Probe;
using test::ProbeError;
namespace FE = Functional::FunctionalExtensions;
namespace F = Functional::F;

using Sources = std::vector<Seq<int>>;

// Thrown by function arguments, while ProbeError comes from a source. Both derive from
// std::runtime_error, so one handler in the table test catches either.
struct FunError : std::runtime_error {
    FunError() : std::runtime_error("function failure") {}
};

// Works as "not set" because counts and source indexes are not negative. As a throw position it is
// harmless too: a probe moves to index 0 before it compares.
constexpr int kAny = -1;

struct LazyCase {
    // Rows fill the fields by position and leave off trailing defaults, so a new field belongs at
    // the end; in the middle it would shift the values of existing rows.
    const char* name;
    std::vector<std::vector<int>> sources;
    // A function instead of a finished sequence, because the probes it reads are made afresh
    // inside the test.
    std::function<Seq<int>(const Sources&)> build;
    std::vector<int> expected;        // elements delivered before the end (or the exception)
    // Counts calls of MoveNext, including the one that reports the end: reading three elements to
    // the end takes 4.
    std::vector<int> steps = {};      // per source, kAny to skip
    std::vector<int> opens = {};      // per source; empty: one open each, all ended
    int maxOpenAtOnce = kAny;
    // Needed for endless sequences, and to show what has not been opened yet when the consumer
    // leaves early.
    int stopAfter = kAny;             // the consumer releases its cursor after this many elements
    // The throw position is a zero-based element index: 1 throws in place of the second element.
    int throwSource = kAny, throwAt = kAny;
    bool throws = false;              // from a source or from a function argument
};

int Twice(int x) { return 2 * x; }
int Add(int a, int b) { return a + b; }
bool Below3(int x) { return x < 3; }
bool Even(int x) { return x % 2 == 0; }

// The step counts show how far an operation reads. Take of 3 needs just 3 steps, as it does not
// ask for a fourth element, while Filter over four elements needs 5 to learn of the end. Take of 0
// opens its source without stepping it, but Cycle of 0 does not even open it. Two passes of Cycle
// over two elements cost 2 * 3 = 6 steps. Where sources follow one another, the 1 for cursors open
// at once means that each is released before the next is opened.
const std::vector<LazyCase> kLazyCases = {
    {"MapInOrder", {{1, 2, 3}}, [](const Sources& s) { return FE::Map(s[0], Twice); }, {2, 4, 6}, {4}},
    {"FilterCallsOncePerElement", {{1, 2, 3, 4}}, [](const Sources& s) { return FE::Filter(s[0], Even); }, {2, 4}, {5}},
    {"TakeStopsStepping", {{1, 2, 3, 4, 5}}, [](const Sources& s) { return FE::Take(s[0], 3); }, {1, 2, 3}, {3}},
    {"TakeZeroOpensWithoutStep", {{1, 2}}, [](const Sources& s) { return FE::Take(s[0], 0); }, {}, {0}, {1}},
    {"TakeNegative", {{1, 2}}, [](const Sources& s) { return FE::Take(s[0], -1); }, {}, {0}, {1}},
    {"TakeMoreThanThere", {{1, 2}}, [](const Sources& s) { return FE::Take(s[0], 5); }, {1, 2}, {3}},
    {"TakeNeverReachesThrowingElement", {{1, 2, 3}}, [](const Sources& s) { return FE::Take(s[0], 2); }, {1, 2}, {2},
     {}, kAny, kAny, 0, 2},
    {"TakeWhileStopsAtFirstFailure", {{1, 2, 3, 1}}, [](const Sources& s) { return FE::TakeWhile(s[0], Below3); },
     {1, 2}, {3}},
    {"SkipPastTheEnd", {{1, 2, 3}}, [](const Sources& s) { return FE::Skip(s[0], 5); }, {}, {4}},
    {"SkipZero", {{1, 2, 3}}, [](const Sources& s) { return FE::Skip(s[0], 0); }, {1, 2, 3}, {4}},
    {"SkipNegative", {{1, 2, 3}}, [](const Sources& s) { return FE::Skip(s[0], -2); }, {1, 2, 3}, {4}},
    {"SkipOne", {{1, 2, 3}}, [](const Sources& s) { return FE::Skip(s[0], 1); }, {2, 3}, {4}},
    {"SkipWhileThenEverything", {{1, 2, 3, 1}}, [](const Sources& s) { return FE::SkipWhile(s[0], Below3); },
     {3, 1}, {5}},
    {"SkipWhileAllPass", {{1, 2}}, [](const Sources& s) { return FE::SkipWhile(s[0], Below3); }, {}, {3}},
    {"TailOfEmpty", {{}}, [](const Sources& s) { return FE::Tail(s[0]); }, {}, {1}},
    {"TailOfOne", {{1}}, [](const Sources& s) { return FE::Tail(s[0]); }, {}, {2}},
    {"TailOfThree", {{1, 2, 3}}, [](const Sources& s) { return FE::Tail(s[0]); }, {2, 3}, {4}},
    {"ScanStartsWithStartValue", {{1, 2, 3}}, [](const Sources& s) { return FE::Scan(s[0], Add, 10); },
     {10, 11, 13, 16}, {4}},
    {"ScanOfEmpty", {{}}, [](const Sources& s) { return FE::Scan(s[0], Add, 10); }, {10}, {1}},
    {"ScanOpensSourceOnlyForSecondElement", {{1, 2}}, [](const Sources& s) { return FE::Scan(s[0], Add, 10); },
     {10}, {0}, {0}, kAny, 1},
    {"Scan1RunningSums", {{1, 2, 3}}, [](const Sources& s) { return FE::Scan1(s[0], Add); }, {1, 3, 6}, {4}},
    {"Scan1OfEmptyYieldsNothing", {{}}, [](const Sources& s) { return FE::Scan1(s[0], Add); }, {}, {1}},
    {"ZipStopsAtFirstEnded", {{1, 2, 3}, {1, 2, 3, 4, 5}},
     [](const Sources& s) { return FE::ZipWith(s[0], s[1], [](int a, int b) { return 10 * a + b; }); },
     {11, 22, 33}, {4, 3}, {}, 2},
    {"ZipSecondShorter", {{1, 2, 3}, {7}},
     [](const Sources& s) { return FE::ZipWith(s[0], s[1], [](int a, int b) { return 10 * a + b; }); }, {17},
     {2, 2}},
    {"Zip4ShortestWins", {{1, 2}, {3, 4}, {5}, {6, 7}},
     [](const Sources& s) {
         // The first round gives 1 + 3 + 5 + 6 = 15. In the second round the third source ends, so
         // the fourth is not stepped again and its count stays at 1.
         return FE::ZipWith4(s[0], s[1], s[2], s[3], [](int a, int b, int c, int d) { return a + b + c + d; });
     },
     {15}, {2, 2, 2, 1}},
    {"ConcatPassesOverEmpty", {{1, 2}, {}, {3}},
     [](const Sources& s) { return FE::Concat(s[0], {s[1], s[2]}); }, {1, 2, 3}, {3, 1, 2}, {}, 1},
    {"ConcatMapOneValuePerElement", {{1, 2}, {3, 4}},
     [](const Sources& s) { return FE::ConcatMap(s[0], Twice, {s[1]}); }, {2, 4, 6, 8}, {3, 3}, {}, 1},
    {"FConcat", {{1}, {}, {2, 3}}, [](const Sources& s) { return F::Concat(s[0], s[1], s[2]); }, {1, 2, 3},
     {2, 1, 3}, {}, 1},
    {"FConcatMap", {{1}, {2}}, [](const Sources& s) { return F::ConcatMap<int>(Twice, {s[0], s[1]}); }, {2, 4},
     {2, 2}, {}, 1},
    {"AppendStoppedEarlyNeverOpensSecond", {{1, 2}, {3}},
     [](const Sources& s) { return FE::Append(s[0], s[1]); }, {1}, {1, 0}, {1, 0}, kAny, 1},
    {"AppendBoth", {{1, 2}, {3}}, [](const Sources& s) { return FE::Append(s[0], s[1]); }, {1, 2, 3}, {3, 2}, {},
     1},
    {"CycleCountTwoPasses", {{1, 2}}, [](const Sources& s) { return FE::Cycle(s[0], 2); }, {1, 2, 1, 2}, {6},
     {2}, 1},
    {"CycleCountZeroOpensNothing", {{1, 2}}, [](const Sources& s) { return FE::Cycle(s[0], 0); }, {}, {0}, {0}},
    {"CycleEndless", {{1, 2}}, [](const Sources& s) { return FE::Cycle(s[0]); }, {1, 2, 1, 2, 1}, {kAny}, {3}, 1,
     5},
    {"CycleOfEmptyEnds", {{}}, [](const Sources& s) { return FE::Cycle(s[0]); }, {}, {1}},
    {"ReverseOfNonList", {{1, 2, 3}}, [](const Sources& s) { return FE::Reverse(s[0]); }, {3, 2, 1}, {4}},
    // Failures: delivered elements, then the exception, with every source released.
    {"MapFunctionThrows", {{1, 2, 3}},
     [](const Sources& s) {
         return FE::Map(s[0], [](int x) {
             // The 1 has been delivered by then. The second step succeeds and the function fails
             // on its element, hence two steps and one result.
             if (x == 2) throw FunError();
             return x;
         });
     },
     {1}, {2}, {}, kAny, kAny, kAny, kAny, true},
    {"FilterSourceThrows", {{1, 2, 3}}, [](const Sources& s) { return FE::Filter(s[0], Even); }, {}, {2}, {},
     kAny, kAny, 0, 1, true},
    {"TakeWhileFunctionThrows", {{1, 2}},
     [](const Sources& s) {
         // Fails on the first element, so nothing is delivered after a single step.
         return FE::TakeWhile(s[0], [](int) -> bool { throw FunError(); });
     },
     {}, {1}, {}, kAny, kAny, kAny, kAny, true},
    {"ZipSecondSourceThrows", {{1, 2, 3}, {4, 5}},
     [](const Sources& s) { return FE::ZipWith(s[0], s[1], Add); }, {5}, {2, 2}, {}, kAny, kAny, 1, 1, true},
    {"ConcatLaterSourceThrows", {{1}, {2, 3}}, [](const Sources& s) { return FE::Concat(s[0], {s[1]}); }, {1, 2},
     {2, 2}, {}, kAny, kAny, 1, 1, true},
    {"Scan1FunctionThrows", {{1, 2}},
     [](const Sources& s) { return FE::Scan1(s[0], [](int, int) -> int { throw FunError(); }); }, {1}, {2}, {},
     kAny, kAny, kAny, kAny, true},
};

// GoogleTest finds this overload through the type's namespace and prints the name instead of the
// object's raw bytes.
void PrintTo(const LazyCase& c, std::ostream* os) { *os << c.name; }

class LazyOperation : public testing::TestWithParam<LazyCase> {};

TEST_P(LazyOperation, StepsAndReleasesItsSources) {
    const LazyCase& c = GetParam();
    // One counter for all sources of the case, because the number open at once cannot be told from
    // the separate counts.
    auto live = std::make_shared<LiveCursors>();
    std::vector<Probe> probes;
    Sources seqs;
    for (std::size_t i = 0; i < c.sources.size(); ++i) {
        // Just the chosen source gets a throw position. The probes share their state with their
        // sequences, so the counts stay readable here even after the vector has moved them.
        probes.emplace_back(c.sources[i], static_cast<int>(i) == c.throwSource ? c.throwAt : -1, live);
        seqs.push_back(probes.back().Seq());
    }

    Seq<int> result = c.build(seqs);
    // Checked before a cursor is requested, so an operation that reads while it is being built is
    // caught here.
    for (const Probe& p : probes) EXPECT_EQ(p.Counts().opens, 0) << "creating an operation reads nothing";

    std::vector<int> got;
    bool threw = false;
    {
        // The cursor lives in its own block, so the counts below are taken after its destruction.
        // For a case that stops early, that destruction is what releases the sources.
        auto e = result.GetEnumerator();
        try {
            // The limit is tested before MoveNext, so a case that stops after one element does not
            // make a second step that would spoil the counts.
            while ((c.stopAfter == kAny || static_cast<int>(got.size()) < c.stopAfter) && e.MoveNext())
                got.push_back(e.Current());
        } catch (const std::runtime_error&) {
            threw = true;
            // Runs while the failed cursor still exists: the operation itself must let go of its
            // sources, not leave that to the cursor's destructor.
            for (const Probe& p : probes)
                EXPECT_EQ(p.Counts().releases, p.Counts().opens) << "released before the exception arrived";
            EXPECT_FALSE(e.MoveNext()) << "a failed cursor is finished";
        }
        // A case that stopped early is left out because its cursor still rightly holds open
        // sources.
        if (c.stopAfter == kAny && !threw) {
            for (const Probe& p : probes)
                EXPECT_EQ(p.Counts().releases, p.Counts().opens) << "released at the end, before the cursor is";
            EXPECT_FALSE(e.MoveNext()) << "a finished cursor stays finished";
        }
    }

    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(threw, c.throws);
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const auto& n = probes[i].Counts();
        SCOPED_TRACE("source " + std::to_string(i));
        EXPECT_EQ(n.releases, n.opens) << "every open cursor is released exactly once";
        EXPECT_EQ(n.stepsAfterEnd, 0) << "never stepped past its end";
        // A row may list fewer sources than it has, so the length is checked before the index.
        if (i < c.steps.size() && c.steps[i] != kAny) {
            EXPECT_EQ(n.steps, c.steps[i]);
        }
        // A row that gives opens at all must give one for each source, as this index has no length
        // check.
        EXPECT_EQ(n.opens, c.opens.empty() ? 1 : c.opens[i]);
    }
    if (c.maxOpenAtOnce != kAny) {
        EXPECT_EQ(live->max, c.maxOpenAtOnce);
    }
}

// Names each test after its row instead of a number. GoogleTest requires these names to be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Table, LazyOperation, testing::ValuesIn(kLazyCases),
                         [](const testing::TestParamInfo<LazyCase>& info) { return std::string(info.param.name); });

TEST(LazySequence, EachEnumerationReadsTheSourceAgainFromItsBeginning) {
    Probe probe({1, 2, 3});
    auto doubled = FE::Map(probe.Seq(), Twice);
    std::vector<int> first = FE::ToList(doubled);
    std::vector<int> second;
    for (int x : doubled) second.push_back(x);
    EXPECT_EQ(first, (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(second, first);
    // One open for ToList and one for the range-for: the results of the first pass are not stored
    // for the second.
    EXPECT_EQ(probe.Counts().opens, 2);
    EXPECT_EQ(probe.Counts().releases, 2);
}

TEST(LazySequence, TwoCursorsOfOneSequenceAreIndependent) {
    std::vector<int> v{1, 2, 3};
    auto tail = FE::Tail(v);
    auto a = tail.GetEnumerator();
    auto b = tail.GetEnumerator();
    ASSERT_TRUE(a.MoveNext());
    ASSERT_TRUE(a.MoveNext());
    ASSERT_TRUE(b.MoveNext());
    // Cursor a has moved two steps past the dropped 1 and b just one, so a position shared between
    // them would show up here.
    EXPECT_EQ(a.Current(), 3);
    EXPECT_EQ(b.Current(), 2);
}

TEST(LazySequence, BreakingOutOfARangeForReleasesEverySource) {
    Probe first({1, 2}), second({3, 4});
    for (const auto& x : FE::Zip(first.Seq(), second.Seq())) {
        (void)x;
        // Leaving the loop destroys the hidden cursor in mid-sequence, and it must pass the
        // release on to both sources.
        break;
    }
    EXPECT_EQ(first.Counts().releases, 1);
    EXPECT_EQ(second.Counts().releases, 1);
}

TEST(LazySequence, ACursorOutlivesItsSequenceObject) {
    // The vector and the sequence are temporaries that are gone after this statement, so the
    // cursor has to keep alive what it reads.
    Functional::Enumerator<int> e = FE::Map(std::vector<int>{5, 6}, Twice).GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 10);
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 12);
    EXPECT_FALSE(e.MoveNext());
}

TEST(LazySequence, CursorRefusesRewindAndReadsOutsideAnElement) {
    auto e = F::Range(2).GetEnumerator();
    // No element is current before the first step, nor after the end as tested below; both reads
    // must throw.
    EXPECT_THROW(e.Current(), std::logic_error);
    EXPECT_THROW(e.Reset(), NotSupportedException);
    while (e.MoveNext()) {
    }
    EXPECT_THROW(e.Current(), std::logic_error);
}

TEST(LazySequence, ReverseReadsANonListToItsEndAtTheFirstStep) {
    Probe probe({1, 2, 3});
    auto e = FE::Reverse(probe.Seq()).GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 3);
    // Three elements and the end make 4 steps, all taken for the first result. The source is
    // already released although the reversed cursor is still open.
    EXPECT_EQ(probe.Counts().steps, 4);
    EXPECT_EQ(probe.Counts().releases, 1);
}

TEST(LazySequence, ReverseUsesAListInPlaceAsItIsAtTheFirstStep) {
    std::vector<int> v{1, 2, 3};
    auto reversed = FE::Reverse(v);
    // Reverse refers to the vector and has not looked at its size yet, so the added 4 comes out
    // first.
    v.push_back(4);
    EXPECT_EQ(FE::ToList(reversed), (std::vector<int>{4, 3, 2, 1}));

    // A list that shrinks under a running Reverse is not read outside its end.
    auto e = reversed.GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    // The walk stands at index 3 and would read index 2 next, which the emptied vector no longer
    // has. The step must notice this instead of reading freed elements.
    v.clear();
    EXPECT_THROW(e.MoveNext(), std::out_of_range);
}

TEST(LazySequence, StdContainersConvertAndTemporariesAreKeptAlive) {
    // A std::list has no access by index, so Reverse cannot walk it from the back by position.
    std::list<std::string> words{"a", "b", "c"};
    EXPECT_EQ(FE::ToList(FE::Reverse(words)), (std::vector<std::string>{"c", "b", "a"}));
    // The sequence must take over the temporary vector, which would otherwise be gone by the next
    // line.
    auto owned = FE::Take(std::vector<std::string>{"x", "y", "z"}, 2);
    EXPECT_EQ(FE::ToList(owned), (std::vector<std::string>{"x", "y"}));
    const int array[] = {1, 2, 3};
    EXPECT_EQ(FE::ToList(FE::Reverse(array)), (std::vector<int>{3, 2, 1}));
    Seq<int> braced{1, 2};
    EXPECT_EQ(FE::ToList(FE::Append(braced, std::vector<int>{3})), (std::vector<int>{1, 2, 3}));
}

TEST(LazySequence, ZipFamilyYieldsTuplesInArgumentOrder) {
    std::vector<int> numbers{1, 2, 3};
    std::vector<std::string> words{"a", "b"};
    std::vector<char> letters{'x', 'y', 'z'};
    std::vector<double> reals{0.5, 1.5, 2.5};
    // The words run out after two, so the third number has no partner and is dropped.
    EXPECT_EQ(FE::ToList(FE::Zip(numbers, words)),
              (std::vector<std::tuple<int, std::string>>{{1, "a"}, {2, "b"}}));
    EXPECT_EQ(FE::ToList(FE::Zip3(numbers, words, letters)),
              (std::vector<std::tuple<int, std::string, char>>{{1, "a", 'x'}, {2, "b", 'y'}}));
    EXPECT_EQ(FE::ToList(FE::Zip4(numbers, letters, reals, numbers)),
              (std::vector<std::tuple<int, char, double, int>>{{1, 'x', 0.5, 1}, {2, 'y', 1.5, 2}, {3, 'z', 2.5, 3}}));
    // The comparison is turned into "0" or "1" by std::to_string: 0.5 gives "1x0" and 1.5 gives
    // "2y1".
    EXPECT_EQ(FE::ToList(FE::ZipWith3(numbers, letters, reals,
                                      [](int n, char l, double r) { return std::to_string(n) + l + std::to_string(r > 1); })),
              (std::vector<std::string>{"1x0", "2y1", "3z1"}));
}

struct GeneratorCase {
    const char* name;
    // Stored ready-made, unlike in LazyCase, because generators read no source that would need
    // counting.
    Seq<int> seq;
    std::vector<int> expected;
};

// The rows near the integer limits must end without overflow. Starting at INT_MAX - 2 with step 5,
// the next value does not fit, so one element is all there is. With step -1 up to 0, the values
// move away from the end and stay below it, so the sequence stops after INT_MIN, the last value an
// int can hold. A zero step does not advance, so that row repeats its start and needs Take to end
// it, as does the endless Repeat.
const std::vector<GeneratorCase> kGeneratorCases = {
    {"RangeOfThree", F::Range(3), {0, 1, 2}},
    {"RangeOfNegative", F::Range(-4), {}},
    {"RangeEmpty", F::Range(5, 5), {}},
    {"RangeWithStep", F::Range(0, 10, 3), {0, 3, 6, 9}},
    {"RangeInclusive", F::RangeInclusive(1, 3), {1, 2, 3}},
    {"RangeInclusiveWithStep", F::RangeInclusive(0, 10, 5), {0, 5, 10}},
    {"RangeInclusiveToIntMax", F::RangeInclusive(INT_MAX - 1, INT_MAX), {INT_MAX - 1, INT_MAX}},
    {"RangeStepPastIntMaxEnds", F::Range(INT_MAX - 2, INT_MAX, 5), {INT_MAX - 2}},
    {"RangeInclusiveStepPastIntMaxEnds", F::RangeInclusive(INT_MAX - 3, INT_MAX, 2), {INT_MAX - 3, INT_MAX - 1}},
    {"NegativeStepStopsAtIntMin", F::Range(INT_MIN + 1, 0, -1), {INT_MIN + 1, INT_MIN}},
    {"ZeroStepRepeatsStart", FE::Take(F::Range(5, 6, 0), 3), {5, 5, 5}},
    {"RepeatCounted", F::Repeat(7, 2), {7, 7}},
    {"RepeatNegativeCount", F::Repeat(7, -1), {}},
    {"RepeatEndless", FE::Take(F::Repeat(7), 3), {7, 7, 7}},
    {"Id", F::Id(7), {7}},
};

void PrintTo(const GeneratorCase& c, std::ostream* os) { *os << c.name; }

class Generator : public testing::TestWithParam<GeneratorCase> {};

TEST_P(Generator, YieldsItsValues) {
    const auto& c = GetParam();
    EXPECT_EQ(FE::ToList(c.seq), c.expected);
    // The second read must start from the beginning, so the position has to live in the cursor and
    // not in the sequence.
    EXPECT_EQ(FE::ToList(c.seq), c.expected) << "enumerated again";
}

INSTANTIATE_TEST_SUITE_P(Table, Generator, testing::ValuesIn(kGeneratorCases),
                         [](const testing::TestParamInfo<GeneratorCase>& info) { return std::string(info.param.name); });

// The table tests above run under the name Table/Generator, so this plain test can use Generator
// as its suite name.
TEST(Generator, CharRangeIsInclusiveUpToTheLastUnit) {
    EXPECT_EQ(FE::ToList(F::CharRange(u'a', u'c')), (std::vector<char16_t>{u'a', u'b', u'c'}));
    EXPECT_TRUE(FE::ToList(F::CharRange(u'c', u'a')).empty());
    // 0xFFFF is the largest char16_t. A counter of that type would wrap to 0 after it, and a loop
    // testing for "not above the last" would not end.
    EXPECT_EQ(FE::ToList(F::CharRange(u'\xFFFE', u'\xFFFF')), (std::vector<char16_t>{u'\xFFFE', u'\xFFFF'}));
}

}  // namespace
}  // namespace tovrik
