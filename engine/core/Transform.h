#pragma once
// Position, rotation and scale in a tree; RectTransform adds the anchored layout of user interfaces.
#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform : public Component {
public:
    Transform() = default;

    // Local space.
    virtual Vector3 localPosition() const { return localPosition_; }
    virtual void setLocalPosition(Vector3 p) {
        localPosition_ = p;
        GeometryChanged();
    }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q) {
        localRotation_ = q;
        GeometryChanged();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 e) { setLocalRotation(Quaternion::Euler(e)); }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) {
        localScale_ = s;
        GeometryChanged();
    }

    // World space.
    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }
    void Translate(Vector3 delta) { setLocalPosition(localPosition() + delta); }
    void Rotate(Vector3 eulers) { setLocalRotation(localRotation_ * Quaternion::Euler(eulers)); }

    // Tree.
    Transform* parent() const;
    void setParent(Transform* parent) { SetParent(parent, true); }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;
    // A child by name, or a path of names below this one ("Panel/Button"); inactive ones too.
    Transform* Find(std::string_view path) const;
    void DetachChildren();

    // Any change to any transform or to the tree. Matrices and rectangles are cached until the
    // next one, so a frame that reads the same tree many times (drawing, raycasts) computes
    // each only once.
    static void GeometryChanged() { ++geometryVersion_; }
    static uint64_t geometryVersion() { return geometryVersion_; }

protected:
    bool IsStepped() const override { return false; }
    Vector3 localPosition_{};

private:
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    static inline uint64_t geometryVersion_ = 1;
    mutable uint64_t matrixVersion_ = 0;
    mutable Matrix4x4 matrix_;
};

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    Vector2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vector2 v) {
        anchorMin_ = v;
        GeometryChanged();
    }
    Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vector2 v) {
        anchorMax_ = v;
        GeometryChanged();
    }
    Vector2 pivot() const { return pivot_; }
    // Moves the rectangle around its new pivot, as editing the pivot does.
    void setPivot(Vector2 v) {
        pivot_ = v;
        GeometryChanged();
    }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(Vector2 v) {
        anchoredPosition_ = v;
        GeometryChanged();
    }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vector2 v) {
        sizeDelta_ = v;
        GeometryChanged();
    }
    Vector2 offsetMin() const;
    void setOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void setOffsetMax(Vector2 v);

    // The rectangle in local space, around the pivot.
    Rect rect() const;
    // Bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(Vector3 corners[4]) const;
    void GetWorldCorners(Vector3 corners[4]) const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    Vector3 localPosition() const override;
    void setLocalPosition(Vector3 p) override;

    // Size of the parent's rectangle (the screen size for a root).
    Vector2 ParentSize() const;
    // Where the anchors put the pivot in the parent's local space.
    Vector2 AnchorReference() const;

private:
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100, 100};
    mutable uint64_t rectVersion_ = 0;
    mutable Rect rect_;
};

}  // namespace engine
