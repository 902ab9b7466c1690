/*
 * Shows the profiles that UserProfile lists as rows on an unrolling papyrus and turns clicks and
 * keys into creating, deleting or entering one. Rows raise events that Awake subscribes to, while
 * the keys send a submit to the buttons of the selected row. Creating saves a profile and then
 * enters it by loading it again by name; entering ends in the main menu. The children of
 * UsernamesParent are the list itself, so populateUsernames rebuilds them and the selector's count
 * together, at the start and after a deletion. RegisterScene supplies the templates and the object
 * references that the other methods work with.
 */
#include "menus/profiles/ProfileChooserSceneController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/platform/FileAccess.h"
#include "engine/render/Sprite.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UI.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/events/Events.h"
#include "framework/input/IInputContext.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneId.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/widgets/ScreenCanvas.h"
#include "menus/profiles/UsernameInputDialog.h"
#include "menus/profiles/UsernameObject.h"
#include "menus/startup/AppStartup.h"
#include "menus/startup/MenuCanvas.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"

namespace tovrik {

using engine::GameObject;
using engine::KeyCode;
using engine::Log;

namespace {

// One duration drives both rolls and the mask in Start, so the sheet widens while the rolls
// travel. Changing it for one of them alone would pull them apart.
constexpr float kFrameAnimation = 1.0f;
constexpr float kFaderFade = 1.0f;
// Must agree with the row height of 110 that UsernameObject gives its template; the spacing and
// the view height below are worked out from it.
constexpr float kRowHeight = 110;
constexpr float kRowPitch = 124;
// Four rows need only three gaps, so the last one is taken off: 4 * 124 - (124 - 110) = 482.
constexpr float kRowsViewHeight = ProfileChooserSceneController::kVisibleRows * kRowPitch - (kRowPitch - kRowHeight);

void LoadMainMenu() {
    SceneLoader::LoadScene(SceneId::MainMenu, false, SceneLoaderConfiguration::FadeOutSceneDuration,
                           SceneLoaderConfiguration::FadeInSceneDuration);
}

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Replaces the first {0} and then the first {1}. The argument put in last is not searched again,
// so a profile name passed as arg1 may itself hold braces without being expanded.
std::string Format(std::string text, const std::string& arg0, const std::string& arg1) {
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, arg0);
    if (auto at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, arg1);
    return text;
}

// Sends the object a submit event, as the UI does for a confirm key, so the keyboard needs no
// separate action code. A null object is ignored.
void Submit(GameObject* go) {
    if (!go) return;
    engine::BaseEventData data(engine::EventSystem::current());
    engine::ExecuteEvents::Execute<engine::ISubmitHandler>(go, data, engine::ExecuteEvents::submitHandler);
}

// Tweens only the alpha: each step reads the current colour again, so red, green and blue keep
// whatever they hold by then. The image may be destroyed while the tween runs, hence the Ref
// tested in both lambdas.
void FadeAlpha(engine::Image* image, float to, float duration) {
    engine::Ref<engine::Image> ref(image);
    engine::DOTween::To([ref] { return ref ? ref->color().a : 0.0f; },
                        [ref](float a) {
                            if (!ref) return;
                            engine::Color c = ref->color();
                            c.a = a;
                            ref->setColor(c);
                        },
                        to, duration)
        .SetTarget(image);
}

}  // namespace

// Blanks are cut from both ends but kept inside. For "  a/b " begin stops at 2 and end at 5, which
// leaves "a/b" and gives "a_b". Text of blanks alone makes begin meet end and yields no name.
// Whether the result is allowed as a profile is a separate question, put to IsValidName by
// createUser.
std::optional<std::string> ProfileChooserSceneController::NameFromTyped(const std::string& typed) {
    size_t begin = 0, end = typed.size();
    while (begin < end && IsBlank(static_cast<unsigned char>(typed[begin]))) ++begin;
    while (end > begin && IsBlank(static_cast<unsigned char>(typed[end - 1]))) --end;
    std::string name = typed.substr(begin, end - begin);
    if (name.empty()) return std::nullopt;
    // The characters a file name cannot hold here.
    for (char& c : name)
        if (c == '/' || c == '\0') c = '_';
    return name;
}

// The rows know nothing of this controller; these two events are their only way to reach it. The
// flag records that there is something to remove in OnDestroy.
void ProfileChooserSceneController::Awake() {
    Events::AddListener<UserButtonClickEvent>(this, &ProfileChooserSceneController::OnUserButtonClick);
    Events::AddListener<UserDeleteButtonClickEvent>(this, &ProfileChooserSceneController::OnUserDeleteButtonClick);
    listening_ = true;
}

