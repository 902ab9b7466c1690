#pragma once
// The family page: a text button and an icon button per app (each opens the sibling-app
// dialog), the maker's website and the way back to the main menu.
#include "engine/core/Component.h"
#include "online/showcase/QuillmereApps.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace tovrik {

class QuillmereController : public engine::Component {
public:
    engine::Ref<engine::Button> buttonPD, buttonMR, buttonYB, buttonTK, buttonDK, buttonTN, buttonGV;
    engine::Ref<engine::Button> buttonPDIcon, buttonMRIcon, buttonYBIcon, buttonTKIcon, buttonDKIcon, buttonTNIcon,
        buttonGVIcon;
    engine::Ref<engine::Button> corvalenButton, backButton;
    engine::Ref<engine::Transform> world, clouds;
    bool ShouldHidePDandMR = false;

    void Start() override;
    void SetupScene();

    static void RegisterScene();
};

}  // namespace tovrik
