/*
 * Picks the flag pictures for the current language zone and puts them on the button of the same
 * object, whenever SetLanguage is called.
 */
#include "menus/mainmenu/LocalizedFlagButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/localization/Language.h"
#include "framework/localization/LanguageZone.h"

namespace tovrik {

std::string LocalizedFlagButton::SpritePath(const std::string& zoneName, const std::string& state) {
    std::string path = kSpriteFormat;
    // Both placeholders have to be in kSpriteFormat, since replace throws when find returns npos.
    // State "Up" with zone Z gives "Textures/Flags/Language Z Up".
    path.replace(path.find("{0}"), 3, zoneName);
    path.replace(path.find("{1}"), 3, state);
    return path;
}

void LocalizedFlagButton::SetLanguage() {
    const std::string zone = LanguageTypeExtensions::ToZoneName(Language::CurrentZone());
    auto* button = gameObject()->GetComponent<engine::Button>();
    if (!button) return;
    if (auto* image = dynamic_cast<engine::Image*>(button->targetGraphic.get()))
        image->setSprite(engine::Resources::Load<engine::Sprite>(SpritePath(zone, "Up")));
    // This picture shows only if the button's transition is SpriteSwap, which is set where the
    // button is built.
    button->spriteState.pressedSprite = engine::Resources::Load<engine::Sprite>(SpritePath(zone, "Down"));
}

}  // namespace tovrik
