#pragma once
// The profile chooser ("Profile Chooser"): lists the profiles, creates one from a typed name,
// deletes one after a confirmation, and enters one: remembered as the last player, made
// active with its scores and language, then the main menu.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "framework/input/IInputMapper.h"
#include "framework/input/KeyState.h"
#include "framework/widgets/KeyboardItemListSelector.h"
#include "engine/input/KeyCode.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class TextUGUI;
class Transform;
}  // namespace engine

namespace tovrik {

struct UserButtonClickEvent;
struct UserDeleteButtonClickEvent;
class UsernameObject;

class ProfileChooserSceneController : public engine::Component, public IInputMapper {
public:
    static constexpr int kVisibleRows = 4;

    engine::Ref<engine::TextUGUI> profileLabel;
    std::string UsernameTemplate;
    engine::Ref<engine::GameObject> BlurredBackground;
    engine::Ref<engine::Transform> UsernamesParent;
    engine::Ref<engine::GameObject> ScrollBarHandle;  // the scroll bar, shown past kVisibleRows
    engine::Ref<engine::ScrollRect> RowsView;
    engine::Ref<engine::Image> FaderImage;
    engine::Ref<engine::RectTransform> PapyrusLeftTransform;
    engine::Ref<engine::RectTransform> PapyrusRightTransform;
    engine::Ref<engine::RectTransform> MaskTransform;

    void Register(IInputContext& context) override;
    void OnCreateProfileButtonClick();

    // The steps behind the buttons, reachable for tests.
    void createUser(const std::string& typed);
    void enterWithUser(const std::string& name);
    void onDeleteUser(const std::string& name);
    void onDeleteDialogOk(const std::string& name);
    void populateUsernames();

    // The typed text as a profile name: trimmed, forbidden characters replaced; none when
    // nothing usable is left.
    static std::optional<std::string> NameFromTyped(const std::string& typed);

    const KeyboardItemListSelector& selector() const { return keyboardSelector_; }
    int RowCount() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void RegisterScene();

private:
    bool HandleArrows(engine::KeyCode key, KeyState state);
    bool HandleEnterAndDelete(engine::KeyCode key, KeyState state);
    bool HandleEsc(engine::KeyCode key, KeyState state);
    void OnUserButtonClick(const UserButtonClickEvent& e);
    void OnUserDeleteButtonClick(const UserDeleteButtonClickEvent& e);
    UsernameObject* Row(int index) const;
    void ScrollIntoView(UsernameObject* row);

    KeyboardItemListSelector keyboardSelector_{true};
    bool listening_ = false;
};

}  // namespace tovrik