// Each listener is rebuilt from the same object and method as in Awake, which is how the one to
// remove is identified. Without this the event system would keep pointing at a destroyed
// controller. The flag makes a call without a prior Awake, or a second call, harmless.
void ProfileChooserSceneController::OnDestroy() {
    if (!listening_) return;
    Events::RemoveListener<UserButtonClickEvent>(
        Events::Listener<UserButtonClickEvent>(this, &ProfileChooserSceneController::OnUserButtonClick));
    Events::RemoveListener<UserDeleteButtonClickEvent>(
        Events::Listener<UserDeleteButtonClickEvent>(this, &ProfileChooserSceneController::OnUserDeleteButtonClick));
    listening_ = false;
}

void ProfileChooserSceneController::Start() {
    // Coming from the main menu, the scene appears at once over the blurred layer. Otherwise that
    // layer is hidden and the opaque fader clears over one second.
    if (Overlord::CameFromMainMenu) {
        if (FaderImage) FaderImage->gameObject()->SetActive(false);
    } else {
        if (BlurredBackground) BlurredBackground->SetActive(false);
        if (FaderImage) FadeAlpha(FaderImage.get(), 0.0f, kFaderFade);
    }
    if (engine::RectTransform* left = PapyrusLeftTransform.get()) {
        // The place set by the scene is read before it is overwritten, since it is the target of
        // the move. The left roll starts at -5 and the right one at 5, almost touching, and both
        // bounce outwards to where they were laid out.
        const float x = left->localPosition().x;
        left->setLocalPosition({-5, left->localPosition().y, left->localPosition().z});
        engine::DOLocalMoveX(left, x, kFrameAnimation).SetEase(engine::Ease::OutBounce);
    }
    if (engine::RectTransform* right = PapyrusRightTransform.get()) {
        const float x = right->localPosition().x;
        right->setLocalPosition({5, right->localPosition().y, right->localPosition().z});
        engine::DOLocalMoveX(right, x, kFrameAnimation).SetEase(engine::Ease::OutBounce);
    }
    if (engine::RectTransform* mask = MaskTransform.get()) {
        // Only the width starts at zero; the full size is saved first as the end of the tween, so
        // the height stays constant while the sheet opens.
        const engine::Vector2 size = mask->sizeDelta();
        mask->setSizeDelta({0, size.y});
        engine::DOSizeDelta(mask, size, kFrameAnimation);
    }
    // A fresh selector has to be in place before populateUsernames, which gives it the item count;
    // the other way round the count would be lost.
    keyboardSelector_ = KeyboardItemListSelector(true);
    populateUsernames();
    // With no profile to pick, the name dialog opens straight away. The count is valid here only
    // because the rows were built just above.
    if (RowCount() == 0) OnCreateProfileButtonClick();
    if (profileLabel) profileLabel->setText(Language::Get("tovrik/opening/profiles"));
}

// The arrow keys share one handler and so do the keys acting on the selected row; each handler
// tells its keys apart by the code it receives. They return false when there was nothing for them
// to do.
void ProfileChooserSceneController::Register(IInputContext& context) {
    for (KeyCode k : {KeyCode::UpArrow, KeyCode::DownArrow})
        context.AddKeyListener(k, KeyState::Down, KeyCallback(this, &ProfileChooserSceneController::HandleArrows));
    for (KeyCode k : {KeyCode::KeypadEnter, KeyCode::Return, KeyCode::Delete})
        context.AddKeyListener(k, KeyState::Down,
                               KeyCallback(this, &ProfileChooserSceneController::HandleEnterAndDelete));
    context.AddKeyListener(KeyCode::Escape, KeyState::Down, KeyCallback(this, &ProfileChooserSceneController::HandleEsc));
}

int ProfileChooserSceneController::RowCount() const {
    engine::Transform* parent = UsernamesParent.get();
    return parent ? parent->childCount() : 0;
}

// Any index outside the list gives null, as does a missing parent, so callers can pass the
// selector's index unchecked and test only the result.
UsernameObject* ProfileChooserSceneController::Row(int index) const {
    engine::Transform* parent = UsernamesParent.get();
    if (!parent || index < 0 || index >= parent->childCount()) return nullptr;
    return parent->GetChild(index)->gameObject()->GetComponent<UsernameObject>();
}

