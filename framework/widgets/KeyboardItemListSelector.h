#pragma once
// The keyboard selection in a list: an index moved by the arrow keys, looping or stopping at
// the ends. After the selection highlight was lost (a click elsewhere), the first move only
// asks the list to highlight the current item again.
#include <functional>

namespace tovrik {

class KeyboardItemListSelector {
public:
    explicit KeyboardItemListSelector(bool doLoopSelection) : doLoopSelection_(doLoopSelection) {}

    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int index);
    int ItemCount() const { return itemCount_; }
    void SetItemCount(int itemCount);
    void ResetSelected() { selectedIndex_ = -1; }

    void Next();
    // The filter picks the next index itself (skipping items that cannot be chosen); kept as given.
    void Next(const std::function<int(int)>& filter);
    void Previous();
    void Previous(const std::function<int(int)>& filter);
    bool CanInteract() const { return !ShouldHighlightItemFirst(); }

private:
    bool ShouldHighlightItemFirst() const;
    int Clamp(int index) const;

    int selectedIndex_ = -1;
    int itemCount_ = 0;
    bool doLoopSelection_;
};

}  // namespace tovrik
