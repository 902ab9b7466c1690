#pragma once
// The header above the songs of one level: "Level n" and the small monsters of the notes the
// game has taught up to that level, between two wings.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class Font;
class GameObject;
class Sprite;
class TextUGUI;
class Transform;
}  // namespace engine

namespace tovrik {

class MiniLevelVampies : public engine::Component {
public:
    using SpriteMap = std::map<std::string, std::shared_ptr<engine::Sprite>>;
    // Makes one picture object (with an Image) under the given parent, inactive or active.
    using PictureBuilder = std::function<engine::GameObject*(engine::Transform* parent)>;

    static constexpr engine::Color32 DisabledTextColor{92, 50, 10, 255};
    static constexpr int LastLevelWithPictures = 9;
    static constexpr int BonusLevel = 10;

    // Set on the template.
    engine::Ref<engine::TextUGUI> text;
    // The face a disabled header switches to (ours has no outline); none keeps the font.
    std::shared_ptr<engine::Font> textMaterialWithoutOutline;
    engine::Ref<engine::Transform> Parent;
    PictureBuilder TexturePrototype;
    float DudadDistance = 30.0f;

    int level = 0;

    // Note name to drawing position, low to high.
    static const std::map<std::string, int>& order();

    void UpdateText();
    void SetLevel(int newLevel);
    void Disable();
    void Load(int forLevel, const SpriteMap& sprites);

    bool IsDisabled() const { return disabled_; }

    void Awake() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    void AddPicture(const SpriteMap& sprites, const std::string& name, float x, float scaleX);

    bool disabled_ = false;
    engine::Event<>::Id languageListener_ = 0;
};

}  // namespace tovrik
