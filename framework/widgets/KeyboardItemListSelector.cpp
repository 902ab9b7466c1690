/*
 * Keeps one list index, with -1 for no selection, and moves it by a step or by a caller's filter.
 * Plain steps and count changes pass through Clamp, which wraps or stops at the ends; filter
 * results do not. Each move first checks whether the highlight was lost, and then leaves the index
 * where it is.
 */
#include "framework/widgets/KeyboardItemListSelector.h"

#include "engine/ui/EventSystem.h"

namespace tovrik {

void KeyboardItemListSelector::SetSelectedIndex(int index) { selectedIndex_ = Clamp(index); }

void KeyboardItemListSelector::SetItemCount(int itemCount) {
    itemCount_ = itemCount < 0 ? 0 : itemCount;
    // The -1 is kept out of Clamp because a looping list would turn it into the last item.
    if (selectedIndex_ != -1) selectedIndex_ = Clamp(selectedIndex_);
}

int KeyboardItemListSelector::Clamp(int index) const {
    if (doLoopSelection_) {
        // An empty list has nothing to loop over.
        if (itemCount_ <= 0) return -1;
        // One count is added or taken off, which suits single steps: with 5 items, -1 becomes 4
        // and 5 becomes 0.
        if (index < 0) return index + itemCount_;
        if (index >= itemCount_) return index - itemCount_;
        return index;
    }
    // An empty list gives -1 here too, as its last index is -1.
    if (index < 0) return 0 > itemCount_ - 1 ? itemCount_ - 1 : 0;
    if (index > itemCount_ - 1) return itemCount_ - 1;
    return index;
}

bool KeyboardItemListSelector::ShouldHighlightItemFirst() const {
    if (selectedIndex_ == -1) return false;
    engine::EventSystem* es = engine::EventSystem::current();
    return es && !es->currentSelectedGameObject();
}

void KeyboardItemListSelector::Next() {
    if (ShouldHighlightItemFirst()) return;
    selectedIndex_ = Clamp(selectedIndex_ + 1);
}

void KeyboardItemListSelector::Next(const std::function<int(int)>& filter) {
    if (ShouldHighlightItemFirst()) return;
    selectedIndex_ = filter(selectedIndex_);
}

void KeyboardItemListSelector::Previous() {
    // Starting from 0 makes the first step back reach the last item when looping, or stay on the
    // first otherwise.
    if (selectedIndex_ == -1) selectedIndex_ = 0;
    if (ShouldHighlightItemFirst()) return;
    selectedIndex_ = Clamp(selectedIndex_ - 1);
}

void KeyboardItemListSelector::Previous(const std::function<int(int)>& filter) {
    if (selectedIndex_ == -1) selectedIndex_ = 0;
    if (ShouldHighlightItemFirst()) return;
    selectedIndex_ = filter(selectedIndex_);
}

}  // namespace tovrik
