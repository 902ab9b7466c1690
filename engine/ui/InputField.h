#pragma once
// A single-line text entry: focused by a click or selection, fed by typed text while
// focused; Return ends the edit (onSubmit, onEndEdit), Escape ends it and restores the text.
// While focused a blinking caret stands after the text; the placeholder shows while it is empty.
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class TextUGUI;

class InputField : public Selectable, public IUpdateSelectedHandler, public IPointerClickHandler, public ISubmitHandler {
public:
    enum class ContentType {
        Standard = 0, Autocorrected = 1, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4, Name = 5,
        EmailAddress = 6, Password = 7, Pin = 8
    };

    Ref<TextUGUI> textComponent;
    Ref<Graphic> placeholder;  // shown while the text is empty
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // code points; 0: no limit
    char asteriskChar = '*';
    bool readOnly = false;
    Color caretColor{0.2f, 0.13f, 0.08f, 1};
    float caretWidth = 3;         // local units of the text
    float caretBlinkRate = 0.85f;  // blinks a second; 0: steady

    // The caret's object (made when first focused), below the text component.
    GameObject* caret() const { return caret_.get(); }

    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;
    Event<std::string> onSubmit;

    const std::string& text() const { return text_; }
    // Cut to the limit and filtered by the content type; onValueChanged when it changed.
    void setText(const std::string& t) { SetText(t, true); }
    void SetTextWithoutNotify(const std::string& t) { SetText(t, false); }

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    // What a character would become in this field, or 0 to refuse it.
    virtual char32_t Validate(const std::u32string& current, char32_t c) const;

    void OnUpdateSelected(BaseEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    bool IsStepped() const override { return true; }

private:
    void PlaceCaret();
    void SetText(const std::string& t, bool notify);
    void Append(char32_t c);
    void Backspace();
    void UpdateLabel();
    std::string text_;
    std::string originalText_;
    bool focused_ = false;
    Ref<GameObject> caret_;
    float focusedAt_ = 0;
};

}  // namespace engine