// Throws away all rows and builds them anew from the current user list, in its order. Pointers to
// old rows are invalid afterwards.
void ProfileChooserSceneController::populateUsernames() {
    engine::Transform* parent = UsernamesParent.get();
    if (!parent) return;
    // Goes from the last child to the first because each destroyed row shortens the list and would
    // shift the ones behind it.
    for (int i = parent->childCount() - 1; i >= 0; --i) {
        GameObject* child = parent->GetChild(i)->gameObject();
        child->SetActive(false);
        // Immediate destruction matters: RowCount and Row count the parent's children, so a row
        // that lingered until later would still be counted beside the new ones.
        engine::Object::DestroyImmediate(child);
    }
    std::vector<std::string> users = UserProfile::ListUsers();
    for (const std::string& name : users) {
        GameObject* row = engine::Templates::Instantiate(UsernameTemplate, parent);
        if (!row) break;
        if (auto* item = row->GetComponent<UsernameObject>()) item->SetName(name);
    }
    keyboardSelector_.SetItemCount(static_cast<int>(users.size()));
    // Four profiles fit the view and leave the bar hidden; the fifth brings it up.
    if (ScrollBarHandle) ScrollBarHandle->SetActive(users.size() > static_cast<size_t>(kVisibleRows));
}

void ProfileChooserSceneController::OnCreateProfileButtonClick() {
    // The dialog can outlive this controller, so its callback holds a Ref and does nothing once
    // the controller is gone. Cancelling needs no action here.
    engine::Ref<ProfileChooserSceneController> self(this);
    UsernameInputDialog::Create(
        [self](const std::string& typed) {
            if (self) self->createUser(typed);
        },
        nullptr);
}

// Every check comes before LoadDefault, so a refused name leaves the active profile as it was. A
// blank name or one already taken ends quietly; an invalid one is logged with the reason.
void ProfileChooserSceneController::createUser(const std::string& typed) {
    std::optional<std::string> name = NameFromTyped(typed);
    if (!name) return;
    std::string why;
    // Has to precede the folder test below, where the name becomes part of a path.
    if (!UserProfile::IsValidName(*name, &why)) {
        Log::Warning("No profile is made for the typed name \"" + UserProfile::Printable(*name) + "\": " + why);
        return;
    }
    // An existing folder means the name is taken; going on would save a default profile over it.
    if (engine::FileAccess::DirectoryExists(std::string(UserProfile::UsersFolder) + "/" + *name)) return;

    // Makes a default profile the active one, which the next line fetches so that its fields can
    // be filled in before saving.
    UserProfile::LoadDefault();
    auto profile = UserProfile::Active();
    profile->Name = *name;
    profile->Language = Language::CurrentZone();
    // This one name starts with the first-time flags off, song progress at level 10, sublevel 0,
    // and the 27 notes from 0 to 26 already learned.
    if (*name == UserProfile::HackzUserName) {
        profile->IsFirstTime = false;
        profile->IsFirstTimeOpenCoverFlow = false;
        profile->IsFirstTimeBonusMusics = false;
        profile->SongLevelProgress = 10;
        profile->SongSublevelProgress = 0;
        for (int note = 0; note <= 26; ++note) profile->AddLearnedNote(note);
    }
    if (!UserProfile::Save()) {
        // Nothing on disk to enter: no half-made profile stays active.
        UserProfile::UnLoad();
        return;
    }
    enterWithUser(*name);
}

// Used for a clicked row and for a profile just created, so both go through the same load by name.
void ProfileChooserSceneController::enterWithUser(const std::string& name) {
    AppStartup::WriteLastUser(name);
    UserProfile::Load(name);
    auto profile = UserProfile::Active();
    // Loading is judged by whether a profile is active afterwards. If none is, the chooser stays
    // on screen and nothing below runs.
    if (!profile) return;
    profile->LoadScores();
    // A language that fails to load is logged but does not keep the player out; the main menu
    // still opens.
    try {
        Language::Load(profile->Language);
    } catch (const std::exception& e) {
        Log::Error(std::string("The profile's language could not be loaded: ") + e.what());
    }
    // These flags are set before the scene change is requested, so the next scene finds them in
    // place.
    Overlord::CameFromOpening = true;
    Overlord::LastMusicListWasDlc = false;
    LoadMainMenu();
}

void ProfileChooserSceneController::onDeleteUser(const std::string& name) {
    engine::Ref<ProfileChooserSceneController> self(this);
    ConfirmationDialog::Create(Format("{0}\n({1})", Language::Get("tovrik/opening/delete"), name),
                               [self, name] {
                                   if (self) self->onDeleteDialogOk(name);
                               });
}

