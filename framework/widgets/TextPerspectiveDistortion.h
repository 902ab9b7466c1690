#pragma once
// Gives a text a 3D perspective look: every glyph corner is rotated, moved in front of a
// narrow perspective camera and projected back onto the text's plane.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Object;
class TextUGUI;
struct TextInfo;
}  // namespace engine

namespace tovrik {

class TextPerspectiveDistortion : public engine::Component {
public:
    bool doUpdateEveryFrame = false;
    engine::Vector3 textRotation{0, 0, 0};  // Euler degrees
    engine::Vector3 translation{0, 0, -220};
    engine::Vector3 rotation{0, 0, 0};  // Euler degrees
    engine::Vector3 scaling{1, 1, 1};
    float fov = 0.5f;  // vertical, degrees
    float aspect = 1;
    float zNear = 0.01f;
    float zFar = 10000;

    engine::TextUGUI* text() const { return text_.get(); }
    bool hasTextChanged() const { return hasTextChanged_; }

    // One pass: distort the text's current glyphs and redraw it.
    void Distort();
    // Where a corner lands with the current settings.
    engine::Vector2 DistortVertex(engine::Vector2 v) const;
    // Standard perspective projection (camera looking along -z, -1 in the fourth row); false
    // for settings that have no projection (zero field of view or aspect, equal planes).
    static bool Perspective(float fovDegrees, float aspect, float zNear, float zFar, engine::Matrix4x4& out);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    using Corners = std::array<engine::Vector2, 4>;
    void OnTextChanged(engine::Object* changed);
    void OnPreRenderText(engine::TextInfo& info);
    void Unhook();
    bool FindText();

    engine::Ref<engine::TextUGUI> text_;
    bool hasTextChanged_ = false;
    bool ignoreCallbacks_ = false;
    bool firstPass_ = true;
    bool started_ = false;
    // Set while this component relays the text out to write its distorted corners.
    bool writing_ = false;
    // Corners of the newest layout, before any distortion, and the copy the last pass used.
    std::vector<Corners> latest_;
    std::vector<Corners> undistorted_;
    int textChangedListener_ = 0;
    int preRenderListener_ = 0;
    engine::Ref<engine::TextUGUI> hookedText_;
    bool reportedMissingText_ = false;
};

}  // namespace tovrik
