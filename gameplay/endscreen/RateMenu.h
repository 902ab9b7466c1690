#pragma once
// The rating prompt: asks whether the player likes the game; a yes leads to the store, a no
// to an offer to send feedback. The boy figure shows a matching expression.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"

namespace engine {
class Transform;
}

namespace tovrik {

class RateMenu : public engine::Component {
public:
    static constexpr const char* TemplatePath = "Prefabs/Rate Menu";
    static constexpr float SlideDuration = 0.75f;
    static constexpr float ZovevaStartX = -341.0f;
    static constexpr float TextPopDuration = 0.2f;
    static constexpr const char* ExpressionsFolder = "Textures/Expressions/Zoveva/";

    enum class Question { None, Like, Store, Contact };

    // Set in the template.
    engine::Ref<engine::TextUGUI> Text;
    engine::Ref<engine::Button> ButtonYes;
    engine::Ref<engine::Button> ButtonNo;
    engine::Ref<engine::Button> ButtonAskLater;
    engine::Ref<engine::Image> Zoveva;

    std::function<void()> onYesClick, onNoClick, onAskLaterClick;

    // Found when the dialog starts.
    engine::Ref<engine::TextUGUI> textButtonRate, textButtonCancel, textButtonAskLater;

    void OnYesClick() { Run(onYesClick); }
    void OnNoClick() { Run(onNoClick); }
    void OnAskMeLaterClick() { Run(onAskLaterClick); }

    Question CurrentQuestion() const { return question; }
    bool IsClosing() const { return closing; }

    static void RegisterTemplate();

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    void Run(const std::function<void()>& action);
    void ShowLikeQuestion();
    void ShowStoreQuestion();
    void ShowContactQuestion();
    void SetZoveva(const char* expression);
    void PopText();
    void Close();

    Question question = Question::None;
    bool closing = false;
    bool started = false;
    engine::Sequence openSequence;
    int yesId = 0, noId = 0, laterId = 0;
};

}  // namespace tovrik
