#pragma once
// A single-line text entry: focused by a click or selection, fed by typed text while
// focused; Return ends the edit (onSubmit, onEndEdit), Escape ends it and restores the text.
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

private:
    void SetText(const std::string& t, bool notify);
    void Append(char32_t c);
    void Backspace();
    void UpdateLabel();
    std::string text_;
    std::string originalText_;
    bool focused_ = false;
};

}  // namespace engine
