#include "framework/widgets/TextPerspectiveDistortion.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/TextUGUI.h"

namespace tovrik {

bool TextPerspectiveDistortion::Perspective(float fovDegrees, float aspect, float zNear, float zFar,
                                            engine::Matrix4x4& out) {
    float t = std::tan(fovDegrees * engine::Mathf::Deg2Rad * 0.5f);
    if (!(t != 0) || !std::isfinite(t) || !(aspect != 0) || !(zNear != zFar)) return false;
    float f = 1.0f / t;
    out = engine::Matrix4x4{};
    out.m[0][0] = f / aspect;
    out.m[1][1] = f;
    out.m[2][2] = (zFar + zNear) / (zNear - zFar);
    out.m[3][2] = 2 * zFar * zNear / (zNear - zFar);
    out.m[2][3] = -1;
    out.m[3][3] = 0;
    return true;
}

engine::Vector2 TextPerspectiveDistortion::DistortVertex(engine::Vector2 v) const {
    engine::Matrix4x4 p;
    if (!Perspective(fov, aspect, zNear, zFar, p)) return v;
    engine::Matrix4x4 m = p * engine::Matrix4x4::TRS(translation, engine::Quaternion::Euler(rotation), scaling);
    engine::Vector3 q = engine::Quaternion::Euler(textRotation) * engine::Vector3{v.x, v.y, 0};
    engine::Vector3 r = m.MultiplyPoint3x4(q);
    float w = m.m[0][3] * q.x + m.m[1][3] * q.y + m.m[2][3] * q.z + m.m[3][3];
    // A corner on the camera's own plane has no image: leave it where it was.
    if (!(std::fabs(w) > 1e-12f)) return v;
    return {r.x / w, r.y / w};
}

void TextPerspectiveDistortion::OnEnable() {
    engine::Ref<TextPerspectiveDistortion> self(this);
    textChangedListener_ = engine::TextLayout::TextChanged().Add([self](engine::Object* changed) {
        if (TextPerspectiveDistortion* s = self.get()) s->OnTextChanged(changed);
    });
}

void TextPerspectiveDistortion::OnDisable() {
    if (textChangedListener_) engine::TextLayout::TextChanged().Remove(textChangedListener_);
    textChangedListener_ = 0;
}

void TextPerspectiveDistortion::OnDestroy() { Unhook(); }

void TextPerspectiveDistortion::Unhook() {
    if (engine::TextUGUI* t = hookedText_.get(); t && preRenderListener_) t->OnPreRenderText.Remove(preRenderListener_);
    preRenderListener_ = 0;
    hookedText_ = nullptr;
}

void TextPerspectiveDistortion::Start() {
    started_ = true;
    Distort();
}

void TextPerspectiveDistortion::Update() {
    if (doUpdateEveryFrame && started_) Distort();
}

void TextPerspectiveDistortion::OnTextChanged(engine::Object* changed) {
    if (ignoreCallbacks_ || !started_ || !text_ || changed != text_.get()) return;
    // The text was laid out anew: the next pass must copy its fresh corners, not reuse the
    // copy of the old string (whose characters may no longer match).
    hasTextChanged_ = true;
    if (!doUpdateEveryFrame) Distort();
}

void TextPerspectiveDistortion::OnPreRenderText(engine::TextInfo& info) {
    // Every layout arrives undistorted: remember it as the newest source of corners.
    latest_.resize(info.characters.size());
    for (size_t i = 0; i < info.characters.size(); ++i)
        for (int k = 0; k < 4; ++k) latest_[i][size_t(k)] = info.characters[i].corners[k];
    if (!writing_) return;
    size_t n = std::min(info.characters.size(), undistorted_.size());
    for (size_t i = 0; i < n; ++i) {
        engine::CharacterInfo& c = info.characters[i];
        if (!c.isVisible) continue;
        for (int k = 0; k < 4; ++k) c.corners[k] = DistortVertex(undistorted_[i][size_t(k)]);
    }
}

bool TextPerspectiveDistortion::FindText() {
    if (!text_) text_ = gameObject()->GetComponent<engine::TextUGUI>();
    engine::TextUGUI* t = text_.get();
    if (!t) {
        if (!reportedMissingText_)
            engine::Log::Error("TextPerspectiveDistortion on \"" + gameObject()->name() + "\" has no text component");
        reportedMissingText_ = true;
        return false;
    }
    if (hookedText_.get() != t) {
        Unhook();
        hookedText_ = t;
        preRenderListener_ = t->OnPreRenderText.Add([this](engine::TextInfo& info) { OnPreRenderText(info); });
    }
    return true;
}

void TextPerspectiveDistortion::Distort() {
    if (!FindText()) return;
    engine::TextUGUI* t = text_.get();
    // A change made since the last layout is laid out first, so it reaches OnTextChanged as
    // someone else's change and is not hidden inside this component's own rewrite.
    t->ForceMeshUpdate();
    ignoreCallbacks_ = true;
    if (firstPass_) {
        // Lay the text out now so the hook sees its undistorted corners.
        t->SetDirty();
        t->ForceMeshUpdate();
        undistorted_ = latest_;
        hasTextChanged_ = false;
        firstPass_ = false;
    } else if (hasTextChanged_) {
        t->ForceMeshUpdate();
        undistorted_ = latest_;
        hasTextChanged_ = false;
    }
    // Relay out with the hook writing the distorted corners; the text redraws from them.
    if (!undistorted_.empty()) {
        writing_ = true;
        t->SetDirty();
        t->ForceMeshUpdate();
        writing_ = false;
    }
    ignoreCallbacks_ = false;
}

}  // namespace tovrik
