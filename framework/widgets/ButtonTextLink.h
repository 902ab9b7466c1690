#pragma once
// A text that is its own web link: it brightens under the pointer and opens its text.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class TextUGUI;
}

namespace tovrik {

class ButtonTextLink : public engine::Component,
                       public engine::IPointerEnterHandler,
                       public engine::IPointerExitHandler,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerClickHandler,
                       public engine::ISubmitHandler {
public:
    static constexpr float kPressedFactor = 1.15f;
    static constexpr float kHoverFactor = 1.2f;

    engine::Ref<engine::TextUGUI> text;
    engine::Color originalColor;

    // Opens the label's text as a web address; an empty text opens nothing.
    void OnClick();

    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnSubmit(engine::BaseEventData& e) override;

    void Awake() override;

    bool isPointerOver() const { return isPointerOver_; }
    bool isPointerDown() const { return isPointerDown_; }

protected:
    bool IsStepped() const override { return false; }

private:
    void ApplyColor();
    bool isPointerOver_ = false;
    bool isPointerDown_ = false;
};

}  // namespace tovrik
