#include <gtest/gtest.h>

#include "engine/render/DrawList.h"

using namespace engine;

namespace {
DrawKey Key(DrawQueue q, float order, int group, int layer, int sorting) { return {q, order, group, layer, sorting}; }

std::vector<int> DrawOrder(DrawList& list) {
    std::vector<int> out;
    for (auto& item : list.Sorted()) out.push_back(item.isClear ? -1 - int(item.index) : int(item.index));
    return out;
}
}  // namespace

TEST(DrawListTest, SortsByQueueOrderGroupLayerSortingThenSubmission) {
    DrawList list;
    DrawQuad q;
    list.Add(Key(DrawQueue::Overlay, -5, 0, 0, 0), q);   // 0: overlay draws after every camera
    list.Add(Key(DrawQueue::Cameras, 2, 1, 0, 0), q);    // 1: camera of depth 2
    list.Add(Key(DrawQueue::Cameras, 0, 0, 0, 5), q);    // 2: depth 0, order 5
    list.Add(Key(DrawQueue::Cameras, 0, 0, 0, -1), q);   // 3: depth 0, order -1
    list.Add(Key(DrawQueue::Cameras, 0, 0, 1, -9), q);   // 4: higher sorting layer wins over order
    list.Add(Key(DrawQueue::Cameras, 0, 0, 0, 5), q);    // 5: equal key: after 2
    list.AddClear(Key(DrawQueue::Cameras, 0, 0, 0, 0), Color::black(), {});  // clear 0
    list.AddClear(Key(DrawQueue::Cameras, 2, 1, 0, 0), Color::black(), {});  // clear 1
    EXPECT_EQ(DrawOrder(list), (std::vector<int>{-1, 3, 2, 5, 4, -2, 1, 0}));
}

TEST(DrawListTest, EqualDepthCamerasKeepTheirOwnSlots) {
    DrawList list;
    DrawQuad q;
    list.Add(Key(DrawQueue::Cameras, 0, 1, 0, 0), q);  // second camera's quad submitted first
    list.Add(Key(DrawQueue::Cameras, 0, 0, 0, 99), q);
    list.AddClear(Key(DrawQueue::Cameras, 0, 1, 0, 0), Color::black(), {});
    // The second camera's clear must not wipe the first camera's quads.
    EXPECT_EQ(DrawOrder(list), (std::vector<int>{1, -1, 0}));
}
