/*
 * Runs the rating prompt as a small state machine: each Show method fills in the text, labels and
 * figure for one question and replaces the three actions that the buttons run. Start slides the
 * dialog in and shows the first question; a click goes through Run to the current action, which
 * either shows the next question or calls Close. Answers leave their trace through Rating, as a
 * reset counter or a written mark. Close slides the dialog back and destroys it, and from then on
 * clicks are ignored. The template at the end builds the object tree and fills in the references
 * the other methods rely on.
 */
#include "gameplay/endscreen/RateMenu.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogTemplates.h"
#include "engine/ui/Image.h"
#include "engine/ui/Button.h"
#include "framework/localization/Language.h"
#include "framework/widgets/ButtonAddons.h"
#include "gameplay/endscreen/Rating.h"
#include "gameplay/endscreen/ScoreFormat.h"

namespace tovrik {

namespace {
engine::TextUGUI* LabelOf(engine::Button* button) {
    return button ? button->gameObject()->GetComponentInChildren<engine::TextUGUI>(true) : nullptr;
}
void SetLabel(const engine::Ref<engine::TextUGUI>& label, const char* key) {
    if (label) label->setText(Language::Get(key));
}
}  // namespace

// The button references have to be set by now, since a button that is still null gets no handler.
// The returned ids are kept so that OnDestroy can take back exactly these handlers, which capture
// this.
void RateMenu::Awake() {
    if (ButtonYes) yesId = ButtonYes->onClick.Add([this] { OnYesClick(); });
    if (ButtonNo) noId = ButtonNo->onClick.Add([this] { OnNoClick(); });
    if (ButtonAskLater) laterId = ButtonAskLater->onClick.Add([this] { OnAskMeLaterClick(); });
}

void RateMenu::OnDestroy() {
    // The sequence moves this object's transform and the figure's, so it must not outlive them.
    openSequence.Kill();
    if (ButtonYes) ButtonYes->onClick.Remove(yesId);
    if (ButtonNo) ButtonNo->onClick.Remove(noId);
    if (ButtonAskLater) ButtonAskLater->onClick.Remove(laterId);
}

void RateMenu::Start() {
    // From here on, being disabled destroys the dialog; a disable before Start leaves it in place.
    started = true;
    textButtonRate.Reset(LabelOf(ButtonYes.get()));
    textButtonCancel.Reset(LabelOf(ButtonNo.get()));
    textButtonAskLater.Reset(LabelOf(ButtonAskLater.get()));
    if (Zoveva) Zoveva->setEnabled(false);

    engine::Transform* self = transform();
    // The laid-out position is the goal of the slide, so it is read before x is set to 0. Close
    // later slides back to that same 0.
    const engine::Vector3 laidOut = self->localPosition();
    self->setLocalPosition({0, laidOut.y, laidOut.z});
    openSequence = engine::DOTween::Sequence();
    openSequence.Append(engine::DOLocalMoveX(self, laidOut.x, SlideDuration));
    if (engine::Image* z = Zoveva.get()) {
        engine::Transform* zt = z->transform();
        // The figure's laid-out pose is likewise saved as the goal. It then waits, still disabled,
        // at x -341 without rotation, until the dialog has finished its own slide.
        const engine::Vector3 zPos = zt->localPosition();
        const engine::Vector3 zRot = zt->localEulerAngles();
        zt->setLocalPosition({ZovevaStartX, zPos.y, zPos.z});
        zt->setLocalEulerAngles(engine::Vector3::zero());
        // Appended after the first slide, so the figure appears at 0.75 s and the whole opening
        // takes 1.5 s. The reference is checked because the image may be gone by then.
        openSequence.AppendCallback([ref = engine::Ref<engine::Image>(z)] {
            if (ref) ref->setEnabled(true);
        });
        openSequence.Append(engine::DOLocalMoveX(zt, zPos.x, SlideDuration));
        // Joined rather than appended, so the turn runs together with the figure's slide.
        openSequence.Join(engine::DOLocalRotate(zt, zRot, SlideDuration));
    }
    // Comes after the label lookups above, because SetLabel skips labels that have not been found.
    ShowLikeQuestion();
}

// The IsDestroying check keeps a disable that is part of the destruction from asking for a second
// one.
void RateMenu::OnDisable() {
    // Hidden with its screen: the prompt does not come back half-way.
    if (started && !IsDestroying()) engine::Object::Destroy(gameObject());
}

// Drops clicks while the dialog slides out, and clicks on a button whose action is null, as "ask
// later" is during the contact question.
void RateMenu::Run(const std::function<void()>& action) {
    if (closing || !action) return;
    // The action may replace the actions.
    auto copy = action;
    // Yes on the first question calls ShowStoreQuestion, which assigns a new onYesClick. Running
    // the member itself would destroy the lambda, with its captured this, while it is still
    // executing.
    copy();
}

void RateMenu::SetZoveva(const char* expression) {
    if (Zoveva) Zoveva->setSprite(engine::Resources::Load<engine::Sprite>(std::string(ExpressionsFolder) + expression));
}

// Grows the text from nothing to its present scale each time a question is shown.
void RateMenu::PopText() {
    engine::TextUGUI* t = Text.get();
    if (!t) return;
    engine::Transform* tt = t->transform();
    // Ends a pop that is still running, so the scale read next is the full one. If a quick click
    // came at half size, the text would otherwise take 0.5 as its goal and stay small.
    engine::DOComplete(tt);
    const engine::Vector3 scale = tt->localScale();
    tt->setLocalScale(engine::Vector3::zero());
    engine::DOScale(tt, scale, TextPopDuration);
}

void RateMenu::ShowLikeQuestion() {
    question = Question::Like;
    if (Text) Text->setText(ScoreFormat::Format(Language::Get("rate-question-like"), Language::Get("app-name")));
    SetLabel(textButtonRate, "rate-question-like-answer-yes");
    SetLabel(textButtonCancel, "rate-question-like-answer-no");
    SetLabel(textButtonAskLater, "rate-question-store-answer-ask-later");
    SetZoveva("Zoveva Expression Wink");
    if (ButtonAskLater) ButtonAskLater->gameObject()->SetActive(true);
    PopText();
    // The counter is reset before the store question is answered, so a dialog that is hidden at
    // that point counts as postponed, not as answered.
    onYesClick = [this] {
        Rating::ResetRateCounter();
        ShowStoreQuestion();
    };
    // The mark is written at once, so whatever happens at the contact question, the prompt is not
    // due again.
    onNoClick = [this] {
        Rating::WriteToGlobalRateFile("false");
        ShowContactQuestion();
    };
    onAskLaterClick = [this] {
        Rating::ResetRateCounter();
        Close();
    };
}

void RateMenu::ShowStoreQuestion() {
    question = Question::Store;
    if (Text) Text->setText(Language::Get("rate-question-store"));
    SetLabel(textButtonRate, "rate-question-store-answer-yes");
    SetLabel(textButtonCancel, "rate-question-store-answer-no");
    SetLabel(textButtonAskLater, "rate-question-store-answer-ask-later");
    SetZoveva("Zoveva Expression Happy");
    if (ButtonAskLater) ButtonAskLater->gameObject()->SetActive(true);
    PopText();
    onYesClick = [this] {
        Rating::WriteToGlobalRateFile("true");
        Rating::OpenStorePageToRate();
        Close();
    };
    // Declining the store also writes the mark. Rating tests only that the file exists, so "false"
    // ends the asking just as "true" does.
    onNoClick = [this] {
        Rating::WriteToGlobalRateFile("false");
        Close();
    };
    onAskLaterClick = [this] {
        Rating::ResetRateCounter();
        Close();
    };
}

void RateMenu::ShowContactQuestion() {
    question = Question::Contact;
    if (Text) Text->setText(Language::Get("rate-question-contact"));
    SetLabel(textButtonRate, "rate-question-contact-answer-yes");
    SetLabel(textButtonCancel, "rate-question-contact-answer-no");
    SetZoveva("Zoveva Expression Surprised");
    // This question has two answers only. The other two Show methods switch the third button on
    // themselves, so they do not depend on which question came before.
    if (ButtonAskLater) ButtonAskLater->gameObject()->SetActive(false);
    PopText();
    onYesClick = [this] {
        Rating::OpenEmailForFeedback();
        Close();
    };
    onNoClick = [this] { Close(); };
    onAskLaterClick = nullptr;
}

void RateMenu::Close() {
    if (closing) return;
    closing = true;
    question = Question::None;
    // Jumps to the end of the opening, so that its slide and the closing one do not both drive x.
    // An early close therefore starts from the laid-out position.
    openSequence.Complete();
    // The object may be destroyed before the slide ends, for example by OnDisable, hence the
    // checked reference.
    engine::DOLocalMoveX(transform(), 0.0f, SlideDuration).OnComplete([ref = engine::Ref<engine::GameObject>(gameObject())] {
        if (ref) engine::Object::Destroy(ref.get());
    });
}

void RateMenu::RegisterTemplate() {
    engine::Templates::Register(TemplatePath, [](engine::Transform* parent) {
        using engine::GameObject;
        GameObject* root = GameObject::CreateUI("Rate Menu", parent);
        root->rectTransform()->setSizeDelta({900, 560});
        // The question is the heading: a frame without a title band.
        DialogTemplates::SetPanelLook(root->AddComponent<engine::Image>(), false);
        const engine::Color ink{0.227f, 0.141f, 0.094f, 1};
        // Text starts at the given size and may shrink to min for longer translations: 38 down to
        // 24 for the question, 30 down to 18 on the buttons.
        auto fitting = [](engine::TextUGUI* t, float size, float min) {
            t->setFontSize(size);
            t->setAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
            t->settings().autoSize = true;
            t->settings().fontSizeMin = min;
            t->settings().fontSizeMax = size;
            t->SetDirty();
            t->raycastTarget = false;
        };
        GameObject* text = GameObject::CreateUI("Text", root->transform());
        // Above the buttons, clear of the frame's rim.
        text->rectTransform()->setAnchoredPosition({120, 110});
        text->rectTransform()->setSizeDelta({580, 200});
        auto* label = text->AddComponent<engine::TextUGUI>();
        fitting(label, 38, 24);
        label->setColor(ink);
        auto button = [&](const char* name, engine::Vector2 at, const char* sprite) {
            GameObject* go = GameObject::CreateUI(name, root->transform());
            go->rectTransform()->setAnchoredPosition(at);
            go->rectTransform()->setSizeDelta({260, 84});
            auto* image = go->AddComponent<engine::Image>();
            image->setSprite(engine::Resources::Load<engine::Sprite>(std::string("Textures/Menus/") + sprite));
            image->type = engine::Image::Type::Sliced;
            auto* b = go->AddComponent<engine::Button>();
            b->targetGraphic = image;
            ButtonAddons::AddTo(go);
            GameObject* l = GameObject::CreateUI("Label", go->transform());
            l->rectTransform()->setSizeDelta({236, 70});
            fitting(l->AddComponent<engine::TextUGUI>(), 30, 18);
            return b;
        };
        // Clear of the frame's rim, 28 units in from the bottom edge.
        engine::Button* yes = button("Button Yes", {-20, -80}, "Button");
        // The upper buttons are 280 apart and 260 wide, leaving a gap of 20. Their midpoint, (-20
        // + 260) / 2 = 120, is the x of both the question text and the third button.
        engine::Button* no = button("Button No", {260, -80}, "Button Orange");
        engine::Button* later = button("Button Ask Later", {120, -180}, "Button Blue");
        GameObject* zoveva = GameObject::CreateUI("Zoveva", root->transform());
        zoveva->rectTransform()->setAnchoredPosition({-300, -20});
        zoveva->rectTransform()->setSizeDelta({280, 420});
        // This tilt is the end pose: Start reads it and turns the figure from 0 to 6 degrees.
        zoveva->transform()->setLocalEulerAngles({0, 0, 6});
        auto* zImage = zoveva->AddComponent<engine::Image>();
        auto* menu = root->AddComponent<RateMenu>();
        menu->Text.Reset(label);
        menu->ButtonYes.Reset(yes);
        menu->ButtonNo.Reset(no);
        menu->ButtonAskLater.Reset(later);
        menu->Zoveva.Reset(zImage);
        return root;
    });
}

}  // namespace tovrik
