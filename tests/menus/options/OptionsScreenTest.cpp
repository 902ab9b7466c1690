// The options dialog as a player meets it over the main menu: reached and worked with the
// pointer, worded in the player's language, and redrawn at once when the language changes.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/InputScript.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextUGUI.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UICamera.h"
#include "framework/localization/LocalizationSheet.h"
#include "framework/localization/LocalizedText.h"
#include "framework/widgets/TooltipsManager.h"
#include "gameplay/endscreen/PauseMenuController.h"
#include "menus/options/OptionsSceneController.h"
#include "menus/startup/LanguageChooserDialog.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/menus/startup/MenusFixture.h"

namespace tovrik::menustest {
namespace {

using engine::GameObject;
using engine::Rect;

// The root object's name, used both to find the dialog and to wait until it is gone.
constexpr const char* kDialog = "Options Menu";
// Ends in a slash so that a row's name can be appended directly.
constexpr const char* kRows = "Options Menu/Panel/Mask/Viewport/Content/Rows/";

// Where an object's rectangle lies on the screen.
Rect ScreenRect(GameObject* go) {
    engine::RectTransform* rt = go->rectTransform();
    engine::Vector3 corners[4];
    // Corners 0 and 2 are the bottom left and the top right, and these two are enough for an
    // upright rectangle.
    rt->GetWorldCorners(corners);
    engine::Canvas* canvas = go->GetComponentInParent<engine::Canvas>();
    // The camera is that of the root canvas, because a nested canvas is drawn with its root.
    // Without a canvas the camera passed on is null.
    engine::Camera* cam = canvas ? canvas->rootCanvas()->worldCamera.get() : nullptr;
    engine::Vector3 lo = engine::uicamera::WorldToScreenPoint(cam, corners[0]);
    engine::Vector3 hi = engine::uicamera::WorldToScreenPoint(cam, corners[2]);
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

// The slack absorbs rounding in the layout: with an outer edge at 100, an inner one at 99.6 still
// passes and one at 99.4 does not.
bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    return inner.xMin() >= outer.xMin() - slack && inner.xMax() <= outer.xMax() + slack &&
           inner.yMin() >= outer.yMin() - slack && inner.yMax() <= outer.yMax() + slack;
}

// Every active text under an object, depth first.
void Texts(engine::Transform* t, std::vector<engine::TextUGUI*>& out) {
    // An inactive object ends the descent, so hidden parts such as an unshown warning are left out
    // with all their children.
    if (!t->gameObject()->activeInHierarchy()) return;
    if (auto* text = t->gameObject()->GetComponent<engine::TextUGUI>(); text && text->enabled()) out.push_back(text);
    for (int i = 0; i < t->childCount(); ++i) Texts(t->GetChild(i), out);
}

// key -> text of a zone's sheet (first row of a key).
std::map<std::string, std::string> Sheet(const std::string& zone) {
    std::ifstream in(std::string(TOVRIK_RESOURCES_DIR) + "/Localization/Localization " + zone + ".csv");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::map<std::string, std::string> sheet;
    // Rows without exactly two cells are skipped, and emplace does not overwrite, so a repeated
    // key keeps its first text.
    for (const auto& row : LocalizationSheet::ParseRows(text))
        if (row.size() == 2) sheet.emplace(row[0], row[1]);
    return sheet;
}

// Opens the real dialog from the real main menu. Tests that go round the loop more than once have
// to close the dialog and unload the profile themselves before the next opening.
class OptionsScreen : public MenusFixture {
protected:
    MainMenuSceneController* menu = nullptr;
    OptionsSceneController* options = nullptr;

