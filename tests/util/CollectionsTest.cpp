/*
 * Checks the list, slice, pool, weighted choice and dictionary helpers on small inputs whose
 * results can be worked out by hand. Where a helper draws random numbers, the test either passes
 * its own draw function or holds a FixedDraws, which replaces the shared random sources until it
 * goes out of scope. The pool tests read their results from a PoolLog that the pool's callbacks
 * write to, so the log has to outlive the pool. Several tests also pin down what is left unchanged
 * after a refused or failed call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "util/collections/DictionaryExtensions.h"
#include "util/collections/ListExtensions.h"
#include "util/collections/ListSlice.h"
#include "util/collections/ObjectPool.h"
#include "util/collections/RandomDraw.h"
#include "util/collections/WeightedRandom.h"
#include "util/functional/FunctionalExtensions.h"

namespace tovrik {
namespace {

namespace LE = ListExtensions;
namespace FE = Functional::FunctionalExtensions;

// Three-way order by comparison instead of a - b, which could overflow for distant values.
int Natural(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Replaces the random draws for one test.
class FixedDraws {
public:
    // Both sources are shared by the whole program, so the fixed values reach draws made deep
    // inside a helper. The range source ignores its bounds, which lets a test hand out an index
    // that the list does not have.
    explicit FixedDraws(float value, std::int32_t index = 0) {
        RandomDraw::SetValueSource([value] { return value; });
        RandomDraw::SetRangeSource([index](std::int32_t, std::int32_t) { return index; });
    }
    // Takes the lambdas out again; otherwise later tests would go on drawing this test's fixed
    // values.
    ~FixedDraws() {
        RandomDraw::SetValueSource(nullptr);
        RandomDraw::SetRangeSource(nullptr);
    }
};

TEST(ListExtensions, ShuffleDrawsFromTheEndDown) {
    std::vector<std::string> list{"a", "b", "c"};
    std::vector<int> bounds;
    // With a draw of 0 each time, the last element c changes places with a, giving c, b, a. Then b
    // in the middle changes places with c, giving b, c, a. The final element has no choice left,
    // so no draw with bound 1 is made.
    LE::Shuffle(list, [&](int bound) {
        bounds.push_back(bound);
        return 0;
    });
    EXPECT_EQ(bounds, (std::vector<int>{3, 2}));
    EXPECT_EQ(list, (std::vector<std::string>{"b", "c", "a"}));

    std::vector<int> one{1};
    LE::Shuffle(one, [&](int) -> int { ADD_FAILURE() << "no draw for one element"; return 0; });

    std::vector<int> many(50);
    for (int i = 0; i < 50; ++i) many[i] = i;
    // Uses the real random source, so no order can be expected. Sorting afterwards must give back
    // 0 to 49, which shows that no element was lost or doubled.
    LE::Shuffle(many);
    std::sort(many.begin(), many.end());
    for (int i = 0; i < 50; ++i) EXPECT_EQ(many[i], i) << "a permutation";
}

struct InsertCase {
    std::vector<int> list;
    int element;
    // The position InsertSorted must return, which is where the new element ends up.
    int index;
    std::vector<int> after;
};

TEST(ListExtensions, InsertSortedGoesAfterEqualElements) {
    // Equal integers look the same in the list, so the returned index shows the side: 2 goes into
    // {1, 2, 3} at index 2, behind the existing 2, not at index 1.
    const InsertCase cases[] = {
        {{1, 2, 3}, 2, 2, {1, 2, 2, 3}},
        {{1, 2, 3}, 9, 3, {1, 2, 3, 9}},
        {{1, 2, 3}, 0, 0, {0, 1, 2, 3}},
        {{}, 5, 0, {5}},
    };
    for (const auto& c : cases) {
        std::vector<int> list = c.list;
        EXPECT_EQ(LE::InsertSorted(list, c.element, Natural), c.index);
        EXPECT_EQ(list, c.after);
    }
}

struct Keyed {
    int key;
    // Tells elements with equal keys apart. The comparers ignore it but operator== does not, so a
    // swap of two equal keys makes the comparison fail.
    char tag;
    bool operator==(const Keyed&) const = default;
};

TEST(ListExtensions, SortsKeepTheOrderOfEqualElements) {
    auto byKey = [](const Keyed& a, const Keyed& b) { return a.key - b.key; };
    const std::vector<Keyed> input{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}};
    const std::vector<Keyed> sorted{{0, 'e'}, {1, 'b'}, {1, 'd'}, {2, 'a'}, {2, 'c'}};

    std::vector<Keyed> list = input;
    LE::StableSort(list, byKey);
    EXPECT_EQ(list, sorted);

    // The same input in a deque shows that the insertion sort is not tied to vector.
    std::deque<Keyed> deque(input.begin(), input.end());
    LE::StableInsertionSort(deque, byKey);
    EXPECT_TRUE(std::equal(deque.begin(), deque.end(), sorted.begin(), sorted.end()));

    std::vector<int> partial{3, 1, 0};
    // The third argument limits the sort to the first two elements, so the 0 stays at the end
    // although it is the smallest.
    LE::StableInsertionSort(partial, Natural, 2);
    EXPECT_EQ(partial, (std::vector<int>{1, 3, 0}));

    std::vector<int> plain{3, 1, 2};
    LE::StableSort(plain);
    EXPECT_EQ(plain, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(LE::IsSorted(plain));
    EXPECT_TRUE(LE::IsSorted(std::vector<int>{1, 1, 2}));
    EXPECT_FALSE(LE::IsSorted(std::vector<int>{1, 3, 2}));
}

TEST(ListExtensions, WrapIndexWrapsOnce) {
    const std::vector<int> five(5), none;
    // A negative index is raised by the count once: -1 becomes 4, but -7 becomes just -2. An index
    // past the end is reduced fully, since INT32_MAX is 5 * 429496729 + 2. An empty list gives the
    // index back unchanged, as there is no count to wrap by.
    const std::tuple<const std::vector<int>*, int, int> cases[] = {
        {&five, -1, 4}, {&five, 7, 2}, {&five, -7, -2}, {&five, 3, 3}, {&none, -3, -3}, {&none, 8, 8},
        {&five, INT32_MAX, 2},
    };
    for (auto [list, index, wrapped] : cases) EXPECT_EQ(LE::WrapIndex(*list, index), wrapped) << index;
}

TEST(ListExtensions, SequenceEqualsTreatsMissingAsEmpty) {
    const std::vector<int> empty, one{1}, same{1}, other{2}, longer{1, 2};
    // A typed null pointer, since a bare nullptr would not tell the template its list type.
    const std::vector<int>* missing = nullptr;
    const std::tuple<const std::vector<int>*, const std::vector<int>*, bool> cases[] = {
        {missing, &empty, true}, {&empty, missing, true}, {missing, missing, true}, {&empty, &one, false},
        {&one, missing, false},  {&one, &same, true},     {&one, &other, false},    {&one, &longer, false},
    };
    for (auto [a, b, equal] : cases) EXPECT_EQ(LE::SequenceEquals(a, b), equal);
}

TEST(ListExtensions, RemovalAndIdentity) {
    // The first and last elements are equal, so the order of what remains shows which one went:
    // removing the first would leave {2, 'y'} in front.
    std::vector<Keyed> list{{1, 'x'}, {2, 'y'}, {1, 'x'}};
    EXPECT_TRUE(LE::RemoveLastOccurrenceOf(list, Keyed{1, 'x'}));
    EXPECT_EQ(list, (std::vector<Keyed>{{1, 'x'}, {2, 'y'}}));
    EXPECT_FALSE(LE::RemoveLastOccurrenceOf(list, Keyed{3, 'z'}));

    // The second pointer holds equal text in another object, so a comparison by value would
    // wrongly find it.
    auto element = std::make_shared<std::string>("same");
    std::vector<std::shared_ptr<std::string>> refs{element};
    EXPECT_TRUE(LE::ContainsByReference(refs, element));
    EXPECT_FALSE(LE::ContainsByReference(refs, std::make_shared<std::string>("same")));

    std::vector<int> values{4, 5};
    EXPECT_EQ(LE::Last(values), 5);
    LE::RemoveLast(values);
    LE::Swap(values, 0, 0);
    EXPECT_EQ(values, (std::vector<int>{4}));
}

TEST(ListExtensions, IndexOutOfRangeIsARangeError) {
    std::vector<int> empty;
    // The drawn index 0 lies outside an empty list, so ChooseRandom has to fail instead of reading
    // an element.
    FixedDraws draws(0.0f, 0);
    EXPECT_THROW(LE::Last(empty), std::out_of_range);
    EXPECT_THROW(LE::RemoveLast(empty), std::out_of_range);
    EXPECT_THROW(LE::ChooseRandom(empty), std::out_of_range);
    std::vector<int> two{1, 2};
    // Index 0 is valid and 2 is not. The check below makes sure nothing was written before the bad
    // index was noticed.
    EXPECT_THROW(LE::Swap(two, 0, 2), std::out_of_range);
    EXPECT_EQ(two, (std::vector<int>{1, 2}));
}

TEST(ListExtensions, ChooseRandomUsesTheDrawnIndex) {
    std::vector<char> list{'a', 'b', 'c'};
    FixedDraws draws(0.0f, 2);
    EXPECT_EQ(LE::ChooseRandom(list), 'c');
}

TEST(ListExtensions, ToStringAllElementsDefaultsAndMapper) {
    EXPECT_EQ(LE::ToStringAllElements(std::vector<int>{1, 2, 3}), "1, 2, 3");
    EXPECT_EQ(LE::ToStringAllElements(std::vector<int>{}), "");
    EXPECT_EQ(LE::ToStringAllElements(std::vector<std::string>{"a", "b"}, "|"), "a|b");
    // The 2 must appear without decimals, which std::to_string would add.
    EXPECT_EQ(LE::ToStringAllElements(std::vector<double>{0.5, 2}), "0.5, 2");
    EXPECT_EQ(LE::ToStringAllElements(std::vector<int>{1, 2}, "-", [](int x) { return std::to_string(x * 10); }),
              "10-20");
}

TEST(ListExtensions, EnumerateReadsTheCountAtItsFirstStep) {
    std::vector<std::string> list{"a", "b"};
    // The sequence refers to the list instead of copying it, which is why the next push_back is
    // still seen.
    auto pairs = LE::Enumerate(list);
    list.push_back("c");  // before the first step: seen
    auto e = pairs.GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), (std::tuple<std::string, int>{"a", 0}));
    // The count was fixed at 3 by the first step. Since push_back may move the vector's storage,
    // the walk must also survive a reallocation.
    list.push_back("d");  // after it: not seen
    std::vector<int> indexes{0};
    while (e.MoveNext()) indexes.push_back(std::get<1>(e.Current()));
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2}));
}

TEST(ListSlice, ViewsAndWritesThroughToTheUnderlyingList) {
    std::vector<int> list{10, 20, 30, 40};
    // The end is exclusive: 1 to 3 covers 20 and 30. The 40 is in the list but outside the slice,
    // so IndexOf does not find it.
    auto slice = ListExtensionsForListSlice::GetListSlice(list, 1, 3);
    EXPECT_EQ(slice.Count(), 2);
    EXPECT_EQ(slice[0], 20);
    EXPECT_EQ(slice.IndexOf(30), 1);
    EXPECT_EQ(slice.IndexOf(40), -1);
    EXPECT_TRUE(slice.Contains(20));
    EXPECT_FALSE(slice.IsReadOnly());

    slice[1] = 31;
    EXPECT_EQ(list[2], 31);

    std::vector<int> array(4, 0);
    slice.CopyTo(array, 1);
    EXPECT_EQ(array, (std::vector<int>{0, 20, 31, 0}));
    // Two elements from position 3 would need a target of five, and the array has four.
    EXPECT_THROW(slice.CopyTo(array, 3), std::out_of_range);

    // Slice index 0 is list index 1. The slice's end moves down with the removal; otherwise 40
    // would slide into view.
    slice.RemoveAt(0);
    EXPECT_EQ(list, (std::vector<int>{10, 31, 40}));
    EXPECT_EQ(slice.Count(), 1);
    EXPECT_TRUE(slice.Remove(31));
    EXPECT_FALSE(slice.Remove(31));
    EXPECT_EQ(slice.Count(), 0);
    EXPECT_EQ(list, (std::vector<int>{10, 40}));

    // Points the same slice object at a new range, here the whole remaining list.
    slice.Setup(list, 0, 2);
    EXPECT_EQ(FE::ToList(FE::Reverse(slice)), (std::vector<int>{40, 10}));
}

TEST(ListSlice, RefusesGrowthAndLeavesBothUnchanged) {
    std::vector<int> list{1, 2, 3};
    ListSlice<int> slice(list, 0, 2);
    EXPECT_THROW(slice.Add(4), NotImplementedException);
    EXPECT_THROW(slice.Insert(0, 4), NotImplementedException);
    EXPECT_THROW(slice.Clear(), NotImplementedException);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(slice.Count(), 2);
    // The insertion has to go through the slice, so its refusal reaches the caller of
    // InsertSorted.
    EXPECT_THROW(LE::InsertSorted(slice, 0, Natural), NotImplementedException);
    EXPECT_THROW(slice[5], std::out_of_range);
}

TEST(ListSlice, EnumerationFollowsRemovalsThroughTheSlice) {
    std::vector<int> list{1, 2, 3, 4, 5};
    ListSlice<int> slice(list, 1, 4);
    std::vector<int> seen;
    // The slice holds 2, 3, 4. Removing 2 moves 3 to position 0, which the walk has passed, so the
    // next step reads 4 at position 1 and the shorter count then ends it. The 3 is skipped.
    for (int x : slice) {
        seen.push_back(x);
        if (x == 2) slice.RemoveAt(0);  // the walk now ends one element earlier
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 4}));
    EXPECT_EQ(list, (std::vector<int>{1, 3, 4, 5}));
}

// Records the pool's callbacks.
struct PoolLog {
    // Serves as the value of each new object too, so objects come out as 1, 2, 3 in order of
    // creation.
    int created = 0;
    std::vector<int> activated, deactivated;
    // The callbacks keep a pointer to this log, so it must stay in place and be destroyed after
    // the pool; the tests declare it first for that reason.
    ObjectPool<int> MakePool(int startCount = 0) {
        return ObjectPool<int>([this] { return ++created; }, [this](int& o) { activated.push_back(o); },
                               [this](int& o) { deactivated.push_back(o); }, startCount);
    }
};

TEST(ObjectPool, GetCreatesOrActivatesTheTop) {
    PoolLog log;
    auto pool = log.MakePool();
    // A newly created object is handed out without the activation callback; that is for objects
    // taken back from the pool.
    EXPECT_EQ(pool.Get(), 1);
    EXPECT_EQ(log.created, 1);
    EXPECT_TRUE(log.activated.empty());
    EXPECT_TRUE(log.deactivated.empty());

    pool.Add(1);
    EXPECT_EQ(log.deactivated, (std::vector<int>{1}));
    EXPECT_EQ(pool.Get(), 1);
    EXPECT_EQ(log.activated, (std::vector<int>{1}));
    EXPECT_EQ(pool.Count(), 0);

    PoolLog reserved;
    auto warm = reserved.MakePool(3);
    EXPECT_EQ(warm.Count(), 3);
    EXPECT_EQ(reserved.deactivated, (std::vector<int>{1, 2, 3}));
}

TEST(ObjectPool, ObjectsReturnedActiveAreDeactivatedLater) {
    PoolLog log;
    auto pool = log.MakePool();
    pool.AddWithoutDeactivating(7);
    pool.AddWithoutDeactivating(8);
    // The 8 went in last and is still active, so it comes out first and needs no callback. That
    // leaves 7 as the one object to deactivate.
    EXPECT_EQ(pool.GetWithoutActivating(), 8);
    pool.DeactivateUnusedObjects();
    EXPECT_EQ(log.deactivated, (std::vector<int>{7}));
    EXPECT_TRUE(log.activated.empty());
    EXPECT_EQ(pool.ActiveObjectsJustAddedToPool(), 0);
    EXPECT_EQ(pool.GetWithoutActivating(), 7) << "count 0: an ordinary Get";
    EXPECT_EQ(log.activated, (std::vector<int>{7}));
}

TEST(ObjectPool, CountAboveTheStackTouchesOnlyObjectsOnIt) {
    PoolLog log;
    auto pool = log.MakePool();
    pool.AddWithoutDeactivating(7);
    pool.AddWithoutDeactivating(8);
    // Plain Get takes both objects that went in active. The later cleanup must not call back for
    // objects that have left, yet must still bring its count to 0.
    EXPECT_EQ(pool.Get(), 8);
    EXPECT_EQ(pool.Get(), 7);
    EXPECT_EQ(pool.GetWithoutActivating(), 1) << "nothing left: a new object";
    pool.DeactivateUnusedObjects();
    EXPECT_TRUE(log.deactivated.empty());
    EXPECT_EQ(pool.ActiveObjectsJustAddedToPool(), 0);
}

TEST(ObjectPool, AnObjectWhoseActivationThrowsStays) {
    // The pool accepts a null deactivation callback. An object must leave the stack after its
    // activation succeeds, or a throwing callback would lose it.
    ObjectPool<int> pool([] { return 0; }, [](int&) { throw std::runtime_error("activate"); }, nullptr);
    pool.Add(5);
    EXPECT_THROW(pool.Get(), std::runtime_error);
    EXPECT_EQ(pool.Count(), 1);
}

TEST(WeightedRandom, ChoosesWhereTheDrawFalls) {
    const std::vector<const char*> entries{"one", "zero", "three"};
    // The weights are 1, 0 and 3, so the total is 4. A draw of 0.25 gives 1, which the first entry
    // just covers; 0.5 gives 2, which runs past "one" and "zero" into "three".
    auto weight = [](const char* e) { return e[0] == 'o' ? 1.0f : e[0] == 'z' ? 0.0f : 3.0f; };
    const std::tuple<float, const char*> cases[] = {{0.5f, "three"}, {0.0f, "one"}, {0.25f, "one"}, {1.0f, "three"}};
    for (auto [draw, chosen] : cases) {
        FixedDraws draws(draw);
        EXPECT_STREQ(WeightedRandom::Choose(entries, weight), chosen) << draw;
    }
    FixedDraws zero(0.0f);
    EXPECT_STREQ(WeightedRandom::Choose(std::vector<const char*>{"zero", "three"}, weight), "zero")
        << "a draw of 0 takes the first entry of non-negative weight";
    // Replaces the source set by the line above while both objects live. With a total of 100 the
    // draw asks for far more than the entries' sum of 4, so the walk finds nothing.
    FixedDraws high(1.0f);
    EXPECT_EQ(WeightedRandom::Choose(entries, weight, 100.0f), nullptr) << "entries ran out";
}

TEST(WeightedRandom, TwoArgumentFormWeighsEachVisitedEntryTwice) {
    const std::vector<int> entries{1, 1, 1};
    int calls = 0;
    FixedDraws draws(0.5f);
    EXPECT_EQ(WeightedRandom::Choose(entries, [&](int w) {
                  ++calls;
                  return float(w);
              }),
              1);
    // Three calls add up the total of 3. The draw then gives 1.5, which the walk reaches at the
    // second entry, making two more calls.
    EXPECT_EQ(calls, 3 + 2);
}

TEST(DictionaryExtensions, GetOrNull) {
    auto value = std::make_shared<int>(3);
    std::map<std::string, std::shared_ptr<int>> dict{{"a", value}};
    EXPECT_EQ(DictionaryExtensions::GetOrNull(dict, "a"), value);
    EXPECT_EQ(DictionaryExtensions::GetOrNull(dict, "b"), nullptr);
}

}  // namespace
}  // namespace tovrik
