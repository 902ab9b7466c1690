#pragma once
// The finger chart: a scrolling row of note monsters, one selected at a time. Selecting a
// note shows its fingering on the figure and the diagram, its big monster and names, and
// plays its sound; a button switches the profile between German and Baroque fingering.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/input/KeyCode.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TextUGUI.h"
#include "engine/ui/Toggle.h"
#include "framework/input/IInputMapper.h"
#include "framework/input/InputContextComponent.h"
#include "framework/input/KeyState.h"
#include "framework/widgets/AwesomeToggle.h"
#include "gameplay/play/DudadSpriteAtlasAnimator.h"
#include "gameplay/play/DudadSpritesBody.h"
#include "gameplay/play/MiniDudadSprites.h"
#include "gameplay/tutorial/FingerChartRow.h"
#include "gameplay/tutorial/RecorderFigures.h"
#include "music/notes/RecorderType.h"

namespace tovrik {

class UserProfile;

// Raised on the event bus when a chart toggle turns on.
struct FluteNoteTutorialButtonClickedEvent {
    std::string Name;
};

// On each chart toggle: announces its note when it turns on.
class DetectNoteSelected : public engine::Component {
public:
    std::string noteName;
    void OnValueChange(bool isOn);
    void Awake() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    engine::Ref<engine::Toggle> toggle_;
    int listener_ = 0;
};

// Makes its picture blink for ever.
class FadeAnimationController : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    engine::Sequence sequence_;
};

struct DudadButton {
    engine::Ref<engine::GameObject> gameObject;
    engine::Ref<engine::Toggle> toggle;
    std::string noteName;
};

class FingerTutorialController : public engine::Component, public IInputMapper {
public:
    static constexpr const char* TemplatePath = "Prefabs/Finger Tutorial";
    static constexpr const char* MiniDudadSpritesPath = MiniDudadSprites::TemplatePath;
    static constexpr const char* NoteSoundsFolder = "Sounds/Flute Notes/";
    static constexpr float GreyedAlpha = 70.0f / 255.0f;

    // Scene-set parts.
    std::string DudadNoteTemplate = "Prefabs/Finger Tutorial Dudad";
    std::string ToggleTemplate = "Prefabs/Finger Tutorial Mini Dudad";
    std::string LedgerLineTemplate = "Prefabs/Finger Tutorial Ledger Line";
    std::string CompassSeparatorTemplate = "Prefabs/Finger Tutorial Bar Line";
    engine::Ref<engine::Transform> movableParent, zovevaParent;
    engine::Ref<ZovevaWithRecorder> zovevaWithRecorder;
    engine::Ref<HoleStatesRecorder> holeStatesRecorder;
    engine::Ref<engine::CanvasGroup> recorderTypeGroup;
    engine::Ref<engine::Button> RecorderTypeChangeButton;
    engine::Ref<engine::TextUGUI> RecorderTypeText;
    engine::Ref<AwesomeToggle> ShowAllNotesToggle;
    engine::Ref<engine::ToggleGroup> toggleGroup;
    engine::Ref<engine::Transform> VampiesParent, DudadNoteParent, CompassSeparatorParent;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::TextUGUI> noteDudadText;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::RectTransform> content;
    engine::Ref<engine::GameObject> largeBackButton, smallBackButton;
    engine::Ref<InputContextComponent> InputContext;

    engine::Event<> OnExit;
    engine::Event<bool> OnToggleShowAllNotes;

    // Makes only that note selectable and selects it.
    void SelectNote(const std::string& name);
    engine::Sequence AnimateIn(float moveDuration, float fadeDuration);
    engine::Sequence AnimateOut(float moveDuration, float fadeDuration);
    void SetPreferSmallBackButton(bool preferSmallBackButton);
    int LoadedFluteIndex() const { return loadedFluteIndex_; }
    const std::optional<std::string>& SelectedNoteName() const { return selectedNoteName_; }

    void Register(IInputContext& context) override;

    // Scene-bound handlers.
    void OnBackButtonClick() { OnExit.Invoke(); }
    void OnShowAllNotesToggle(bool value);
    void OnRecorderTypeButtonClick();

    // Row state, for the scene and tests.
    const std::map<std::string, DudadButton>& dudadButtons() const { return dudadButtons_; }
    bool IsNoteEnabled(const std::string& name) const;
    engine::GameObject* BigDudad() const { return animatingDudad_.get(); }
    engine::GameObject* BarLine() const { return barLine_.get(); }
    float ContentWidth() const;
    // What each toggle draws across the row, in the row content's units.
    std::vector<FingerChartRow::Span> DrawnSpans() const;
    engine::Tween RecorderTypeSwitchMessageTween() const { return recorderTypeSwitchMessageTween_; }

    // The key listener: a to g, with the arrows and Control for sharps, flats and octave 6.
    bool OnNoteKey(engine::KeyCode key, KeyState state);
    // The name a key forms with the held modifiers.
    static std::string KeyNoteName(engine::KeyCode key, bool control, bool up, bool down);
    // The label text for a canonical note name in a zone's naming systems.
    static std::string NoteLabel(int fluteIndex, bool isAccidental, bool germanNames, bool tiNames);

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The chart's templates and the mini-monster sprite cache.
    static void RegisterTemplates();

protected:
    bool IsStepped() const override { return false; }

private:
    void BuildRow();
    void MakeToggle(const FingerChartRow::Entry& entry, float toggleWidth);
    float RowToContentX(float x) const;
    void SetRecorderTypeButtonPictures(RecorderType current);
    void SetNoteEnabled(const DudadButton& button, bool enabled);
    void SetAllNotesEnabled(bool enabled);
    void EnableNoteToLearnOrUnlocked();
    void EnableNoteToLearn();
    void EnableUnlockedNotes();
    void LoadNote(const std::string& name);
    void RedrawLabel();
    void ScrollTo(const std::string& name);
    void OnNoteClicked(const FluteNoteTutorialButtonClickedEvent& e);
    void OnRecorderTypeChanged(RecorderType type);
    void OnLanguageChanged();
    void SaveRecorderTypeIfChanged();

    std::map<std::string, DudadButton> dudadButtons_;
    engine::Ref<engine::GameObject> animatingDudad_;
    engine::Ref<DudadSpriteAtlasAnimator> dudadAnimator_;
    engine::Ref<engine::GameObject> barLine_;
    std::optional<std::string> selectedNoteName_;
    int loadedFluteIndex_ = 0;
    engine::Ref<MiniDudadSprites> miniDudadSprites_;
    engine::Ref<DudadSpritesBody> dudadSpritesBody_;
    RecorderType originalRecorderType_ = RecorderType::German;
    engine::Tween recorderTypeSwitchMessageTween_;
    float lastHorizontalNormalizedPosition_ = 0;
    std::weak_ptr<UserProfile> profile_;
    int recorderTypeListener_ = 0;
    int languageListener_ = 0;
    bool listening_ = false;
};

}  // namespace tovrik
