/*
 * Stores layout sizes set by hand and offers them to the layout code through the ILayoutElement
 * and ILayoutIgnorer getters. Setters only write a field and mark the layout for a rebuild;
 * nothing is resized here.
 */
#pragma once
// Overrides of the layout sizes of its object (-1: not set). Its priority (1) beats the
// sizes graphics and texts report (0).
#include "engine/core/Component.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
public:
    bool ignoreLayout() const override { return ignoreLayout_; }
    // Marks the layout even when the value is unchanged, unlike the size setters, which go through
    // Set.
    void setIgnoreLayout(bool v) { ignoreLayout_ = v; SetDirty(); }

    float minWidth() const override { return minWidth_; }
    float preferredWidth() const override { return preferredWidth_; }
    float flexibleWidth() const override { return flexibleWidth_; }
    float minHeight() const override { return minHeight_; }
    float preferredHeight() const override { return preferredHeight_; }
    float flexibleHeight() const override { return flexibleHeight_; }
    int layoutPriority() const override { return layoutPriority_; }

    void setMinWidth(float v) { Set(minWidth_, v); }
    void setPreferredWidth(float v) { Set(preferredWidth_, v); }
    void setFlexibleWidth(float v) { Set(flexibleWidth_, v); }
    void setMinHeight(float v) { Set(minHeight_, v); }
    void setPreferredHeight(float v) { Set(preferredHeight_, v); }
    void setFlexibleHeight(float v) { Set(flexibleHeight_, v); }
    void setLayoutPriority(int v) { layoutPriority_ = v; SetDirty(); }

    // Enabling or disabling can change which sizes count for this object, so both mark the layout.
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

protected:
    bool IsStepped() const override { return false; }

private:
    // An equal value returns early, so setting the same size repeatedly does not cause repeated
    // rebuilds.
    void Set(float& field, float v) {
        if (field == v) return;
        field = v;
        SetDirty();
    }
    void SetDirty();
    bool ignoreLayout_ = false;
    float minWidth_ = -1, preferredWidth_ = -1, flexibleWidth_ = -1;
    float minHeight_ = -1, preferredHeight_ = -1, flexibleHeight_ = -1;
    int layoutPriority_ = 1;
};

}  // namespace engine
