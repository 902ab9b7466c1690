/*
 * Drives a text field and a dropdown with simulated pointer, key and text input, one frame at a
 * time, and checks the text, callbacks, mask and caret that result. The fixture builds a field
 * with a label child and records reported strings in two vectors, which tests compare whole so
 * that extra or missing notifications fail as well. Input takes effect during a frame, so the
 * helpers run one before they return. Typing counts only after a click has focused the field,
 * while text set from code needs no focus.
 */
#include <gtest/gtest.h>

#include "tests/support/Skip.h"
#include "engine/text/Font.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextUGUI.h"
#include "tests/engine/ui/UIFixture.h"

namespace uitest {
namespace {

class InputFieldFixture : public UIFixture {
protected:
    InputField* field = nullptr;
    TextUGUI* label = nullptr;
    std::vector<std::string> values, ends;

    void SetUp() override {
        UIFixture::SetUp();
        if (!FontLibrary::Find(TextUGUI::kDefaultFont)) TOVRIK_SKIP_MISSING("no default font on this machine");
        GameObject* go = MakeImage("Field", {100, 100, 300, 50});
        field = go->AddComponent<InputField>();
        GameObject* l = GameObject::CreateUI("Text", go->transform());
        label = l->AddComponent<TextUGUI>();
        field->textComponent = label;
        field->onValueChanged.Add([this](std::string v) { values.push_back(v); });
        field->onEndEdit.Add([this](std::string v) { ends.push_back(v); });
    }
    // The lambda runs later, inside Frame, so it holds its own copy of the string.
    void Type(std::string s) {
        nextFrameInput.push_back([s] { InputFeed::Text(s); });
        Frame();
    }
    // The point lies inside the field, which spans x 100 to 400 and y 100 to 150. Move, press and
    // release each get their own frame, so the click is seen as separate steps.
    void Focus() {
        Move({150, 120});
        Frame();
        Press();
        Frame();
        Release();
        Frame();
    }
};

TEST_F(InputFieldFixture, ClickFocusesTypingEditsReturnEnds) {
    Type("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    Focus();
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), field->gameObject());
    Type("ab");
    Type("c");
    host.PressKey(KeyCode::Backspace);
    Frame();
    EXPECT_EQ(field->text(), "ab");
    // One entry for each character, even when two arrive in one frame: "ab" gives "a" and "ab".
    // The last "ab" is the Backspace, and the text typed before focus left no entry.
    EXPECT_EQ(values, (std::vector<std::string>{"a", "ab", "abc", "ab"}));
    host.PressKey(KeyCode::Return);
    Frame();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"ab"}));
    EXPECT_EQ(label->text(), "ab");
}

TEST_F(InputFieldFixture, EscapeRestoresTheTextFromBeforeTheEdit) {
    // Sets the text that Escape must bring back, without adding an entry to the recorded values.
    field->SetTextWithoutNotify("keep");
    Focus();
    Type("xyz");
    host.PressKey(KeyCode::Escape);
    Frame();
    EXPECT_EQ(field->text(), "keep");
    // Cancelling also ends the edit, and the callback gets the restored text, not "keepxyz".
    EXPECT_EQ(ends, (std::vector<std::string>{"keep"}));
}

TEST_F(InputFieldFixture, PasswordIsMaskedAndTheLimitHolds) {
    field->contentType = InputField::ContentType::Password;
    field->characterLimit = 4;
    Focus();
    // The literal is split because "c" is a hex digit and would otherwise become part of the
    // escape before it.
    Type("s\xC3\xA9" "cret");  // "sécret": é counts as one character
    EXPECT_EQ(field->text(), "s\xC3\xA9" "cr");
    // One star for each character, not each byte: the four characters kept take five bytes.
    EXPECT_EQ(label->text(), "****");
}

