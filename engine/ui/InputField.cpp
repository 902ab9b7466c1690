/*
 * Edits a line of text at its end only, and keeps a label, a placeholder and a caret in step with
 * it. Each change to text_ passes through SetText, Append or Backspace, which update the label
 * before raising onValueChanged. Focus is held in focused_: selection, clicks and submit turn it
 * on, while Return, Escape, deselection and disabling turn it off through DeactivateInputField.
 * Keys are read in OnUpdateSelected, and Update only drives the caret.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"

namespace engine {

namespace {
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

// Judges a character against the text before it, since input goes at the end. Control characters
// are refused for every content type.
char32_t InputField::Validate(const std::u32string& cur, char32_t c) const {
    if (c < 0x20 || c == 0x7f) return 0;
    switch (contentType) {
        case ContentType::IntegerNumber:
            if (IsDigit(c)) return c;
            if (c == '-' && cur.empty()) return c;
            return 0;
        case ContentType::DecimalNumber:
            if (IsDigit(c)) return c;
            // A minus is accepted only as the first character.
            if (c == '-' && cur.empty()) return c;
            if (c == '.' && cur.find(U'.') == std::u32string::npos) return c;
            return 0;
        case ContentType::Alphanumeric: return IsDigit(c) || IsLetter(c) ? c : 0;
        case ContentType::Pin: return IsDigit(c) ? c : 0;
        case ContentType::EmailAddress: return c == ' ' ? 0 : c;
        default: return c;
    }
}

void InputField::SetText(const std::string& t, bool notify) {
    std::u32string in = DecodeUtf8(t), out;
    // Validates against the output built so far, not the raw input. As a decimal number, "1.2.3"
    // becomes "1.23", because the second point already finds one in out.
    for (char32_t c : in) {
        if (characterLimit > 0 && int(out.size()) >= characterLimit) break;
        if (char32_t v = Validate(out, c)) out.push_back(v);
    }
    std::string result = EncodeUtf8(out);
    if (result == text_) {
        // The label is refreshed even for equal text, since the content type or the label itself
        // may have changed in the meantime.
        UpdateLabel();
        return;
    }
    text_ = std::move(result);
    UpdateLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::Append(char32_t c) {
    std::u32string cur = DecodeUtf8(text_);
    if (characterLimit > 0 && int(cur.size()) >= characterLimit) return;
    char32_t v = Validate(cur, c);
    if (!v) return;
    cur.push_back(v);
    text_ = EncodeUtf8(cur);
    UpdateLabel();
    onValueChanged.Invoke(text_);
}

void InputField::Backspace() {
    // Decoding first makes one press remove a whole code point, not a single byte of a longer
    // UTF-8 sequence.
    std::u32string cur = DecodeUtf8(text_);
    if (cur.empty()) return;
    cur.pop_back();
    text_ = EncodeUtf8(cur);
    UpdateLabel();
    onValueChanged.Invoke(text_);
}

void InputField::UpdateLabel() {
    if (TextUGUI* label = textComponent.get()) {
        // With rich text off, typed tags stay visible as plain characters. Masked types show one
        // asterisk per code point.
        label->setRichText(false);
        if (contentType == ContentType::Password || contentType == ContentType::Pin)
            label->setText(std::string(DecodeUtf8(text_).size(), asteriskChar));
        else label->setText(text_);
    }
    if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable() || !isActiveAndEnabled()) return;
    // Set before selecting the object: selection leads to OnSelect, which calls back here and must
    // stop at the focused_ test.
    focused_ = true;
    focusedAt_ = Time::unscaledTime();
    // Kept so that Escape can restore it.
    originalText_ = text_;
    EventSystem* es = EventSystem::current();
    if (es && es->currentSelectedGameObject() != gameObject() && !es->alreadySelecting())
        es->SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener or a later OnDeselect that calls this again does not
    // raise onEndEdit twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnUpdateSelected(BaseEventData& e) {
    if (!focused_) return;
    if (Input::GetKeyDown(KeyCode::Escape)) {
        // Restoring comes first, so onEndEdit reports the original text. onValueChanged fires only
        // if the text really differed.
        SetText(originalText_, true);
        DeactivateInputField();
        e.Use();
        return;
    }
    if (!readOnly) {
        for (char32_t c : DecodeUtf8(Input::inputString())) {
            // Line breaks are dropped here because Return is handled as a key below. A read-only
            // field skips typing but still reacts to Return and Escape.
            if (c == '\b') Backspace();
            else if (c != '\n' && c != '\r') Append(c);
        }
        if (Input::GetKeyDown(KeyCode::Backspace)) Backspace();
    }
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
        onSubmit.Invoke(text_);
        DeactivateInputField();
    }
    // Typing does not navigate or submit elsewhere.
    e.Use();
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
    // Submit on an unfocused field starts editing (a focused one handles Return itself).
    if (!focused_) ActivateInputField();
}

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    DeactivateInputField();
    // Hidden here so that no caret is left on screen once the field is disabled.
    if (caret_) caret_->SetActive(false);
    Selectable::OnDisable();
}

void InputField::Update() {
    TextUGUI* label = textComponent.get();
    bool on = focused_ && label && !readOnly;
    if (on && caretBlinkRate > 0) {
        // The caret shows during the first half of each period, counted from the moment of focus.
        // A rate of 0.85 gives a period of about 1.18 seconds, with the caret on for 0.59.
        const float period = 1.0f / caretBlinkRate;
        on = std::fmod(Time::unscaledTime() - focusedAt_, period) < period * 0.5f;
    }
    if (on && !caret_) {
        // Made on first need as a child of the label, so it is placed in the label's space. It
        // takes no raycasts, which keeps it from catching clicks meant for the field.
        GameObject* go = GameObject::CreateUI("Caret", label->transform());
        go->layer = label->gameObject()->layer;
        auto* image = go->AddComponent<Image>();
        image->raycastTarget = false;
        caret_ = go;
    }
    if (!caret_) return;
    if (caret_->activeSelf() != on) caret_->SetActive(on);
    if (on) PlaceCaret();
}

// Lays the label's text out again with the label's own settings to find where its last character
// ends. These settings must match how the label draws, or the caret drifts from the text.
void InputField::PlaceCaret() {
    TextUGUI* label = textComponent.get();
    auto* rt = caret_->rectTransform();
    auto* image = caret_->GetComponent<Image>();
    if (!label || !rt || !image) return;
    image->setColor(caretColor);
    // After the last character; in an empty field where its first one would stand.
    TextSettings st;
    // An empty text would yield no characters, so a space supplies a line to measure.
    st.text = label->text().empty() ? std::string(" ") : label->text();
    st.font = label->font() ? label->font() : Font::Load(TextUGUI::kDefaultFont);
    st.fontSize = label->fontSize();
    st.rect = label->rectTransform()->rect();
    st.horizontalAlignment = label->horizontalAlignment();
    st.verticalAlignment = label->verticalAlignment();
    st.wordWrap = false;
    st.richText = false;
    const TextInfo info = TextLayout::Layout(st);
    if (info.characters.empty() || info.lines.empty()) return;
    const CharacterInfo& last = info.characters.back();
    const LineInfo& line = info.lines[size_t(last.lineIndex)];
    float x = label->text().empty() ? last.origin.x + (st.horizontalAlignment == HorizontalAlignment::Center ? last.advance / 2 : 0)
                                    : last.origin.x + last.advance;
    const Rect r = st.rect;
    rt->setAnchorMin({0.5f, 0.5f});
    rt->setAnchorMax({0.5f, 0.5f});
    rt->setPivot({0.5f, 0.5f});
    rt->setSizeDelta({caretWidth, line.ascender - line.descender});
    // The anchors sit at the parent's centre, so positions are taken relative to it. With text
    // ending at x = 50, a caret width of 3 and a centre of 100, x becomes -48.5, which puts the
    // caret's left edge at the text's end.
    rt->setAnchoredPosition({x + caretWidth / 2 - r.center().x, (line.ascender + line.descender) / 2 - r.center().y});
}

}  // namespace engine
