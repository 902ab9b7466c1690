/*
 * Collects quads and clears in separate arrays, with one item per entry that holds its key and its
 * index there. Adding only marks the items unsorted; Sorted orders them when asked.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <tuple>

namespace engine {

bool DrawKey::operator<(const DrawKey& o) const {
    return std::tie(queue, order, group, sortingLayer, sortingOrder) <
           std::tie(o.queue, o.order, o.group, o.sortingLayer, o.sortingOrder);
}

void DrawList::Add(const DrawKey& key, const DrawQuad& quad) {
    // The index is the quad's place before it is pushed, so the item has to be recorded first.
    items_.push_back({key, uint32_t(items_.size()), false, uint32_t(quads_.size())});
    quads_.push_back(quad);
    sorted_ = false;
}

void DrawList::AddRect(const DrawKey& key, const Texture* texture, Rect r, Rect uv, Color color) {
    DrawQuad q;
    q.texture = texture;
    q.uv = uv;
    q.corners[0] = {r.xMin(), r.yMin()};
    q.corners[1] = {r.xMin(), r.yMax()};
    q.corners[2] = {r.xMax(), r.yMax()};
    q.corners[3] = {r.xMax(), r.yMin()};
    q.color = color;
    Add(key, q);
}

void DrawList::AddClear(const DrawKey& key, Color color, Rect viewport) {
    DrawKey k = key;
    k.sortingLayer = INT_MIN;  // ahead of everything in its slot
    k.sortingOrder = INT_MIN;
    items_.push_back({k, uint32_t(items_.size()), true, uint32_t(clears_.size())});
    clears_.push_back({k, color, viewport});
    sorted_ = false;
}

const std::vector<DrawList::Item>& DrawList::Sorted() {
    if (!sorted_) {
        // std::sort may reorder equals, so the sequence decides: of two items with equal keys,
        // numbers 3 and 7, number 3 draws first. The returned reference shows later additions only
        // after another call.
        std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
            if (a.key < b.key) return true;
            if (b.key < a.key) return false;
            return a.sequence < b.sequence;
        });
        sorted_ = true;
    }
    return items_;
}

void DrawList::Clear() {
    quads_.clear();
    clears_.clear();
    items_.clear();
    // An empty list counts as sorted.
    sorted_ = true;
}

}  // namespace engine