void ProfileChooserSceneController::onDeleteDialogOk(const std::string& name) {
    std::string why;
    // The name is about to be joined into the path of a folder to delete, so it is checked again
    // here, whatever the caller did.
    if (!UserProfile::IsValidName(name, &why)) {
        Log::Error("The profile \"" + UserProfile::Printable(name) + "\" is not deleted: " + why);
        return;
    }
    const std::string folder = std::string(UserProfile::UsersFolder) + "/" + name;
    if (!engine::FileAccess::DeleteDirectory(folder)) Log::Error("The profile folder \"" + folder + "\" could not be deleted");
    // A deleted profile must not stay active, or a later save could write it out again. It also
    // stops Escape from returning to the main menu without a profile.
    if (auto active = UserProfile::Active(); active && active->Name == name) UserProfile::UnLoad();
    // Rebuilds from the user list instead of removing one row, so a folder that could not be
    // deleted is still shown if it is still listed.
    populateUsernames();
}

void ProfileChooserSceneController::OnUserButtonClick(const UserButtonClickEvent& e) {
    if (e.User) enterWithUser(e.User->Name);
}

void ProfileChooserSceneController::OnUserDeleteButtonClick(const UserDeleteButtonClickEvent& e) {
    if (e.User) onDeleteUser(e.User->Name);
}

bool ProfileChooserSceneController::HandleArrows(KeyCode key, KeyState) {
    if (RowCount() == 0) return false;
    if (key == KeyCode::DownArrow) keyboardSelector_.Next();
    else keyboardSelector_.Previous();
    // The selector only tracks an index; the UI selection and the scroll position have to be
    // brought in line with it here.
    if (UsernameObject* row = Row(keyboardSelector_.SelectedIndex())) {
        if (engine::EventSystem* es = engine::EventSystem::current()) es->SetSelectedGameObject(row->UsernameButton.get());
        ScrollIntoView(row);
    }
    return true;
}

// Moves the content by the least amount that shows the whole row; a row already in full view
// causes no scrolling.
void ProfileChooserSceneController::ScrollIntoView(UsernameObject* row) {
    engine::ScrollRect* view = RowsView.get();
    engine::RectTransform* content = view ? view->content.get() : nullptr;
    engine::RectTransform* viewport = view ? view->viewport.get() : nullptr;
    if (!content || !viewport) return;
    // Ends any leftover glide from a drag or the wheel, which would carry the content away from
    // the offset set below.
    view->StopMovement();
    // Freshly built rows have no final positions until the layout has run, and the measurements
    // below depend on them.
    engine::UI::UpdateLayout();
    // Distances down from the content's top edge, where the content hangs from.
    engine::RectTransform* rt = row->gameObject()->rectTransform();
    // Local y grows upwards, so the sign is turned. A row centred at y -55 with edges at 55 and
    // -55 gives top 0 and bottom 110.
    const float top = -(rt->localPosition().y + rt->rect().yMax());
    const float bottom = -(rt->localPosition().y + rt->rect().yMin());
    const float height = viewport->rect().height;
    float offset = content->anchoredPosition().y;
    // With rows 124 apart from the top, the fifth spans 496 to 606. In a view 482 high at offset 0
    // it sticks out below, so the offset becomes 606 - 482 = 124. Going back to the first row, top
    // 0 is less than 124 and the offset returns to 0.
    if (top < offset) offset = top;
    else if (bottom > offset + height) offset = bottom - height;
    content->setAnchoredPosition({content->anchoredPosition().x, offset});
}

bool ProfileChooserSceneController::HandleEnterAndDelete(KeyCode key, KeyState) {
    UsernameObject* row = Row(keyboardSelector_.SelectedIndex());
    if (!row) return false;
    // Delete goes to the row's delete button, which still asks for confirmation; both Enter keys
    // go to the name button.
    Submit(key == KeyCode::Delete ? row->DeleteButton.get() : row->UsernameButton.get());
    return true;
}

bool ProfileChooserSceneController::HandleEsc(KeyCode, KeyState) {
    // Escape leads back only if the player came from the main menu and a profile is still active,
    // since that menu is entered with one. At the first opening, or after deleting the active
    // profile, it does nothing.
    if (!UserProfile::Active() || !Overlord::CameFromMainMenu) return false;
    Overlord::CameFromMainMenu = false;
    LoadMainMenu();
    return true;
}