TEST_F(InputFieldFixture, ContentTypeFiltersCharacters) {
    field->contentType = InputField::ContentType::IntegerNumber;
    field->setText("-12a3-4");
    // The letter and the second minus are dropped; a minus is kept only at the front.
    EXPECT_EQ(field->text(), "-1234");
    field->contentType = InputField::ContentType::DecimalNumber;
    field->setText("1.2.3");
    // Only the second point goes; the digit after it stays.
    EXPECT_EQ(field->text(), "1.23");
}

// Opens the list with a click at the dropdown's middle, then clicks the third row. That row spans
// y 280 to 320, so the click at y 300 hits its middle and picks index 2.
TEST_F(InputFieldFixture, DropdownPicksAnOptionFromItsList) {
    GameObject* go = MakeImage("Dropdown", {500, 400, 200, 40});
    auto* dd = go->AddComponent<Dropdown>();
    GameObject* cap = GameObject::CreateUI("Caption", go->transform());
    dd->captionText = cap->AddComponent<TextUGUI>();
    dd->AddOptions({"Red", "Green", "Blue"});
    std::vector<int> seen;
    dd->onValueChanged.Add([&](int v) { seen.push_back(v); });
    EXPECT_EQ(dd->captionText->text(), "Red");

    Move({600, 420});
    Frame();
    Press();
    Frame();
    Release();
    Frame();
    ASSERT_TRUE(dd->IsExpanded());
    // Rows hang below the dropdown, 40 high each: the third row is 80–120 below its bottom.
    Move({600, 400 - 100});
    Frame();
    Press();
    Frame();
    Release();
    Frame(2);
    EXPECT_FALSE(dd->IsExpanded());
    EXPECT_EQ(dd->value(), 2);
    EXPECT_EQ(seen, (std::vector<int>{2}));
    EXPECT_EQ(dd->captionText->text(), "Blue");
    dd->setValue(7);  // clamped to the last option: no change
    EXPECT_EQ(seen.size(), 1u);
}


// The focused field shows a blinking caret after its text; the placeholder only while empty.
TEST_F(InputFieldFixture, CaretFollowsTheTextAndBlinksWhileFocusedPlaceholderWhileEmpty) {
    // Left alignment makes the empty field's caret start at the label's left edge, which the first
    // position check relies on.
    label->setAlignment(HorizontalAlignment::Left, VerticalAlignment::Middle);
    GameObject* hint = GameObject::CreateUI("Placeholder", field->transform());
    auto* hintText = hint->AddComponent<TextUGUI>();
    hintText->setText("Your name");
    field->placeholder = hintText;
    field->setText("");
    Frame();
    EXPECT_TRUE(hintText->enabled());
    EXPECT_EQ(field->caret(), nullptr) << "no caret before the field is focused";

    Focus();
    ASSERT_NE(field->caret(), nullptr);
    EXPECT_TRUE(field->caret()->activeSelf());
    auto caretX = [&] { return field->caret()->rectTransform()->localPosition().x; };
    const float left = label->rectTransform()->rect().xMin();
    // The position is the caret's middle, so half its width is added to put its left side on the
    // text's start.
    EXPECT_NEAR(caretX(), left + field->caretWidth / 2, 1.0f) << "an empty field's caret stands at its start";
    Type("ab");
    EXPECT_FALSE(hintText->enabled());
    const float afterTwo = caretX();
    // Glyph widths depend on the font, so only a loose lower bound is checked.
    EXPECT_GT(afterTwo, left + 10);
    Type("c");
    EXPECT_GT(caretX(), afterTwo);

    // Half a blink later it is off, then on again.
    host.StepSeconds(0.5 / field->caretBlinkRate + 0.05);
    EXPECT_FALSE(field->caret()->activeSelf());
    host.StepSeconds(0.5 / field->caretBlinkRate);
    EXPECT_TRUE(field->caret()->activeSelf());

    host.PressKey(KeyCode::Return);
    host.StepSeconds(1.5);
    EXPECT_FALSE(field->caret()->activeSelf()) << "no caret once editing ends";
}

}  // namespace
}  // namespace uitest