    void SetUp() override {
        MenusFixture::SetUp();
        RegisterStandIn(SceneId::Credits);
        LanguageChooserDialog::RegisterTemplates();
        OptionsSceneController::Register();
    }
    void TearDown() override {
        MainMenuSceneController::OpenOptionsMenu = nullptr;
        // A test that stops at a failed assertion while drawing would leave its backend set, so it
        // is cleared here in any case.
        engine::Renderer::SetBackend(nullptr);
        MenusFixture::TearDown();
    }
    // Leaves its results in menu and options instead of returning them, because the ASSERT macros
    // need a function returning void.
    void Open(LanguageZone zone = LanguageZone::en_gb) {
        MakeProfile("Ada", zone);
        // The profile is loaded before the menu scene opens, so the scene starts with an active
        // player.
        ASSERT_TRUE(UserProfile::Load("Ada"));
        OpenScene(SceneId::MainMenu);
        Language::Load(zone);
        menu = GameObject::Find("Main Menu Canvas")->GetComponent<MainMenuSceneController>();
        host.Step(3);
        ASSERT_TRUE(host.Click("Main Menu Canvas/Menu Buttons/Options Button"));
        // The condition also stores the dialog it finds, so options is set as soon as the wait
        // succeeds.
        ASSERT_TRUE(host.StepUntil([&] { return (options = FindDialog<OptionsSceneController>(kDialog)) != nullptr; }, 30));
        host.StepSeconds(1.3);  // unrolled
    }
    // Measured anew on each call, so it stays right after a change of screen size or a new
    // opening.
    Rect View() { return ScreenRect(GameObject::Find("Options Menu/Panel/Mask/Viewport")); }
    GameObject* Row(const std::string& name) { return GameObject::Find(kRows + name); }
};

TEST_F(OptionsScreen, TheWheelAndTheScrollBarReachTheLowestButtons) {
    Open();
    GameObject* credits = Row("Credits Button");
    ASSERT_NE(credits, nullptr);
    EXPECT_FALSE(Inside(ScreenRect(credits), View())) << "below the fold at first";
    engine::Slider* bar = options->ScrollBar.get();
    // The bar runs from 1 at the top to 0 at the bottom, which is why scrolling down lowers its
    // value.
    EXPECT_NEAR(bar->value(), 1.0f, 1e-3f) << "the top shows";
    EXPECT_TRUE(bar->handleRect) << "the bar has a handle to show where the view is";

    // The wheel over the paper.
    host.MouseMove(View().center());
    // The wheel goes to whatever lies under the pointer, so the pointer has to be over the view
    // for a frame first.
    host.Step();
    for (int i = 0; i < 12; ++i) {
        host.Scroll(-1);
        host.Step();
    }
    host.Step(2);
    EXPECT_TRUE(Inside(ScreenRect(credits), View())) << "the wheel brought the last row into view";
    EXPECT_LT(bar->value(), 0.01f) << "the handle followed";

    // A press at the bar's top takes the view back up.
    const Rect barRect = ScreenRect(bar->gameObject());
    // Two pixels inside the upper edge: on the edge itself the press might miss the bar. The value
    // then lands close to 1, not on it, hence the looser bound of 0.95.
    host.MouseMove({barRect.center().x, barRect.yMax() - 2});
    host.MouseButton(0, true);
    host.Step(2);
    host.MouseButton(0, false);
    host.Step(3);
    EXPECT_GT(bar->value(), 0.95f);
    EXPECT_FALSE(Inside(ScreenRect(credits), View()));
    EXPECT_TRUE(Inside(ScreenRect(Row("Language Button")), View()));

    // And a drag on the paper, upwards, brings the lowest row back; then it can be clicked.
    const engine::Vector2 start = View().center();
    host.MouseMove(start);
    host.MouseButton(0, true);
    host.Step();
    // Twenty moves of 40 pixels make 800 in all, spread over frames so that they are taken as a
    // drag and not as one jump. Pulling the paper up shows what lies further down.
    for (int i = 1; i <= 20; ++i) {
        host.MouseMove({start.x, start.y + 40.0f * i});
        host.Step();
    }
    host.MouseButton(0, false);
    // The content may still be moving after the release; a row is measured and clicked once it is
    // at rest.
    host.StepSeconds(1.0);
    EXPECT_TRUE(Inside(ScreenRect(credits), View()));
    ASSERT_TRUE(host.Click(std::string(kRows) + "Credits Button"));
    EXPECT_TRUE(StepUntilScene(SceneId::Credits, 120));
}

TEST_F(OptionsScreen, NoRowHidesUnderARollAndTheLowestSwitchIsClickedOnceScrolledTo) {
    for (auto [w, h] : {std::pair{1280, 720}, {1024, 768}, {2340, 1080}}) {
        // Set before opening, so the dialog is laid out for this shape from the start.
        engine::Screen::SetSize(w, h);
        Open();
        // Where the view meets a roll, a row would be drawn but out of the pointer's reach.
        for (const char* roll : {"Options Menu/Panel/Papyrus Top", "Options Menu/Panel/Papyrus Bottom"}) {
            const Rect r = ScreenRect(GameObject::Find(roll));
            // The height both rectangles have in common: the lower of the two tops minus the
            // higher of the two bottoms. A view ending at 599 under a roll starting at 600 gives
            // -1, a gap; a positive value is an overlap.
            const float shared = std::min(r.yMax(), View().yMax()) - std::max(r.yMin(), View().yMin());
            EXPECT_LE(shared, 0.5f) << roll << " at " << w << "x" << h;
        }
        GameObject* toggle = Row("No Recorder Mode");
        ASSERT_NE(toggle, nullptr);
        host.MouseMove(View().center());
        host.Step();
        // Stops at the first notch that shows the whole toggle. The limit of 40 ends the loop when
        // it never comes into view, and the assertion below then reports it.
        for (int i = 0; i < 40 && !Inside(ScreenRect(toggle), View()); ++i) {
            host.Scroll(-1);
            host.Step();
        }
        host.StepSeconds(0.3);
        ASSERT_TRUE(Inside(ScreenRect(toggle), View())) << w << "x" << h;
        ASSERT_TRUE(host.Click(toggle));
        ASSERT_NE(WaitForDialog<Dialog>("Confirmation Dialog"), nullptr) << "the switch asks first";
        ASSERT_TRUE(host.Click("Confirmation Dialog/Panel/Confirm Button"));
        // The mode changes once the confirmation has been answered, some frames after the click,
        // so the profile is polled.
        EXPECT_TRUE(host.StepUntil([] { return UserProfile::Active()->GetGameInputType() == GameInputType::Buttons; }, 120))
            << w << "x" << h;
        EXPECT_TRUE(options->noRecorderModeToggle->isOn());
        engine::Ref<OptionsSceneController> ref(options);
        // Outside a game a changed mode needs no further question on leaving, so Escape alone
        // closes the dialog.
        host.PressKey(engine::KeyCode::Escape);
        ASSERT_TRUE(host.StepUntil([&] { return !ref; }, 120));
        UserProfile::UnLoad();
    }
}

TEST_F(OptionsScreen, EachSliderFillEndsUnderItsKnobAndFollowsAClick) {
    Open();
    for (const char* name : {"Delay", "Note Speed", "Music Speed"}) {
        GameObject* slider = Row(name);
        ASSERT_NE(slider, nullptr) << name;
        // Both are lambdas so that they measure again after the click; a stored position would be
        // the old one.
        auto fillEnd = [&] { return ScreenRect(GameObject::Find(std::string(kRows) + name + "/Fill")).xMax(); };
        auto knob = [&] { return ScreenRect(GameObject::Find(std::string(kRows) + name + "/Handle")).center().x; };
        EXPECT_NEAR(fillEnd(), knob(), 1.0f) << name;
        const Rect track = ScreenRect(slider);
        EXPECT_NEAR(ScreenRect(GameObject::Find(std::string(kRows) + name + "/Fill")).xMin(), track.xMin(), 1.0f)
            << name << ": the fill starts at the track's left end";
        // A click a quarter of the way along moves knob and fill there together.
        host.MouseMove({track.xMin() + track.width * 0.25f, track.center().y});
        // Press and release are a frame apart, so the slider sees the button held down before it
        // is let go.
        host.MouseButton(0, true);
        host.Step();
        host.MouseButton(0, false);
        host.Step(2);
        EXPECT_NEAR(knob(), track.xMin() + track.width * 0.25f, 2.0f) << name;
        EXPECT_NEAR(fillEnd(), knob(), 1.0f) << name;
    }
    // The delay slider starts at -800 and spans 900. A quarter of that is 225, so the raw value is
    // -575, which RoundDelay takes towards zero to -570.
    EXPECT_EQ(UserProfile::Active()->NoteDelay, OptionsSceneController::RoundDelay(-800 + 900 / 4));
}

TEST_F(OptionsScreen, EveryTextIsWordedAndTheBackArrowOrEscapeCloses) {
    for (LanguageZone zone : {LanguageZone::en_gb, LanguageZone::fr_fr}) {
        Open(zone);
        std::vector<engine::TextUGUI*> texts;
        Texts(GameObject::Find(kDialog)->transform(), texts);
        int worded = 0;
        for (engine::TextUGUI* t : texts) {
            // A key without a text shows up as this marker, so finding it means that a translation
            // is lacking.
            EXPECT_EQ(t->text().find("[undefined"), std::string::npos) << t->gameObject()->name();
            // Only texts with a key have to say something; others are filled by code and may be
            // blank.
            if (auto* key = t->gameObject()->GetComponent<LocalizedText>()) {
                EXPECT_FALSE(t->text().empty()) << key->ID;
                ++worded;
            }
        }
        EXPECT_GE(worded, 16) << "the title, eleven captions and four button labels (no warning outside a game)";
        GameObject* back = GameObject::Find("Options Menu/Panel/Papyrus Top/Back Button");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetComponent<engine::Image>()->sprite(),
                  engine::Resources::Load<engine::Sprite>("Textures/Menus/Button Back"))
            << "an arrow, not a blank square";

        engine::Ref<OptionsSceneController> ref(options);
        // Each language takes a different way out, so one loop covers the arrow and the key.
        if (zone == LanguageZone::en_gb) {
            ASSERT_TRUE(host.Click("Options Menu/Panel/Papyrus Top/Back Button"));
        } else {
            host.PressKey(engine::KeyCode::Escape);
        }
        EXPECT_TRUE(host.StepUntil([&] { return !ref; }, 60)) << "closed in " << LanguageTypeExtensions::ToZoneName(zone);
        UserProfile::UnLoad();
    }
}

TEST_F(OptionsScreen, TheScrollFitsTheScreenAtEveryShape) {
    for (auto [w, h] : {std::pair{1280, 720}, {1024, 768}, {2340, 1080}}) {
        engine::Screen::SetSize(w, h);
        Open();
        // Origin at zero and the size just set, so the parts are checked against this shape and
        // not against a fixed one.
        const Rect screen{0, 0, float(w), float(h)};
        for (const char* part : {"Options Menu/Panel/Papyrus Top", "Options Menu/Panel/Papyrus Bottom",
                                 "Options Menu/Panel/Papyrus Top/Back Button", "Options Menu/Panel/Mask"})
            EXPECT_TRUE(Inside(ScreenRect(GameObject::Find(part)), screen)) << part << " at " << w << "x" << h;
        engine::Ref<OptionsSceneController> ref(options);
        // Closing with the pointer also shows that the arrow can be reached at this shape, and
        // clears the way for the next one.
        ASSERT_TRUE(host.Click("Options Menu/Panel/Papyrus Top/Back Button"));
        ASSERT_TRUE(host.StepUntil([&] { return !ref; }, 60));
        UserProfile::UnLoad();
    }
}

TEST_F(OptionsScreen, ALanguageChosenInTheOptionsRedrawsEveryVisibleLabelAtOnce) {
    Open();
    ASSERT_TRUE(host.Click(std::string(kRows) + "Language Button"));
    auto* chooser = WaitForDialog<LanguageChooserDialog>("Languages Menu Dialog");
    ASSERT_NE(chooser, nullptr);
    GameObject* german = nullptr;
    engine::Transform* list = chooser->LanguagesParent.get();
    // Picked by zone and not by its label, so the search does not depend on how the language's
    // name is written.
    for (int i = 0; i < list->childCount(); ++i)
        if (list->GetChild(i)->gameObject()->GetComponent<LanguageItem>()->Zone == LanguageZone::de_de)
            german = list->GetChild(i)->gameObject();
    ASSERT_NE(german, nullptr);
    host.MouseMove(engine::InputScript::ScreenPointOf(german));
    host.MouseButton(0, true);
    host.Step();
    host.MouseButton(0, false);
    // Waits for the chooser to be gone, so that the texts below are those the player sees after
    // the choice.
    ASSERT_TRUE(host.StepUntil([] { return GameObject::Find("Languages Menu Dialog") == nullptr; }, 240));
    ASSERT_EQ(Language::CurrentZone(), LanguageZone::de_de);

    // Texts only English has: none may still show, in the dialog or in the menu behind it.
    const auto english = Sheet("en-GB"), german_ = Sheet("de-DE");
    std::set<std::string> englishOnly;
    // Collects English texts whose key is missing in German or reads differently there. A word
    // that is the same in both proves nothing about the redraw and stays out.
    for (const auto& [key, text] : english) {
        auto it = german_.find(key);
        if (it == german_.end() || it->second != text) englishOnly.insert(text);
    }
    // A text may differ under its own key and still be proper German under another one. Such texts
    // are removed, or a correct label would be reported as English.
    for (const auto& [key, text] : german_) englishOnly.erase(text);
    std::vector<engine::TextUGUI*> texts;
    Texts(GameObject::Find(kDialog)->transform(), texts);
    Texts(GameObject::Find("Main Menu Canvas")->transform(), texts);
    // With no texts gathered the loop below would pass without checking anything.
    ASSERT_GT(texts.size(), 15u);
    for (engine::TextUGUI* t : texts)
        EXPECT_EQ(englishOnly.count(t->text()), 0u) << t->gameObject()->name() << " still says \"" << t->text() << "\"";
    const auto texts2 = [&](const std::string& path) { return GameObject::Find(path)->GetComponent<engine::TextUGUI>()->text(); };
    EXPECT_EQ(texts2(std::string(kRows) + "Language Button/Label"), "Deutsch");
    EXPECT_EQ(texts2(std::string(kRows) + "Title"), german_.at("tovrik/options-menu/title"));
    // The greeting is put together with the player's name, so it matches no sheet entry as it
    // stands and is checked separately.
    EXPECT_EQ(texts2("Main Menu Canvas/Profile Area Holder/Profile Area/Profile Name"), "Hallo, Ada!");
}

TEST_F(OptionsScreen, InAGameAChangeThatWaitsForARestartSaysSoInSight) {
    RegisterStandIn(SceneId::Game);
    for (LanguageZone zone : {LanguageZone::en_gb, LanguageZone::es_es}) {
        MakeProfile("Ada", zone);
        ASSERT_TRUE(UserProfile::Load("Ada"));
        OpenScene(SceneId::Game);
        Language::Load(zone);
        auto side = PauseMenuController::OpenOptionsMenu(nullptr, nullptr);
        ASSERT_TRUE(side.object);
        auto* o = side.object->GetComponent<OptionsSceneController>();
        host.StepSeconds(1.3);  // unrolled
        EXPECT_FALSE(o->IsRestartWarningShown());

        // The note speed, well along its track.
        const Rect track = ScreenRect(Row("Note Speed"));
        // Four fifths along the track is far from the starting speed, so the rounded value is sure
        // to differ and the warning has to appear.
        host.MouseMove({track.xMin() + track.width * 0.8f, track.center().y});
        host.MouseButton(0, true);
        host.Step();
        host.MouseButton(0, false);
        host.Step(2);
        // Asserted and not merely expected, because the measurements below mean nothing for a
        // hidden text.
        ASSERT_TRUE(o->IsRestartWarningShown());
        engine::TextUGUI* warning = o->needsRestartWarningText.get();
        const Rect shown = ScreenRect(warning->gameObject());
        EXPECT_TRUE(Inside(shown, Rect(0, 0, 1280, 720)));
        EXPECT_TRUE(Inside(shown, ScreenRect(GameObject::Find("Options Menu/Panel/Papyrus Bottom"))))
            << "on the roll, in sight at every scroll position";
        EXPECT_FALSE(shown.Overlaps(ScreenRect(o->versionText->gameObject())));
        // A text can have its rectangle in the right place and still run out of it, so the fit of
        // the wording is asked for separately in each language.
        EXPECT_FALSE(warning->textInfo().overflows) << LanguageTypeExtensions::ToZoneName(zone);
        EXPECT_EQ(warning->text(), Language::Get("tovrik/options-menu/restart-warning"));
        // The speed was changed but not the input mode, so leaving raises no question here.
        host.PressKey(engine::KeyCode::Escape);
        ASSERT_TRUE(host.StepUntil([] { return GameObject::Find(kDialog) == nullptr; }, 60));
        UserProfile::UnLoad();
    }
}

TEST_F(OptionsScreen, InAGameSceneTheBackArrowStillNamesItself) {
    // A scene with no tooltips of its own and a world behind its menus, as the play scene
    // under its pause menu.
    SceneIdExtensions::Register(SceneId::Game, [](engine::Scene&) {
        auto* cam = GameObject::Create("World Camera")->AddComponent<engine::Camera>();
        cam->transform()->setPosition({0, 0, -10});
        // A low depth puts the world behind the cameras of the menus, as it would be in play.
        cam->depth = -10;
        auto* sky = GameObject::Create("Sky");
        sky->transform()->setLocalScale({20, 20, 1});
        // Plain red serves as a marker: where it turns up in the picture, the world has been drawn
        // over the dialog.
        auto red = test::SolidTexture(100, 100, {255, 0, 0});
        sky->AddComponent<engine::SpriteRenderer>(engine::Sprite::Create(red, {0, 0, 100, 100}));
    });
    MakeProfile("Ada", LanguageZone::en_gb);
    ASSERT_TRUE(UserProfile::Load("Ada"));
    OpenScene(SceneId::Game);
    // Makes sure that the manager found later was brought in by opening the dialog and not by the
    // scene.
    ASSERT_EQ(TooltipsManager::instance(), nullptr);
    // The first opening has to supply a tooltip manager; the second has to manage with the one
    // already there.
    for (int opening = 0; opening < 2; ++opening) {
        auto side = PauseMenuController::OpenOptionsMenu(nullptr, nullptr);
        ASSERT_TRUE(side.object);
        host.StepSeconds(1.3);  // unrolled
        ASSERT_TRUE(host.Hover("Options Menu/Panel/Papyrus Top/Back Button"));
        // A tooltip appears after the pointer has rested for a while, so time has to pass before
        // it is looked for.
        host.StepSeconds(0.9);
        TooltipsManager* m = TooltipsManager::instance();
        ASSERT_NE(m, nullptr) << opening;
        EXPECT_TRUE(m->isShowingTooltip()) << opening;
        EXPECT_EQ(m->tooltipText->text(), "Back") << opening;
        // The tooltip's camera draws the tooltip only, not the world once more over the dialog.
        engine::Renderer::SetBackend(engine::CreateSoftwareRenderBackend(1280, 720));
        engine::Renderer::Render();
        std::vector<engine::Color32> pixels;
        int w = 0, h = 0;
        ASSERT_TRUE(engine::Renderer::Backend()->ReadPixels(pixels, w, h));
        // The backend is needed for this one picture; without it the following steps run undrawn
        // again.
        engine::Renderer::SetBackend(nullptr);
        const engine::Vector2 paper = View().center();
        // The pixels lie row after row, so the index is y times the width plus x: for (640, 360)
        // at a width of 1280 that is 461440.
        const engine::Color32 under = pixels[size_t(paper.y) * w + size_t(paper.x)];
        EXPECT_FALSE(test::Near(under, {255, 0, 0}, 40)) << opening << ": the world covers the dialog " << under;
        host.PressKey(engine::KeyCode::Escape);
        ASSERT_TRUE(host.StepUntil([] { return GameObject::Find(kDialog) == nullptr; }, 60)) << opening;
    }
    // Asked after both openings, so a complaint from either one is caught.
    EXPECT_FALSE(host.Logged(engine::LogLevel::Error, "TooltipsManager")) << "one manager, found by the second opening";
}

}  // namespace
}  // namespace tovrik::menustest
