#pragma once
// Builds the rich text of the credits list and scrolls it through the visible area.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "gameplay/scenes/CreditsItem.h"

namespace engine {
class RectTransform;
class TextUGUI;
}  // namespace engine

namespace tovrik {

class CreditsGenerator : public engine::Component {
public:
    static constexpr float h1 = 64.8f;
    static constexpr float h2 = 45.0f;
    static constexpr float h3 = 39.6f;
    static constexpr float imageSize = 300.0f;
    // The pictures the text shows (the maker's logo), by sprite name.
    static constexpr const char* SpriteSetPath = "Textures/Credits/Credits Sprites";
    static constexpr float space_h1 = 50.0f;
    static constexpr float space_h2 = 20.0f;
    static constexpr const char* titleColor = "#1E1E1E";
    static constexpr const char* color = "#C12C15";
    static constexpr float LineSpacing = 10.0f;

    // Set in the scene.
    engine::Ref<engine::RectTransform> textAreaTransform;
    engine::Ref<engine::TextUGUI> textContent;

    // Line spacing 10 and the whole list as the text.
    void Setup();
    // Moves the text up by its own height plus the visible area's, linearly over `duration`.
    engine::Tween MoveText(float duration);

    // The list in order, and its rich text.
    static std::vector<CreditsItem> Items();
    static std::string BuildText(const std::vector<CreditsItem>& items);
    // A size as its shortest decimal text ("64.8", "45").
    static std::string Number(float value);

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace tovrik
