/*
 * Fits layout areas, blockers, a camera or an object's scale to the screen's aspect ratio, width
 * divided by height. The base class runs Setup and a first fit in Awake, then from Start until
 * OnDestroy passes screen size changes to ProcessAspectRatio. The fitters calculate from stored
 * reference values, not from their last result, so repeated changes do not add up. A separate
 * small component colours a graphic from the configuration.
 */
#include "framework/widgets/AspectRatioFitters.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "framework/widgets/ScreenManager.h"

namespace tovrik {

namespace {
// Refuses NaN, infinity, zero and negative values, which would spoil the divisions below.
bool Usable(float a) { return std::isfinite(a) && a > 0; }
}  // namespace

void AspectRatioFitterBase::Awake() {
    // Setup goes first because ProcessAspectRatio needs what it finds. With a screen height of 0
    // the first fit waits for a size change.
    Setup();
    int h = engine::Screen::height();
    if (h != 0) ProcessAspectRatio(static_cast<float>(engine::Screen::width()) / static_cast<float>(h));
}

void AspectRatioFitterBase::Start() {
    engine::Ref<AspectRatioFitterBase> self(this);
    listener_ = ScreenManager::ScreenSizeChanged().Add([self](const ScreenSizeChangeEventArgs& e) {
        // The component is looked up through the Ref at each call, so a call that finds it gone
        // does nothing.
        if (AspectRatioFitterBase* f = self.get()) f->ProcessAspectRatio(e.AspectRatio);
    });
}

void AspectRatioFitterBase::OnDestroy() {
    // The id is 0 when Start never ran, and then there is nothing to remove.
    if (listener_) ScreenManager::ScreenSizeChanged().Remove(listener_);
    listener_ = 0;
}

engine::Vector2 AspectRatioFitterBase::KeptArea(engine::Vector2 reference, float aspectRatio, float minAspect,
                                                float maxAspect) {
    // Written as negated comparisons so that NaN is caught too.
    if (!Usable(aspectRatio) || !(reference.x > 0) || !(reference.y > 0)) return reference;
    // The two limits may come in either order; clamp needs the smaller one first.
    float lo = std::min(minAspect, maxAspect), hi = std::max(minAspect, maxAspect);
    float r = std::clamp(aspectRatio, lo, hi) / (reference.x / reference.y);
    if (!Usable(r)) return reference;
    // One side grows and the other stays, so the area never gets smaller than the reference. With
    // 1920 x 1080 and limits that allow it, a ratio of 2 gives r = 1.125 and 2160 x 1080; 4:3
    // gives r = 0.75 and 1920 x 1440.
    return r > 1 ? engine::Vector2(reference.x * r, reference.y) : engine::Vector2(reference.x, reference.y / r);
}

void AnchoringArea::Setup() {
    if (!rectTransform) rectTransform = gameObject()->rectTransform();
    // Forced limits replace the component's own before the first fit uses them.
    if (AspectRatioConfiguration::ForceLimitAspectRatios) {
        maxAspectRatio = AspectRatioConfiguration::ForcedMaxAspectRatio;
        minAspectRatio = AspectRatioConfiguration::ForcedMinAspectRatio;
    }
}

void AnchoringArea::ProcessAspectRatio(float aspectRatio) {
    engine::RectTransform* rt = rectTransform.get();
    if (!rt || !Usable(aspectRatio)) return;
    rt->setSizeDelta(KeptArea(referenceResolution, aspectRatio, minAspectRatio, maxAspectRatio));
}

void AnchoringArea::Reset() {
    // Finds the rect transform itself if Setup has not run yet.
    engine::RectTransform* rt = rectTransform ? rectTransform.get() : gameObject()->rectTransform();
    if (!rt) return;
    rt->setSizeDelta(referenceResolution);
    rt->setPivot({0.5f, 0.5f});
    rt->setAnchorMin({0.5f, 0.5f});
    rt->setAnchorMax({0.5f, 0.5f});
    rt->setLocalPosition({0, 0, 0});
    rt->setLocalRotation(engine::Quaternion::identity());
    rt->setLocalScale({1, 1, 1});
}

AspectRatioFitterByBlockers::AspectRatioFitterByBlockers() {
    // Set in the constructor, so values assigned later still take effect.
    maxAspectRatio = AspectRatioConfiguration::ForcedMaxAspectRatio;
    minAspectRatio = AspectRatioConfiguration::ForcedMinAspectRatio;
}

void AspectRatioFitterByBlockers::Setup() {
    engine::Transform* parent = blockersParent.get();
    // On failure the blockers stay unset and ProcessAspectRatio returns at once. Children after
    // the fourth are ignored.
    if (!parent || parent->childCount() < 4) {
        engine::Log::Error("AspectRatioFitterByBlockers on " + gameObject()->name() +
                           ": the blockers' parent needs four children (top, right, bottom, left)");
        return;
    }
    topBlocker = parent->GetChild(0);
    rightBlocker = parent->GetChild(1);
    bottomBlocker = parent->GetChild(2);
    leftBlocker = parent->GetChild(3);
}

void AspectRatioFitterByBlockers::ProcessAspectRatio(float aspectRatio) {
    if (!topBlocker || !rightBlocker || !bottomBlocker || !leftBlocker || !Usable(aspectRatio)) return;
    engine::Vector2 kept = KeptArea(referenceResolution, aspectRatio, minAspectRatio, maxAspectRatio);
    const float L = kBlockerReach, W = kept.x, H = kept.y;
    // The centre lies half a blocker's thickness beyond the kept edge. With L = 4000 and H = 1000
    // a blocker is 1500 thick and centred at 1250, so at unit size it covers 500 to 2000.
    float y = H / 2 + (L - H) / 4;
    float x = W / 2 + (L - W) / 4;
    topBlocker->setLocalScale({L, (L - H) / 2, 0});
    bottomBlocker->setLocalScale({L, (L - H) / 2, 0});
    topBlocker->setLocalPosition({0, y, 0});
    bottomBlocker->setLocalPosition({0, -y, 0});
    // The side blockers are only H high, because the top and bottom ones already span the full
    // width L, corners included.
    rightBlocker->setLocalScale({(L - W) / 2, H, 0});
    leftBlocker->setLocalScale({(L - W) / 2, H, 0});
    rightBlocker->setLocalPosition({x, 0, 0});
    leftBlocker->setLocalPosition({-x, 0, 0});
}

void AspectRatioFitterByOrthographicSize::Setup() {
    thisCamera = gameObject()->GetComponent<engine::Camera>();
    // Stores the size before the first fit changes it; every fit multiplies this value.
    if (useOverride)
        originalOrthographicSize = originalOrthographicSizeOverride;
    else if (engine::Camera* c = thisCamera.get())
        originalOrthographicSize = c->orthographicSize;
}

void AspectRatioFitterByOrthographicSize::ProcessAspectRatio(float aspectRatio) {
    engine::Camera* c = thisCamera.get();
    if (!c || !Usable(aspectRatio)) return;
    float ratio = 1;
    if (aspectRatio < minAspectRatioUpperBound) {
        // A lower bound of 0 means no limit. With bounds 1.0 and 1.5, a ratio of 1.2 enlarges the
        // size by 1.25, which keeps the visible width constant; 0.8 counts as 1.0 and gives 1.5.
        if (minAspectRatioLowerBound != 0 && aspectRatio <= minAspectRatioLowerBound) aspectRatio = minAspectRatioLowerBound;
        ratio = minAspectRatioUpperBound / aspectRatio;
    }
    c->orthographicSize = originalOrthographicSize * ratio;
}

void AspectRatioFitterByScale::ProcessAspectRatio(float aspectRatio) {
    if (!Usable(aspectRatio)) return;
    float a = aspectRatio, scale = 1;
    if (scaleIfAboveMax && a > maxAspectRatioLowerBound) {
        // Shrinking starts at the lower bound and stops at the upper one, unless that is 0. With
        // 2.0 and 2.5, a ratio of 3 counts as 2.5 and gives 0.8.
        if (maxAspectRatioUpperBound != 0 && a >= maxAspectRatioUpperBound) a = maxAspectRatioUpperBound;
        scale = maxAspectRatioLowerBound / a;
    } else if (scaleIfBelowMin && a < minAspectRatioUpperBound) {
        if (minAspectRatioLowerBound != 0 && a <= minAspectRatioLowerBound) a = minAspectRatioLowerBound;
        // Here the scale is above 1: an upper bound of 1.5 and a ratio of 1.2 give 1.25.
        scale = minAspectRatioUpperBound / a;
    } else {
        scale = 1;
        // Still has to be set, to undo an earlier fit when the screen returns to this range.
        transform()->setLocalScale({scaleMultiplier * scale, scaleMultiplier * scale, 1});
        return;
    }
    // Turns 0.8 into 1.25. The multiplier is applied afterwards and so is not inverted.
    if (invertScaling && scale != 0) scale = 1 / scale;
    transform()->setLocalScale({scaleMultiplier * scale, scaleMultiplier * scale, 1});
}

void BackgroundColorSetter::Awake() {
    // The colour is taken once, at Awake; an object without a Graphic is left alone.
    if (auto* g = gameObject()->GetComponent<engine::Graphic>()) g->setColor(BackgroundColorSetterConfiguration::DefaultColor);
}

}  // namespace tovrik