void ProfileChooserSceneController::RegisterScene() {
    // Both templates must be known before the scene runs: populateUsernames instantiates the row,
    // and an empty list opens the dialog at once.
    UsernameObject::RegisterTemplate();
    UsernameInputDialog::RegisterTemplate();
    SceneIdExtensions::Register(SceneId::ProfileChooser, [](engine::Scene&) {
        GameObject* canvas = ScreenCanvas::Create("Profile Chooser Canvas");
        ScreenCanvas::FullScreenImage(canvas->transform(), "Background", "Textures/Menus/Background", {1, 1, 1, 1});
        engine::Image* blurred =
            ScreenCanvas::FullScreenImage(canvas->transform(), "Blurred Background", "", {0.1f, 0.07f, 0.05f, 0.5f});
        blurred->raycastTarget = false;
        auto* controller = canvas->AddComponent<ProfileChooserSceneController>();
        controller->UsernameTemplate = UsernameObject::kTemplatePath;
        controller->BlurredBackground = blurred->gameObject();

        GameObject* frame = GameObject::CreateUI("Papyrus", canvas->transform());
        DialogTemplates::PlaceCentered(frame, {0, -40, 1200, 820});
        GameObject* mask = GameObject::CreateUI("Mask", frame->transform());
        DialogTemplates::PlaceCentered(mask, {0, 0, 1040, 780});
        mask->AddComponent<engine::Image>()->setSprite(engine::Resources::Load<engine::Sprite>("Textures/Menus/Papyrus"));
        controller->MaskTransform = mask->rectTransform();
        // The rolls are 90 wide and centred at 565 on either side, so their inner edges lie at
        // 520, exactly where the 1040 wide mask ends.
        auto roll = [&](const char* name, float x) {
            GameObject* go = GameObject::CreateUI(name, frame->transform());
            DialogTemplates::PlaceCentered(go, {x, 0, 90, 820});
            go->AddComponent<engine::Image>()->setSprite(
                engine::Resources::Load<engine::Sprite>("Textures/Menus/Papyrus Roll"));
            return go->rectTransform();
        };
        controller->PapyrusLeftTransform = roll("Papyrus Left", -565);
        controller->PapyrusRightTransform = roll("Papyrus Right", 565);

        controller->profileLabel = DialogTemplates::AddText(mask->transform(), "Title", {0, 320, 900, 100}, 56);
        // The rows scroll inside a masked view of four rows (wheel, drag, arrows, the bar).
        GameObject* view = GameObject::CreateUI("Usernames View", mask->transform());
        // Centred at -20 with a height of 482, the view reaches from 221 down to -261, between the
        // title, which ends at 270, and the create button, which begins at -270.
        DialogTemplates::PlaceCentered(view, {0, -20, 900, kRowsViewHeight});
        const DialogTemplates::ScrollView scroll = DialogTemplates::AddVerticalScrollView(view);
        scroll.scrollRect->movementType = engine::ScrollRect::MovementType::Clamped;
        scroll.scrollRect->scrollSensitivity = kRowPitch / 2;
        GameObject* rows = scroll.content->gameObject();
        rows->setName("Usernames");
        auto* layout = rows->AddComponent<engine::VerticalLayoutGroup>();
        // The layout adds only the gap of 14; together with the row height of 110 that makes the
        // pitch of 124.
        layout->setSpacing(kRowPitch - kRowHeight);
        layout->setChildAlignment(engine::TextAnchor::UpperCenter);
        controller->UsernamesParent = rows->transform();
        controller->RowsView = engine::Ref<engine::ScrollRect>(scroll.scrollRect);
        GameObject* bar = GameObject::CreateUI("Scroll Bar", mask->transform());
        DialogTemplates::PlaceCentered(bar, {476, -20, 30, kRowsViewHeight});
        DialogTemplates::AddVerticalScrollBar(bar, view, 160);
        // Holds the whole bar, not just its handle, so hiding it removes the track too.
        controller->ScrollBarHandle = bar;

        engine::TextUGUI* createLabel = nullptr;
        engine::Button* create = DialogTemplates::AddButton(mask->transform(), "Create Profile Button",
                                                            {0, -320, 420, 100}, "Textures/Menus/Button", &createLabel);
        // A big, bold plus: the button's only sign.
        createLabel->setText("+");
        createLabel->setFontSize(64);
        createLabel->settings().bold = true;
        createLabel->SetDirty();
        engine::Ref<ProfileChooserSceneController> ref(controller);
        create->onClick.Add([ref] {
            if (ref) ref->OnCreateProfileButtonClick();
        });

        // Added after the other full-screen images and the papyrus so that it covers them. It
        // takes no raycasts, so buttons can be clicked while it is still fading.
        controller->FaderImage = ScreenCanvas::FullScreenImage(canvas->transform(), "Fader", "", {0, 0, 0, 1});
        controller->FaderImage->raycastTarget = false;
        MenuCanvas::AddInputContext(canvas, controller, 0);
    });
}

}  // namespace tovrik
