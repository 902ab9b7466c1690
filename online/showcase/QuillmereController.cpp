/*
 * Puts together a full-screen page with two buttons for each of seven apps, over a moving
 * background. RegisterScene stores a builder that creates the canvas, adds the controller and
 * fills its references; Start then binds the clicks and starts the endless tweens. Start therefore
 * has to come after the builder is done, since null references are skipped without a message.
 * Either button of an app opens that app's dialog, and the back button loads the main menu.
 */
#include "online/showcase/QuillmereController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneId.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/widgets/ScreenCanvas.h"
#include "framework/widgets/URLController.h"
#include "online/showcase/QuillmereAppDialog.h"

namespace tovrik {

// With the Yoyo loop the world takes 3 s to rise and 3 s to sink back, so one full bob lasts 6 s.
void QuillmereController::Start() {
    SetupScene();
    // The world bobs by 15 canvas units (a move in world space would take it off the screen).
    if (world)
        engine::DOLocalMoveY(world.get(), 15.0f, 3.0f)
            .SetRelative()
            .SetEase(engine::Ease::InOutQuad)
            .SetLoops(-1, engine::LoopType::Yoyo);
    // Each Incremental loop starts where the last one ended: 0 to 2 degrees, then 2 to 4, so a
    // full turn takes 180 s. The linear ease hides the joins between the loops.
    if (clouds)
        engine::DORotate(clouds.get(), {0, 0, 2}, 1.0f, engine::RotateMode::FastBeyond360)
            .SetRelative()
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Incremental);
}

void QuillmereController::SetupScene() {
    const std::pair<engine::Button*, AppNames> bindings[] = {
        {buttonPD.get(), AppNames::Pandolo}, {buttonPDIcon.get(), AppNames::Pandolo},
        {buttonMR.get(), AppNames::Mirelta}, {buttonMRIcon.get(), AppNames::Mirelta},
        {buttonYB.get(), AppNames::Yablin},  {buttonYBIcon.get(), AppNames::Yablin},
        {buttonTK.get(), AppNames::Tovrik},  {buttonTKIcon.get(), AppNames::Tovrik},
        {buttonDK.get(), AppNames::Dunvesk}, {buttonDKIcon.get(), AppNames::Dunvesk},
        {buttonTN.get(), AppNames::Trunova}, {buttonTNIcon.get(), AppNames::Trunova},
        {buttonGV.get(), AppNames::Gorvath}, {buttonGVIcon.get(), AppNames::Gorvath},
    };
    // The init-capture copies the value into the handler, which outlives both the loop and the
    // bindings array. The null callback means nothing runs when the dialog closes.
    for (const auto& [button, app] : bindings)
        if (button) button->onClick.Add([app = app] { QuillmereAppDialog::Create(app, nullptr); });
    // Hides only the text buttons of these two apps; their icon buttons stay active and still open
    // the dialogs.
    if (ShouldHidePDandMR) {
        if (buttonPD) buttonPD->gameObject()->SetActive(false);
        if (buttonMR) buttonMR->gameObject()->SetActive(false);
    }
    if (corvalenButton)
        corvalenButton->onClick.Add([] { URLController::OpenURL(URLController::CorvalenWebsite, true); });
    if (backButton)
        backButton->onClick.Add([] {
            SceneLoader::LoadScene(SceneId::MainMenu, false, SceneLoaderConfiguration::FadeOutSceneDuration,
                                   SceneLoaderConfiguration::FadeInSceneDuration);
        });
}

