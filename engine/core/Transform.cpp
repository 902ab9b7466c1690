/*
 * Computes world placement by walking up the parents, edits the object tree, and lays out anchored
 * rectangles. Transforms store local values; the world setters convert into the parent's space and
 * then go through the local setters, which raise the shared geometry version. Cached matrices and
 * rectangles are valid while their stored version equals that counter. The tree itself belongs to
 * the game objects and scenes, which own their children through unique_ptr, so reparenting and
 * reordering move that ownership between or within lists.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = gameObject() ? gameObject()->parent() : nullptr;
    return p ? p->transform() : nullptr;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    // One counter covers all transforms, so a change anywhere makes this matrix recompute on its
    // next read.
    if (matrixVersion_ == geometryVersion_) return matrix_;
    Matrix4x4 local = Matrix4x4::TRS(localPosition(), localRotation_, localScale_);
    Transform* p = parent();
    matrix_ = p ? p->localToWorldMatrix() * local : local;
    matrixVersion_ = geometryVersion_;
    return matrix_;
}

Vector3 Transform::position() const {
    Transform* p = parent();
    // Uses the parent's matrix, because this object's own rotation and scale do not move its
    // origin.
    return p ? p->localToWorldMatrix().MultiplyPoint3x4(localPosition()) : localPosition();
}

void Transform::setPosition(Vector3 world) {
    Transform* p = parent();
    setLocalPosition(p ? p->worldToLocalMatrix().MultiplyPoint3x4(world) : world);
}

Quaternion Transform::rotation() const {
    Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(Quaternion q) {
    Transform* p = parent();
    // Removes the parent's world rotation from the left, the reverse of the product in rotation().
    setLocalRotation(p ? p->rotation().inverse() * q : q);
}

Vector3 Transform::lossyScale() const {
    Transform* p = parent();
    if (!p) return localScale_;
    Vector3 ps = p->lossyScale();
    // Multiplied per axis without regard to rotation: a parent scale of (2, 1, 1) and a local (3,
    // 1, 1) give (6, 1, 1).
    return Vector3::Scale(ps, localScale_);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return const_cast<Transform*>(t);
}

int Transform::childCount() const { return static_cast<int>(gameObject()->children().size()); }

Transform* Transform::GetChild(int index) const {
    auto& ch = gameObject()->children();
    if (index < 0 || index >= static_cast<int>(ch.size())) {
        Log::Error("Transform child out of bounds");
        return nullptr;
    }
    return ch[index]->transform();
}

int Transform::GetSiblingIndex() const {
    GameObject* go = gameObject();
    if (GameObject* p = go->parent()) {
        auto& ch = p->children();
        for (size_t i = 0; i < ch.size(); ++i)
            if (ch[i].get() == go) return static_cast<int>(i);
    } else if (Scene* s = go->scene()) {
        for (size_t i = 0; i < s->roots_.size(); ++i)
            if (s->roots_[i].get() == go) return static_cast<int>(i);
    }
    // Also the answer for an object that has neither parent nor scene.
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* go = gameObject();
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (GameObject* p = go->parent()) list = &p->children_;
    else if (Scene* s = go->scene()) list = &s->roots_;
    if (!list) return;
    int from = GetSiblingIndex();
    // The target is the index after removal: moving A to 2 in [A, B, C] gives [B, C, A].
    // Out-of-range requests are clamped to the ends.
    int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (from == to) return;
    auto owned = std::move((*list)[from]);
    list->erase(list->begin() + from);
    list->insert(list->begin() + to, std::move(owned));
    World::Get().BumpHierarchy();
}

// Relies on the clamp in SetSiblingIndex to turn a huge index into the last one.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// A transform counts as a child of itself, which SetParent uses to refuse self-parenting.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == other) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    size_t start = 0;
    // "Panel/Button" looks up "Panel" here, then "Button" below it; the first sibling with a
    // matching name wins, without backtracking. An empty segment searches for a child with an
    // empty name.
    while (t && start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view seg = path.substr(start, end - start);
        const Transform* next = nullptr;
        for (const auto& c : t->gameObject()->children())
            if (c->name() == seg) {
                next = c->transform();
                break;
            }
        t = next;
        start = end + 1;
    }
    return const_cast<Transform*>(t);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = gameObject();
    if (newParent == parent()) return;
    // A cycle would leave the subtree owning itself, cut off from the scene and endless to walk.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Can't make '" + go->name() + "' a child of its own descendant");
        return;
    }
    // World values and the active state must be read before the move, while the old parent chain
    // still applies.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    bool wasActive = go->activeInHierarchy();

    std::unique_ptr<GameObject> owned;
    std::vector<std::unique_ptr<GameObject>>& from = go->parent_ ? go->parent_->children_ : go->scene_->roots_;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == go) {
            owned = std::move(*it);
            from.erase(it);
            break;
        }
    if (!owned) return;

    Scene* oldScene = go->scene_;
    if (newParent) {
        GameObject* p = newParent->gameObject();
        go->parent_ = p;
        p->children_.push_back(std::move(owned));
        // Descendants hold their own scene pointer, so the whole subtree has to follow the new
        // parent.
        if (p->scene_ != oldScene) World::SetSceneOfSubtree(go, p->scene_);
    } else {
        go->parent_ = nullptr;
        // Without a new parent the object becomes the last root of the scene it was already in.
        oldScene->roots_.push_back(std::move(owned));
    }

    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        Transform* p = parent();
        if (p) {
            Vector3 ps = p->lossyScale();
            // A zero parent scale cannot be divided out, so that axis takes the world scale as it
            // is. Otherwise world 6 under parent 2 becomes local 3.
            auto div = [](float a, float b) { return b != 0 ? a / b : a; };
            setLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
        } else {
            setLocalScale(worldScale);
        }
    }
    World::Get().BumpHierarchy();
    // The new parent may be inactive, or the old one may have been; this enables or disables the
    // subtree's components to match.
    World::Get().OnActivationChanged(go, wasActive);
}

void Transform::DetachChildren() {
    while (childCount() > 0) GetChild(childCount() - 1)->SetParent(nullptr, true);
}

// RectTransform

Vector2 RectTransform::ParentSize() const {
    if (auto* p = dynamic_cast<RectTransform*>(parent())) return p->rect().size();
    return {0, 0};
}

// Blends the two anchors by the pivot, then maps the result into the parent's rectangle. For a
// centred parent 200 wide (x from -100), anchors 0 and 1 with pivot 0.5 give -100 + 200 * 0.5 = 0.
Vector2 RectTransform::AnchorReference() const {
    auto* p = dynamic_cast<RectTransform*>(parent());
    if (!p) return {0, 0};
    Rect pr = p->rect();
    Vector2 a{Mathf::LerpUnclamped(anchorMin_.x, anchorMax_.x, pivot_.x),
              Mathf::LerpUnclamped(anchorMin_.y, anchorMax_.y, pivot_.y)};
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

Rect RectTransform::rect() const {
    if (rectVersion_ == geometryVersion()) return rect_;
    Vector2 ps = ParentSize();
    // The size is the anchor span plus sizeDelta: in a parent 400 wide, anchors 0 to 1 with a
    // delta of -20 give 380, and pivot 0.5 then puts x at -190.
    Vector2 size{ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    rectVersion_ = geometryVersion();
    return rect_;
}

Vector3 RectTransform::localPosition() const {
    Vector2 ref = AnchorReference();
    return {ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, localPosition_.z};
}

// Position is stored relative to the anchors, so x and y go to anchoredPosition_ and just z stays
// in the base field.
void RectTransform::setLocalPosition(Vector3 p) {
    Vector2 ref = AnchorReference();
    anchoredPosition_ = {p.x - ref.x, p.y - ref.y};
    localPosition_.z = p.z;
    GeometryChanged();
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

// Moves the lower-left corner and keeps offsetMax. With width 100, pivot 0.5 and anchored x 0,
// setting the minimum from -50 to -30 gives width 80 and anchored x 10, so the maximum stays at
// 50.
void RectTransform::setOffsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one() - pivot_);
    GeometryChanged();
}

void RectTransform::setOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    // The pivot share of the growth keeps offsetMin in place: raising the maximum from 50 to 70 at
    // pivot 0.5 moves the anchored x by 10.
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    GeometryChanged();
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    Rect r = rect();
    corners[0] = {r.xMin(), r.yMin(), 0};
    corners[1] = {r.xMin(), r.yMax(), 0};
    corners[2] = {r.xMax(), r.yMax(), 0};
    corners[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    Matrix4x4 m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i) corners[i] = m.MultiplyPoint3x4(corners[i]);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Vector2 ps = ParentSize();
    // Solves the size formula of rect() for the delta: 150 wide in a parent of 400 with anchors
    // 0.25 to 0.75 needs 150 - 200 = -50.
    if (i == 0) sizeDelta_.x = size - ps.x * (anchorMax_.x - anchorMin_.x);
    else sizeDelta_.y = size - ps.y * (anchorMax_.y - anchorMin_.y);
    GeometryChanged();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    bool vertical = edge == Edge::Top || edge == Edge::Bottom;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.0f : 0.0f;
    if (vertical) {
        anchorMin_.y = anchorMax_.y = anchor;
        sizeDelta_.y = size;
        // Both anchors sit on the chosen edge, so the inset points inward from it. For the top,
        // inset 10, size 100 and pivot 0.5 give -60, which puts the upper side at -10. The other
        // axis is left alone.
        anchoredPosition_.y = end ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
    } else {
        anchorMin_.x = anchorMax_.x = anchor;
        sizeDelta_.x = size;
        anchoredPosition_.x = end ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
    }
    GeometryChanged();
}

}  // namespace engine