void QuillmereController::RegisterScene() {
    // This only stores the builder. The labels are looked up inside it, so they use the language
    // in force when the scene is built.
    SceneIdExtensions::Register(SceneId::QmrScene, [](engine::Scene&) {
        using engine::GameObject;
        GameObject* canvas = ScreenCanvas::Create("Quillmere Canvas");
        engine::Image* worldImage =
            ScreenCanvas::FullScreenImage(canvas->transform(), "World", "Textures/Menus/Background", {1, 1, 1, 1});
        // The background must not catch clicks meant for the buttons.
        worldImage->raycastTarget = false;
        GameObject* clouds = GameObject::CreateUI("Clouds", canvas->transform());
        DialogTemplates::PlaceCentered(clouds, {0, 0, 2400, 2400});
        auto* c = canvas->AddComponent<QuillmereController>();
        c->world = worldImage->transform();
        c->clouds = clouds->transform();

        // Pointers to members let one loop fill all fourteen button fields. A new app needs a row
        // here and a pair in SetupScene, or its buttons would do nothing.
        struct Slot {
            const char* code;
            AppNames app;
            engine::Ref<engine::Button> QuillmereController::*text;
            engine::Ref<engine::Button> QuillmereController::*icon;
        };
        const Slot slots[] = {
            {"PD", AppNames::Pandolo, &QuillmereController::buttonPD, &QuillmereController::buttonPDIcon},
            {"MR", AppNames::Mirelta, &QuillmereController::buttonMR, &QuillmereController::buttonMRIcon},
            {"DK", AppNames::Dunvesk, &QuillmereController::buttonDK, &QuillmereController::buttonDKIcon},
            {"TK", AppNames::Tovrik, &QuillmereController::buttonTK, &QuillmereController::buttonTKIcon},
            {"YB", AppNames::Yablin, &QuillmereController::buttonYB, &QuillmereController::buttonYBIcon},
            {"TN", AppNames::Trunova, &QuillmereController::buttonTN, &QuillmereController::buttonTNIcon},
            {"GV", AppNames::Gorvath, &QuillmereController::buttonGV, &QuillmereController::buttonGVIcon},
        };
        // Seven apps side by side within a 4:3 screen's width.
        constexpr float kSlot = 220;
        // Three slots left of the centre, so seven buttons sit evenly around x = 0: the first at
        // -660, the fourth at 0, the last at 660. The text buttons are 206 wide, which leaves gaps
        // of 14 and outer edges at -763 and 763. Another number of slots needs another factor than
        // 3.
        float x = -kSlot * 3;
        for (const Slot& s : slots) {
            const QuillmereAppInfo& info = QuillmereApps::Info(s.app);
            // Member access binds tighter than "->*", so this reads as c->*(s.icon).
            c->*s.icon = DialogTemplates::AddButton(canvas->transform(), std::string("Button ") + s.code + " Icon",
                                                    {x, 80, 180, 180}, info.icon, nullptr);
            engine::TextUGUI* label = nullptr;
            c->*s.text = DialogTemplates::AddButton(canvas->transform(), std::string("Button ") + s.code,
                                                    {x, -90, 206, 86}, "Textures/Menus/Button", &label);
            if (label) {
                label->setText(Language::Get(info.titleKey));
                // Titles differ in length by language, so the font size may vary between 22 and 34
                // to fit the button.
                label->settings().autoSize = true;
                label->settings().fontSizeMin = 22;
                label->settings().fontSizeMax = 34;
                // The settings were edited in place, so the label has to be marked for an update.
                label->SetDirty();
            }
            x += kSlot;
        }
        c->corvalenButton = DialogTemplates::AddButton(canvas->transform(), "Corvalen Button", {0, -330, 420, 154},
                                                       "Textures/Logo/Corvalen", nullptr);
        // Keeps the logo's proportions inside its 420 by 154 rectangle.
        if (auto* logo = c->corvalenButton->gameObject()->GetComponent<engine::Image>()) logo->preserveAspect = true;
        c->backButton = DialogTemplates::AddButton(canvas->transform(), "Back Button", {0, 0, 140, 140},
                                                   "Textures/Menus/Button Exit", nullptr);
        // In the top-left corner of any screen.
        engine::RectTransform* back = c->backButton->gameObject()->rectTransform();
        // With both anchors on the corner, the position set below counts from there, 100 to the
        // right and 100 down, and replaces the one given to AddButton.
        back->setAnchorMin({0, 1});
        back->setAnchorMax({0, 1});
        back->setAnchoredPosition({100, -100});
    });
}

}  // namespace tovrik
