/*
 * Runs the finger chart screen: a scrolling row of note toggles, with a large monster, a label, a
 * recorder figure, a hole diagram and a sound for the chosen note. RegisterTemplates has to run
 * before the screen is instantiated, and Awake then builds the row, locks notes by progress and
 * subscribes to events. Presses, keys and SelectNote all end in LoadNote, which keeps the chosen
 * note under its sharp spelling. The toggles live in dudadButtons_, keyed by the name shown in the
 * row. Recorder type changes go through the profile and come back as an event that refreshes the
 * pictures.
 */
#include "gameplay/tutorial/FingerTutorialController.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/HitArea.h"
#include "engine/ui/RectMask2D.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/events/Events.h"
#include "framework/input/IInputContext.h"
#include "framework/localization/Language.h"
#include "framework/localization/LocalizedText.h"
#include "framework/widgets/ButtonAddons.h"
#include "framework/widgets/UIHelpers.h"
#include "gameplay/play/GameLayers.h"
#include "music/notes/Flute.h"
#include "music/notes/LearnedNotes.h"
#include "music/profiles/GameInputType.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"
#include "util/extensions/TransformExtensions.h"

namespace tovrik {

namespace {
using engine::GameObject;
using engine::Image;
using engine::Vector2;
using engine::Vector3;

// A monster's picture, and the part of it that takes the pointer: narrower than a step along
// the staff (85), so neighbours never share a point.
constexpr float kPictureWidth = 100;
constexpr float kHitWidth = 80;
// The row is drawn a little smaller than laid out, so the tallest flat sign stays on the paper,
// and the first view ends in the gap after "Eb".
constexpr float kRowScale = 0.85f;
// Serves twice: as the row's left offset inside the content, and as the margin BuildRow leaves
// after the last drawing.
constexpr float kRowInset = 21;
// Lowers the row's middle to the middle of what it draws (lowest monster to highest flat sign).
constexpr float kRowDrop = -22;
constexpr engine::Vector2 kViewportSize{1676, 520};
const engine::Color kInk{0.227f, 0.141f, 0.094f, 1};

// The cast relies on CreateUI giving the new object a RectTransform.
GameObject* UIObject(const std::string& name, engine::Transform* parent, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::CreateUI(name, parent);
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->setAnchoredPosition(position);
    rt->setSizeDelta(size);
    return go;
}

// The sprite may be left out, as for the ledger and bar lines, which are plain tinted rectangles,
// or for pictures that are set later.
Image* ImageObject(const std::string& name, engine::Transform* parent, Vector2 position, Vector2 size,
                   std::shared_ptr<engine::Sprite> sprite = nullptr) {
    auto* image = UIObject(name, parent, position, size)->AddComponent<Image>();
    image->setSprite(std::move(sprite));
    return image;
}

// Text made here ignores the pointer, so it does not cover controls beneath it. A caller that
// wants a pressable label turns raycastTarget back on.
engine::TextUGUI* TextObject(const std::string& name, engine::Transform* parent, Vector2 position, Vector2 size,
                             float fontSize) {
    auto* text = UIObject(name, parent, position, size)->AddComponent<engine::TextUGUI>();
    text->setFontSize(fontSize);
    text->raycastTarget = false;
    return text;
}

std::shared_ptr<engine::Sprite> MenuSprite(const std::string& name) {
    return engine::Resources::Load<engine::Sprite>("Textures/Menus/" + name);
}

// Gives null when the atlas cannot be loaded, so callers must accept a missing sprite.
std::shared_ptr<engine::Sprite> SheetSprite(const std::string& name) {
    auto atlas = engine::Resources::Load<engine::SpriteAtlas>("Sheet/Sheet Sprites");
    return atlas ? atlas->GetSprite(name) : nullptr;
}

std::string Hex(engine::Color32 c) {
    // Six hex digits and the terminator need 7 bytes. Red 255, green 128, blue 0 becomes "FF8000";
    // alpha is left out.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", c.r, c.g, c.b);
    return buffer;
}

// The sprite name has to have a partner ending in " Pressed" in the same folder, which is swapped
// in while the button is held.
engine::Button* ButtonObject(const std::string& name, engine::Transform* parent, Vector2 position, Vector2 size,
                             const std::string& sprite) {
    Image* image = ImageObject(name, parent, position, size, MenuSprite(sprite));
    auto* button = image->gameObject()->AddComponent<engine::Button>();
    button->targetGraphic.Reset(image);
    button->transition = engine::Selectable::Transition::SpriteSwap;
    button->spriteState.pressedSprite = MenuSprite(sprite + " Pressed");
    ButtonAddons::AddTo(image->gameObject());
    return button;
}
}  // namespace

// ---- DetectNoteSelected, FadeAnimationController ----

void DetectNoteSelected::Awake() {
    toggle_.Reset(GetComponent<engine::Toggle>());
    // The callback captures this, so its handle is kept and OnDestroy takes it off the toggle
    // again.
    if (toggle_) listener_ = toggle_->onValueChanged.Add([this](bool on) { OnValueChange(on); });
}

void DetectNoteSelected::OnDestroy() {
    if (toggle_) toggle_->onValueChanged.Remove(listener_);
}

void DetectNoteSelected::OnValueChange(bool isOn) {
    // Moving the choice within a group reports off for the old toggle and on for the new one. Only
    // the on report counts, so one press loads one note.
    if (!isOn) return;
    // MakeToggle names the object after its note, so the object's name is what the chart receives
    // in OnNoteClicked.
    noteName = gameObject()->name();
    Events::Raise(FluteNoteTutorialButtonClickedEvent{noteName});
}

// Makes an image pulse. It starts transparent, fades in over 0.4 seconds, holds for 0.3 and fades
// out over 0.4, so one round takes 1.1 seconds. Without an Image on the object nothing is started.
void FadeAnimationController::Awake() {
    auto* image = GetComponent<Image>();
    if (!image) return;
    image->setColor(image->color().WithAlpha(0));
    sequence_ = engine::DOTween::Sequence();
    sequence_.Append(engine::DOFade(image, 1.0f, 0.4f)).AppendInterval(0.3f).Append(engine::DOFade(image, 0.0f, 0.4f));
    // Minus one repeats without end, so the sequence does not finish by itself and OnDestroy has
    // to kill it before the image goes.
    sequence_.SetLoops(-1);
}

void FadeAnimationController::OnDestroy() { sequence_.Kill(); }

// ---- Creation ----

void FingerTutorialController::Awake() {
    Events::AddListener<FluteNoteTutorialButtonClickedEvent>(this, &FingerTutorialController::OnNoteClicked);
    languageListener_ = Language::OnLanguageChanged().Add([this] { OnLanguageChanged(); });
    std::shared_ptr<UserProfile> profile = UserProfile::Active();
    // Held so that it can be locked later: the profile may be gone by the time the screen closes.
    profile_ = profile;
    if (profile)
        recorderTypeListener_ = profile->OnRecorderTypeChanged.Add([this](RecorderType t) { OnRecorderTypeChanged(t); });
    // Tells OnDestroy that the subscriptions above were made and have to be undone.
    listening_ = true;

    if (auto* go = engine::Templates::Instantiate(MiniDudadSpritesPath, transform()))
        miniDudadSprites_.Reset(go->GetComponent<MiniDudadSprites>());
    if (auto* go = engine::Templates::Instantiate(DudadSpritesBody::TemplatePath, transform()))
        dudadSpritesBody_.Reset(go->GetComponent<DudadSpritesBody>());

    // Comes after the sprite holders are created, because MakeToggle looks each monster's picture
    // up in miniDudadSprites_. It also has to precede the locking below, which works on the
    // finished toggles.
    BuildRow();

    // Without a profile the chart shows the German recorder.
    const RecorderType type = profile ? profile->GetRecorderType() : RecorderType::German;
    if (zovevaWithRecorder) {
        zovevaWithRecorder->Init();
        zovevaWithRecorder->SetRecorderType(type, false);
    }
    if (holeStatesRecorder) holeStatesRecorder->SetRecorderType(type);
    SetRecorderTypeButtonPictures(type);
    // The baseline that SaveRecorderTypeIfChanged compares with when the screen closes.
    originalRecorderType_ = type;

    const bool buttonsMode = profile && profile->GetGameInputType() == GameInputType::Buttons;
    if (RecorderTypeText) {
        engine::Transform* frame = RecorderTypeText->transform()->parent();
        // The hint to choose a recorder appears only for a player with a profile, no learned notes
        // yet and an input type other than buttons. In other cases both the text and its frame are
        // hidden.
        if (buttonsMode || (profile && !profile->LearnedNotes.empty()) || !profile) {
            RecorderTypeText->gameObject()->SetActive(false);
            if (frame) frame->gameObject()->SetActive(false);
        } else {
            RecorderTypeText->setText(Language::Get("tovrik/finger-tutorial/recorder-select"));
            if (frame) {
                // The laid-out scale is read before the frame is squeezed to zero width, since the
                // tween has to know what to grow back to. Auto-kill is off because
                // OnRecorderTypeButtonClick later plays the same tween backwards to close the
                // bubble.
                const float laidOut = frame->localScale().x;
                frame->setLocalScale({0, frame->localScale().y, frame->localScale().z});
                recorderTypeSwitchMessageTween_ =
                    engine::DOScaleX(frame, laidOut, 0.5f).SetDelay(0.25f).SetAutoKill(false);
            }
        }
    }

    const int level = profile ? profile->SongLevelProgress : 1;
    // Up to level 9 the row is locked and then partly opened; from level 10 on this step is
    // skipped and the notes stay as built. A missing profile counts as level 1.
    if (level <= 9) {
        SetAllNotesEnabled(false);
        EnableNoteToLearnOrUnlocked();
    }
    if (ShowAllNotesToggle) {
        // The switch is hidden during a lesson, which has its own note to show, and from level 10,
        // where nothing was locked above.
        if (Overlord::NotesToLearn || level >= 10) ShowAllNotesToggle->gameObject()->SetActive(false);
        ShowAllNotesToggle->onValueChanged.Add([this](bool v) { OnShowAllNotesToggle(v); });
    }
    if (RecorderTypeChangeButton) RecorderTypeChangeButton->onClick.Add([this] { OnRecorderTypeButtonClick(); });
    // Both back buttons get the same handler, so it does not matter which of them
    // SetPreferSmallBackButton shows.
    for (auto* back : {largeBackButton.get(), smallBackButton.get()})
        if (back)
            if (auto* button = back->GetComponent<engine::Button>()) button->onClick.Add([this] { OnBackButtonClick(); });
}

void FingerTutorialController::OnDisable() { SaveRecorderTypeIfChanged(); }

void FingerTutorialController::OnDestroy() {
    // Usually a repeat of the call in OnDisable. It then does nothing, because a save moves the
    // baseline to the saved type.
    SaveRecorderTypeIfChanged();
    if (!listening_) return;
    listening_ = false;
    Events::RemoveListener<FluteNoteTutorialButtonClickedEvent>(this, &FingerTutorialController::OnNoteClicked);
    Language::OnLanguageChanged().Remove(languageListener_);
    // The listener is removed from the profile it was added to, which need not be the active one
    // any more. If that profile is gone, there is nothing to remove.
    if (auto profile = profile_.lock()) profile->OnRecorderTypeChanged.Remove(recorderTypeListener_);
    recorderTypeSwitchMessageTween_.Kill();
}

// Writes the profile once on leaving instead of at each press of the recorder button. Switching to
// the other type and back again saves nothing, since the type is compared with the one found on
// opening. If another profile has become active in the meantime, the save is skipped.
void FingerTutorialController::SaveRecorderTypeIfChanged() {
    auto profile = profile_.lock();
    if (!profile || profile != UserProfile::Active()) return;
    if (profile->GetRecorderType() == originalRecorderType_) return;
    UserProfile::Save();
    originalRecorderType_ = profile->GetRecorderType();
}

// ---- The row ----

void FingerTutorialController::BuildRow() {
    // Scale 1 is passed because the row's parents carry kRowScale themselves. All positions in the
    // layout are therefore in unscaled row units, with 100 as the width of a picture.
    const FingerChartRow::Layout layout = FingerChartRow::Compute(kPictureWidth, 1.0f);
    for (const FingerChartRow::Entry& entry : layout.entries) MakeToggle(entry, kPictureWidth);
    if (CompassSeparatorParent) {
        if (GameObject* bar = engine::Templates::Instantiate(CompassSeparatorTemplate, CompassSeparatorParent.get())) {
            Vector3 p = bar->transform()->localPosition();
            // Only x comes from the layout; the height stays as the template set it.
            bar->transform()->setLocalPosition({layout.barLineX, p.y, 0});
            Vector3 s = bar->transform()->localScale();
            bar->transform()->setLocalScale({FingerChartRow::barLineScaleX, s.y, s.z});
            barLine_.Reset(bar);
        }
    }
    // The row ends a margin after its last drawing (not on blank paper), between two drawings,
    // so the last view shows whole monsters.
    if (content && scrollRect && scrollRect->viewRect()) {
        // Measured after the loop above, since it needs the toggles with their signs and ledger
        // lines in place.
        const std::vector<FingerChartRow::Span> spans = DrawnSpans();
        float last = 0;
        for (const FingerChartRow::Span& span : spans) last = std::max(last, span.to);
        const Vector2 size = content->sizeDelta();
        const float view = scrollRect->viewRect()->rect().width;
        // Trims the planned width to the last drawing plus the margin, but not below one view, so
        // that the row fills the viewport. A planned 4535 with the last drawing ending at 4000
        // becomes 4021; CleanEndWidth may then shift it into a gap between drawings.
        const float width = std::max(view, std::min(size.x, last + kRowInset));
        content->setSizeDelta({FingerChartRow::CleanEndWidth(spans, width, view), size.y});
    }
}

// Converts a row x into the content's own units by way of world space, which takes in the row's
// offset and scale. With an inset of 21 and a scale of 0.85, row x 100 becomes 21 + 85 = 106. If
// either parent is missing, x is returned unchanged.
float FingerTutorialController::RowToContentX(float x) const {
    if (!content || !VampiesParent) return x;
    return content->InverseTransformPoint(VampiesParent->TransformPoint({x, 0, 0})).x;
}

// Measures what the toggles really draw, as one span per image quad in content units. Ledger lines
// count because they are children of their toggle, while the bar line has a parent of its own and
// is left out. The spans come in no promised order and may overlap; CleanEndWidth sorts and merges
// them.
std::vector<FingerChartRow::Span> FingerTutorialController::DrawnSpans() const {
    std::vector<FingerChartRow::Span> spans;
    if (!content) return spans;
    std::vector<engine::UIQuad> quads;
    for (const auto& [name, button] : dudadButtons_) {
        if (!button.gameObject) continue;
        for (Image* image : button.gameObject->GetComponentsInChildren<Image>()) {
            // A natural's sign object is switched off and must not widen its drawing.
            if (!image->isActiveAndEnabled()) continue;
            // One buffer serves the whole loop, so it is emptied before each image; otherwise old
            // quads would be measured with the wrong matrix.
            quads.clear();
            image->PopulateQuads(quads);
            const engine::Matrix4x4 toWorld = image->transform()->localToWorldMatrix();
            for (const engine::UIQuad& q : quads) {
                // Starts inside out, so the first corner sets both ends.
                FingerChartRow::Span span{1e30f, -1e30f};
                for (Vector2 corner : q.corners) {
                    const float x = content->InverseTransformPoint(toWorld.MultiplyPoint3x4(Vector3(corner))).x;
                    span.from = std::min(span.from, x);
                    span.to = std::max(span.to, x);
                }
                spans.push_back(span);
            }
        }
    }
    return spans;
}

// Creates one toggle and registers it under its displayed name, so C# and Db are separate entries
// although they are one pitch. A missing template is logged and leaves that note out of
// dudadButtons_, which is why lookups elsewhere check for the end iterator.
void FingerTutorialController::MakeToggle(const FingerChartRow::Entry& entry, float toggleWidth) {
    GameObject* go = engine::Templates::Instantiate(ToggleTemplate, VampiesParent.get());
    if (!go) {
        engine::Log::Error("The chart's toggle template " + ToggleTemplate + " is missing");
        return;
    }
    // DetectNoteSelected reports this name when the toggle is pressed, so it has to be the note's
    // name exactly.
    go->setName(entry.name);
    auto* toggle = go->GetComponent<engine::Toggle>();
    dudadButtons_[entry.name] = DudadButton{engine::Ref<GameObject>(go), engine::Ref<engine::Toggle>(toggle), entry.name};
    std::shared_ptr<engine::Sprite> sprite;
    if (miniDudadSprites_) {
        const auto& map = miniDudadSprites_->SpritesMap();
        // Looked up by picture name, not note name: D# finds the entry for Db. A picture that is
        // not in the map leaves the sprite null.
        auto it = map.find(entry.spriteName);
        if (it != map.end()) sprite = it->second;
    }
    if (auto* mini = go->GetComponent<MiniDudad>()) {
        mini->SetupDudad(sprite, entry.name, entry.position);
        // Joining the group is what makes the toggles exclusive.
        mini->SetToggleGroup(toggleGroup.get());
    }
    for (float height : entry.ledgerLineHeights) {
        if (GameObject* line = engine::Templates::Instantiate(LedgerLineTemplate, go->transform())) {
            // First among the siblings means drawn first, so the line lies behind the monster.
            line->transform()->SetSiblingIndex(0);
            Vector3 p = line->transform()->localPosition();
            line->transform()->setLocalPosition({p.x, height, p.z});
        }
    }
    if (content) {
        Vector2 size = content->sizeDelta();
        // contentWidthAfter is a running total, so each toggle overwrites the width set by the one
        // before, and the last leaves the full planned width for BuildRow to trim. After 13
        // naturals it is 13 * 102 = 1326 row units, or about 1148 in the content.
        content->setSizeDelta({RowToContentX(entry.contentWidthAfter), size.y});
    }
    (void)toggleWidth;
}

float FingerTutorialController::ContentWidth() const { return content ? content->sizeDelta().x : 0.0f; }

// ---- Selectable notes ----

void FingerTutorialController::SetNoteEnabled(const DudadButton& button, bool enabled) {
    GameObject* go = button.gameObject.get();
    if (!go) return;
    for (Image* image : go->GetComponentsInChildren<Image>(true))
        image->setColor(engine::Color(1, 1, 1, enabled ? 1.0f : GreyedAlpha));
    if (auto* group = go->GetComponent<engine::CanvasGroup>()) {
        // This flag also serves as the record of the lock, which IsNoteEnabled reads back.
        group->blocksRaycasts = enabled;
        // Locked, not merely faded: no hover or press shows on it either.
        group->interactable = enabled;
    }
}

// A name that is not in the row counts as locked, while a toggle without a CanvasGroup counts as
// open because nothing could have locked it.
bool FingerTutorialController::IsNoteEnabled(const std::string& name) const {
    auto it = dudadButtons_.find(name);
    if (it == dudadButtons_.end() || !it->second.gameObject) return false;
    auto* group = it->second.gameObject->GetComponent<engine::CanvasGroup>();
    return !group || group->blocksRaycasts;
}

void FingerTutorialController::SetAllNotesEnabled(bool enabled) {
    for (const auto& [name, button] : dudadButtons_) SetNoteEnabled(button, enabled);
}

void FingerTutorialController::EnableNoteToLearnOrUnlocked() {
    // A lesson takes precedence over progress, even if its list of notes is empty, in which case
    // nothing is opened.
    if (Overlord::NotesToLearn) EnableNoteToLearn();
    else EnableUnlockedNotes();
}

// Opens and selects the first note of the current lesson. An accidental stands in the row twice,
// so both of its toggles are opened; -1 stands for no note.
void FingerTutorialController::EnableNoteToLearn() {
    if (!Overlord::NotesToLearn || Overlord::NotesToLearn->empty()) return;
    const int note = Overlord::NotesToLearn->front();
    if (note == -1) return;
    // Visits names in the row's order rather than the container's, so it is fixed which of two
    // spellings is selected. For a lesson on C# both toggles match and Db, the later one, stays
    // selected.
    auto inRowOrder = [&](auto&& visit) {
        for (const char* n : FingerChartRow::orderedMainNotes) visit(std::string(n));
        for (const char* n : FingerChartRow::orderedSharpNotes) visit(std::string(n));
    };
    std::optional<std::string> selected;
    inRowOrder([&](const std::string& name) {
        if (Flute::NameToFluteIndex(name) != note) return;
        auto it = dudadButtons_.find(name);
        if (it == dudadButtons_.end()) return;
        SetNoteEnabled(it->second, true);
        if (engine::Toggle* toggle = it->second.toggle.get()) {
            toggle->SetIsOnWithoutNotify(true);
            if (toggleGroup) toggleGroup->NotifyToggleOn(toggle, false);
        }
        selected = name;
    });
    // Loaded once after the loop, so a pitch with two names does not start its sound twice.
    if (selected) LoadNote(*selected);
}

// Opens the notes already learned and the one that the current level brings. It only ever opens
// notes, so the caller has to lock the row first.
void FingerTutorialController::EnableUnlockedNotes() {
    std::shared_ptr<UserProfile> profile = UserProfile::Active();
    const int level = profile ? profile->SongLevelProgress : 1;
    std::optional<int> extra;
    // Level 1 takes entry 0 of the unlock order. Past the end of the list there is no extra note
    // and only learned ones are opened.
    if (level >= 1 && level - 1 < static_cast<int>(LearnedNotes::NotesUnlockOrderInt.size()))
        extra = LearnedNotes::NotesUnlockOrderInt[static_cast<size_t>(level - 1)];
    for (const auto& [name, button] : dudadButtons_) {
        const int index = Flute::NameToFluteIndex(name);
        const bool learned = profile && profile->GetLearnedNotes().count(index) > 0;
        if ((extra && *extra == index) || learned) SetNoteEnabled(button, true);
    }
}

void FingerTutorialController::OnShowAllNotesToggle(bool value) {
    if (value) {
        SetAllNotesEnabled(true);
    } else {
        // Locks the whole row first, because the call after it does not close notes that the
        // switch had opened.
        SetAllNotesEnabled(false);
        EnableNoteToLearnOrUnlocked();
    }
    // Raised last, so listeners find the row already in its new state.
    OnToggleShowAllNotes.Invoke(value);
}

// ---- Selecting and loading ----

void FingerTutorialController::SelectNote(const std::string& name) {
    // Leaves the named note as the only open one. The lock comes before the lookup, so a name that
    // is not in the row leaves the whole row locked.
    SetAllNotesEnabled(false);
    auto it = dudadButtons_.find(name);
    if (it == dudadButtons_.end()) {
        engine::Log::Error("The finger chart has no note named " + name);
        engine::Log::Error("Note name that caused error was " + name);
        return;
    }
    SetNoteEnabled(it->second, true);
    // Set without notification: a notified change would reach LoadNote through DetectNoteSelected
    // as well, and the note would load twice.
    if (it->second.toggle) it->second.toggle->SetIsOnWithoutNotify(true);
    // Since the toggle was set silently, the group has to be told to switch the others off; false
    // keeps their callbacks quiet too.
    if (toggleGroup && it->second.toggle) toggleGroup->NotifyToggleOn(it->second.toggle.get(), false);
    LoadNote(name);
    ScrollTo(name);
}

// Does not scroll, unlike the key and SelectNote paths: a toggle that was just pressed is already
// in view.
void FingerTutorialController::OnNoteClicked(const FluteNoteTutorialButtonClickedEvent& e) { LoadNote(e.Name); }

// Shows and plays a note. The pictures, label and diagrams are rebuilt only when the pitch
// changes, while the sound starts again on each call, so pressing the same note repeats it. An
// index outside the flute's range is logged and leaves the present note as it is.
void FingerTutorialController::LoadNote(const std::string& name) {
    const int index = Flute::NameToFluteIndex(name);
    if (index < 0 || index >= Flute::NUniqueNotes) {
        engine::Log::Error("The finger chart cannot load the note " + name);
        return;
    }
    // Brings both spellings to the sharp one, so going from C# to Db counts as the same note and
    // only replays the sound. The sound files are looked up by this name as well.
    const std::string canonical = Flute::FluteIndexToName(index, true, '#');
    if (!selectedNoteName_ || *selectedNoteName_ != canonical) {
        // The large monster is created for the first note and reused for later ones.
        if (!animatingDudad_ && DudadNoteParent) {
            if (GameObject* go = engine::Templates::Instantiate(DudadNoteTemplate, DudadNoteParent.get())) {
                TransformExtensions::SetLayerRecursively(go->transform(), GameLayers::Popup);
                animatingDudad_.Reset(go);
                dudadAnimator_.Reset(go->GetComponentInChildren<DudadSpriteAtlasAnimator>());
            }
        }
        if (animatingDudad_) {
            // Puts the reused monster back at height 0 before it is set up for the next note.
            Vector3 p = animatingDudad_->transform()->localPosition();
            animatingDudad_->transform()->setLocalPosition({p.x, 0, p.z});
        }
        if (dudadAnimator_) {
            try {
                // A failure here is logged and not passed on, so the label, the diagrams and the
                // sound still follow the new note.
                dudadAnimator_->Setup(index, dudadSpritesBody_.get());
            } catch (const std::exception& ex) {
                engine::Log::Error(ex.what());
            }
            dudadAnimator_->SetTime(0);
        }
        // Has to be set before RedrawLabel, which reads the note from this field.
        selectedNoteName_ = canonical;
        loadedFluteIndex_ = index;
        RedrawLabel();
        if (zovevaWithRecorder) zovevaWithRecorder->SetFluteNoteIndex(index);
        if (holeStatesRecorder) holeStatesRecorder->SetFluteNoteIndex(index);
    }
    if (engine::AudioSource* source = audioSource.get()) {
        source->Stop();
        source->setClip(engine::Resources::Load<engine::AudioClip>(NoteSoundsFolder + canonical));
        // If there is no clip for the note, the old sound has been stopped and the chart stays
        // silent.
        if (source->clip()) source->Play();
    }
    loadedFluteIndex_ = index;
    selectedNoteName_ = canonical;
}

// Builds rich text with the syllable name first and the letter name smaller in brackets, in the
// note's colour. The two flags act separately: germanNames changes the letters and tiNames the
// syllables.
std::string FingerTutorialController::NoteLabel(int fluteIndex, bool isAccidental, bool germanNames, bool tiNames) {
    const DudadNameDisplayType letters = germanNames ? DudadNameDisplayType::NameH : DudadNameDisplayType::Name;
    const DudadNameDisplayType syllables = tiNames ? DudadNameDisplayType::NameNeoLatinTi : DudadNameDisplayType::NameNeoLatin;
    auto line = [&](int index, int alter) {
        return "<color=#" + Hex(Flute::FluteIndexToColor(index)) + ">" +
               Flute::FluteIndexToLocalizedName(syllables, index, alter) + " <size=60>(" +
               Flute::FluteIndexToLocalizedName(letters, index, alter) + ")</size></color>";
    };
    // A natural has one name and one line; an accidental gets two lines, one for each of its
    // names.
    if (!isAccidental) return line(fluteIndex, 0);
    return line(fluteIndex + 1, -1) + "\n" + line(fluteIndex, 1);
}

void FingerTutorialController::RedrawLabel() {
    if (!noteDudadText || !selectedNoteName_) return;
    // Worked out again from the stored name, so a language change can redraw the label without
    // loading the note or playing its sound.
    const int index = Flute::NameToFluteIndex(*selectedNoteName_);
    const LanguageZone zone = Language::CurrentZone();
    noteDudadText->setText(NoteLabel(index, Flute::IsAccidental(index), zone == LanguageZone::de_de, zone == LanguageZone::en_gb));
}

void FingerTutorialController::OnLanguageChanged() {
    RedrawLabel();
    // A hidden hint needs no new text, since Awake is the only place that decides whether it is
    // shown.
    if (RecorderTypeText && RecorderTypeText->gameObject()->activeSelf())
        RecorderTypeText->setText(Language::Get("tovrik/finger-tutorial/recorder-select"));
}

void FingerTutorialController::ScrollTo(const std::string& name) {
    auto it = dudadButtons_.find(name);
    if (it == dudadButtons_.end() || !it->second.gameObject || !scrollRect || !content) return;
    engine::RectTransform* view = scrollRect->viewRect();
    // The names below are v for the view's width, c for the content's, p for the toggle's place in
    // the content and w for the toggle's width.
    const float v = view ? view->rect().width : 0.0f;
    const float c = content->rect().width;
    // Both tests protect the divisions below, by c and by c - v / 2.
    if (c <= 0 || c - v / 2 == 0) return;
    auto* toggleRect = static_cast<engine::RectTransform*>(it->second.gameObject->transform());
    const float p = content->InverseTransformPoint(toggleRect->position()).x;
    const float w = toggleRect->rect().width;
    // Example with c = 4000, v = 1600, w = 80 and p = 1580: u is 1600 / 3200 = 0.5, and the result
    // is 0.5 - 0.2 * 0.5 = 0.4. The view then starts at 0.4 * 2400 = 960 and ends at 2560, with
    // the note near its middle.
    const float u = engine::Mathf::Clamp01((p + 0.25f * w) / (c - v / 2));
    // Clamped again because u near 0 gives a negative value: for p = 60 above, u is 0.025 and the
    // result -0.17, which becomes 0, the row's left end.
    scrollRect->setHorizontalNormalizedPosition(engine::Mathf::Clamp01(u - (v / 2 / c) * (1 - u)));
}

// ---- Keyboard ----

std::string FingerTutorialController::KeyNoteName(engine::KeyCode key, bool control, bool up, bool down) {
    // Other keys give an empty name, which is not in the row, so OnNoteKey turns them down.
    if (key < engine::KeyCode::A || key > engine::KeyCode::G) return {};
    std::string name(1, static_cast<char>('A' + (static_cast<int>(key) - static_cast<int>(engine::KeyCode::A))));
    // Control picks the upper octave and the arrows the sign, with Up winning if both are held.
    // Control, Up and C give "C#6"; Down and D give "Db".
    if (control) name += up ? "#6" : down ? "b6" : "6";
    else if (up) name += "#";
    else if (down) name += "b";
    return name;
}

// Returns whether the key was used. Combinations that spell a name the row does not have, such as
// "E#", "Cb" or "B6", find no toggle and return false without changing anything.
bool FingerTutorialController::OnNoteKey(engine::KeyCode key, KeyState) {
    using engine::Input;
    using engine::KeyCode;
    const bool control = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    const std::string name =
        KeyNoteName(key, control, Input::GetKey(KeyCode::UpArrow), Input::GetKey(KeyCode::DownArrow));
    auto it = dudadButtons_.find(name);
    if (it == dudadButtons_.end() || !it->second.toggle || !it->second.toggle->enabled()) return false;
    it->second.toggle->SetIsOnWithoutNotify(true);
    // Follows the silent toggle change above, as in SelectNote, so one toggle stays on.
    if (toggleGroup) toggleGroup->NotifyToggleOn(it->second.toggle.get(), false);
    LoadNote(name);
    ScrollTo(name);
    return true;
}

void FingerTutorialController::Register(IInputContext& context) {
    // Just the letter keys are registered; Control and the arrows are read as held keys when a
    // letter goes down.
    for (engine::KeyCode key : {engine::KeyCode::A, engine::KeyCode::B, engine::KeyCode::C, engine::KeyCode::D,
                                engine::KeyCode::E, engine::KeyCode::F, engine::KeyCode::G})
        context.AddKeyListener(key, KeyState::Down, KeyCallback(this, &FingerTutorialController::OnNoteKey));
}

// ---- Recorder type ----

void FingerTutorialController::SetRecorderTypeButtonPictures(RecorderType current) {
    engine::Button* button = RecorderTypeChangeButton.get();
    if (!button) return;
    // The button shows the type that a press would switch to, not the one in use.
    const std::string other = current == RecorderType::German ? "Baroque" : "German";
    if (auto* image = button->GetComponent<Image>())
        image->setSprite(engine::Resources::Load<engine::Sprite>("Textures/Recorders/Recorder" + other + " Up"));
    button->transition = engine::Selectable::Transition::SpriteSwap;
    // Cleared first so that no picture from another state remains beside the pressed one.
    button->spriteState = {};
    button->spriteState.pressedSprite =
        engine::Resources::Load<engine::Sprite>("Textures/Recorders/Recorder" + other + " Down");
}

void FingerTutorialController::OnRecorderTypeButtonClick() {
    std::shared_ptr<UserProfile> profile = UserProfile::Active();
    if (!profile) {
        engine::Log::Error("The recorder type cannot change without a profile");
        return;
    }
    // Changes the profile and nothing on the screen; the update arrives through
    // OnRecorderTypeChanged, which also covers changes made elsewhere.
    profile->SetRecorderType(profile->GetRecorderType() == RecorderType::German ? RecorderType::Baroque
                                                                               : RecorderType::German);
    // Empty if the hint was not shown. Otherwise the bubble closes at double speed, in half of the
    // 0.5 seconds it took to open.
    if (recorderTypeSwitchMessageTween_) {
        recorderTypeSwitchMessageTween_.setTimeScale(2);
        recorderTypeSwitchMessageTween_.PlayBackwards();
    }
}

void FingerTutorialController::OnRecorderTypeChanged(RecorderType type) {
    if (zovevaWithRecorder) zovevaWithRecorder->SetRecorderType(type, true);
    if (holeStatesRecorder) holeStatesRecorder->SetRecorderType(type);
    SetRecorderTypeButtonPictures(type);
    if (selectedNoteName_) {
        const int index = Flute::NameToFluteIndex(*selectedNoteName_);
        // The chosen note is sent again after the type, so that both displays show it for the new
        // recorder.
        if (zovevaWithRecorder) zovevaWithRecorder->SetFluteNoteIndex(index);
        if (holeStatesRecorder) holeStatesRecorder->SetFluteNoteIndex(index);
    }
}

// ---- Moving in and out ----

void FingerTutorialController::SetPreferSmallBackButton(bool preferSmall) {
    // The two calls take opposite values, so one button is shown at a time.
    if (smallBackButton) smallBackButton->SetActive(preferSmall);
    if (largeBackButton) largeBackButton->SetActive(!preferSmall);
}

// Slides the chart in and returns the sequence, so the caller can chain or wait for it. Undoes
// what AnimateOut left behind: the paper off to the left at scale 0, the figure off screen and the
// recorder button faded and inactive.
engine::Sequence FingerTutorialController::AnimateIn(float moveDuration, float fadeDuration) {
    // Activated before the fade starts, since AnimateOut switches the group off at its end.
    if (recorderTypeGroup) recorderTypeGroup->gameObject()->SetActive(true);
    engine::Sequence s = engine::DOTween::Sequence();
    if (movableParent) {
        s.Join(engine::DOLocalMoveX(movableParent.get(), 0, moveDuration));
        // Back at full size after a fifth of the move, so the paper slides in at its proper scale
        // for most of the way.
        s.Join(engine::DOScale(movableParent.get(), 1.0f, 0.2f * moveDuration));
    }
    // The same x at which the template lays the figure out; the two have to change together.
    if (zovevaParent) s.Join(engine::DOLocalMoveX(zovevaParent.get(), 230, moveDuration));
    if (recorderTypeGroup) s.Join(engine::DOFade(recorderTypeGroup.get(), 1.0f, fadeDuration));
    // Restores the scroll position that AnimateOut stored. The delay is a fixed 0.1 seconds and
    // does not follow moveDuration.
    s.InsertCallback(0.1f, [this] {
        if (scrollRect) scrollRect->setHorizontalNormalizedPosition(lastHorizontalNormalizedPosition_);
    });
    s.OnComplete([this] {
        // The half-hole warning waits until the chart has arrived, and AnimateOut takes it away
        // before anything moves.
        if (holeStatesRecorder) holeStatesRecorder->SetActiveHalfHoleWarning(true);
    });
    return s;
}

engine::Sequence FingerTutorialController::AnimateOut(float moveDuration, float fadeDuration) {
    if (holeStatesRecorder) holeStatesRecorder->SetActiveHalfHoleWarning(false);
    // Read before the movement starts, so that AnimateIn can return the player to the same part of
    // the row.
    if (scrollRect) lastHorizontalNormalizedPosition_ = scrollRect->horizontalNormalizedPosition();
    engine::Sequence s = engine::DOTween::Sequence();
    if (movableParent) s.Join(engine::DOLocalMoveX(movableParent.get(), -2000, moveDuration));
    if (zovevaParent) s.Join(engine::DOLocalMoveX(zovevaParent.get(), -1000, moveDuration));
    if (recorderTypeGroup) s.Join(engine::DOFade(recorderTypeGroup.get(), 0.0f, fadeDuration));
    // Shrinks in the last quarter of the move: with a duration of 0.4 it starts at 0.3 and takes
    // 0.1, ending together with the slide.
    if (movableParent) s.Insert(0.75f * moveDuration, engine::DOScale(movableParent.get(), 0.0f, 0.25f * moveDuration));
    s.OnComplete([this] {
        // Switched off only when the sequence is complete, so the fade can be seen.
        if (recorderTypeGroup) recorderTypeGroup->gameObject()->SetActive(false);
    });
    return s;
}

// ---- Templates ----

void FingerTutorialController::RegisterTemplates() {
    // These come first because the chart's own template instantiates the figure and the diagram
    // while it is being built, and Awake asks for the sprite holders.
    ZovevaWithRecorder::RegisterTemplate();
    HoleStatesRecorder::RegisterTemplate();
    // Checked because this template may already have been registered by another user of it.
    if (!engine::Templates::Has(DudadSpritesBody::TemplatePath)) DudadSpritesBody::RegisterTemplate();
    MiniDudadSprites::RegisterTemplate();

    engine::Templates::Register("Prefabs/Finger Tutorial Mini Dudad", [](engine::Transform* parent) {
        // The root has the narrower pointer size, and the wider picture hangs on it as a child
        // that ignores the pointer. HitArea on the root is what a press meets.
        GameObject* go = UIObject("Mini Dudad", parent, {0, 0}, {kHitWidth, kHitWidth});
        // SetNoteEnabled uses this group to lock and open the toggle.
        go->AddComponent<engine::CanvasGroup>();
        go->AddComponent<engine::HitArea>();
        Image* background = ImageObject("Background", go->transform(), {0, 0}, {kPictureWidth, kPictureWidth});
        background->raycastTarget = false;
        // Under the monster's feet, inside its picture, so the lowest notes keep it on the paper.
        Image* check = ImageObject("Selected", go->transform(), {0, -47}, {56, 10}, MenuSprite("Row Selected"));
        check->raycastTarget = false;
        // A sharp as tall as a staff's sharp beside a monster; flats get their own size.
        Image* sign = ImageObject("Accidental", go->transform(), {-55, 5}, {110, 110});
        sign->raycastTarget = false;
        sign->preserveAspect = true;
        auto* toggle = go->AddComponent<engine::Toggle>();
        toggle->targetGraphic.Reset(background);
        toggle->graphic.Reset(check);
        // A locked note keeps the chart's own faded look.
        engine::ColorBlock colors = toggle->colors();
        colors.disabledColor = engine::Color::white();
        toggle->setColors(colors);
        ButtonAddons::AddTo(go);
        auto* mini = go->AddComponent<MiniDudad>();
        // MiniDudad and the toggle share these images: SetupDudad fills in the picture and decides
        // whether the sign is shown.
        mini->Background.Reset(background);
        mini->AccidentalIndicator.Reset(sign);
        mini->SharpIcon = SheetSprite("Sharp");
        mini->FlatIcon = SheetSprite("Flat");
        go->AddComponent<DetectNoteSelected>();
        return go;
    });
    engine::Templates::Register("Prefabs/Finger Tutorial Ledger Line", [](engine::Transform* parent) {
        // At 120 wide against a picture of 100, the line shows 10 units on either side of the
        // monster.
        Image* line = ImageObject("Ledger Line", parent, {0, 0}, {120, 6});
        line->setColor(engine::Color(0.23f, 0.14f, 0.09f, 1));
        line->raycastTarget = false;
        return line->gameObject();
    });
    engine::Templates::Register("Prefabs/Finger Tutorial Bar Line", [](engine::Transform* parent) {
        // BuildRow replaces the x and stretches the width by 1.75, so the 6 units become 10.5
        // before the row's scale.
        Image* line = ImageObject("Compass Separator", parent, {0, -30}, {6, 420});
        line->setColor(engine::Color(0.23f, 0.14f, 0.09f, 1));
        line->raycastTarget = false;
        return line->gameObject();
    });
    engine::Templates::Register("Prefabs/Finger Tutorial Dudad", [](engine::Transform* parent) {
        // The animator bobs its own object's scale: the size lives on the parent.
        GameObject* go = UIObject("Big Dudad", parent, {0, 0}, {200, 200});
        go->transform()->setLocalScale({180, 180, 1});
        GameObject* body = GameObject::Create("Body", go->transform());
        body->AddComponent<engine::SpriteRenderer>()->sortingOrder = 100;
        body->AddComponent<DudadSpriteAtlasAnimator>();
        return go;
    });

    engine::Templates::Register(TemplatePath, [](engine::Transform* parent) {
        // Over the whole screen, so the back buttons keep to its corner at any shape.
        GameObject* root = UIObject("Finger Tutorial", parent, {0, 0}, {0, 0});
        DialogTemplates::Stretch(root);
        // Laid out for 16:9; other screen shapes show it smaller, whole.
        GameObject* layout = UIObject("Chart", root->transform(), {0, 0}, {1920, 1080});
        layout->AddComponent<ScaleToFitParent>();
        GameObject* movable = UIObject("Movable", layout->transform(), {0, 0}, {1920, 1080});
        ImageObject("Papyrus", movable->transform(), {0, 250}, {1800, 560}, MenuSprite("Papyrus"))->raycastTarget = false;
        // The row scrolls inside the paper's frame.
        GameObject* scroll = UIObject("Notes Scroll View", movable->transform(), {0, 250}, kViewportSize);
        auto* scrollRect = scroll->AddComponent<engine::ScrollRect>();
        GameObject* viewport = UIObject("Viewport", scroll->transform(), {0, 0}, kViewportSize);
        viewport->AddComponent<engine::RectMask2D>();
        // The width starts at 0 and is set by MakeToggle and BuildRow once the row is known.
        auto* contentObject = UIObject("Content", viewport->transform(), {0, 0}, {0, kViewportSize.y});
        auto* contentRect = static_cast<engine::RectTransform*>(contentObject->transform());
        // Anchored and pivoted at the left edge, so a growing width extends to the right and local
        // x counts from that edge. RowToContentX, DrawnSpans and ScrollTo depend on this.
        contentRect->setAnchorMin({0, 0.5f});
        contentRect->setAnchorMax({0, 0.5f});
        contentRect->setPivot({0, 0.5f});
        scrollRect->content.Reset(contentRect);
        scrollRect->viewport.Reset(static_cast<engine::RectTransform*>(viewport->transform()));
        scrollRect->vertical = false;
        scrollRect->movementType = engine::ScrollRect::MovementType::Clamped;
        // The row is laid out from the content's left edge (with room for the first note's
        // ledger line), about halfway up.
        auto rowOrigin = [&](const char* name) {
            GameObject* go = UIObject(name, contentObject->transform(), {kRowInset, kRowDrop}, {0, 0});
            auto* rt = static_cast<engine::RectTransform*>(go->transform());
            rt->setAnchorMin({0, 0.5f});
            rt->setAnchorMax({0, 0.5f});
            // Both origins need the same offset and scale, or the bar line would not stand where
            // the layout puts it among the monsters.
            rt->setLocalScale({kRowScale, kRowScale, 1});
            return go;
        };
        // Created before the monsters' parent, so the bar line is drawn behind them.
        GameObject* separators = rowOrigin("Separators");
        GameObject* vampies = rowOrigin("Vampies");
        auto* group = vampies->AddComponent<engine::ToggleGroup>();

        // A child of the layout and not of the movable part, because the figure slides by its own
        // distance in AnimateIn and AnimateOut.
        GameObject* zoveva = UIObject("Zoveva Parent", layout->transform(), {230, -250}, {420, 560});
        GameObject* figure = engine::Templates::Instantiate(ZovevaWithRecorder::TemplatePath, zoveva->transform());
        GameObject* diagram = engine::Templates::Instantiate(HoleStatesRecorder::TemplatePath, movable->transform());
        static_cast<engine::RectTransform*>(diagram->transform())->setAnchoredPosition({-600, -250});
        GameObject* dudadParent = UIObject("Dudad Note Parent", movable->transform(), {-200, -200}, {200, 200});
        engine::TextUGUI* label = TextObject("Note Name", movable->transform(), {-200, -400}, {500, 140}, 48);

        // Outside the movable part as well, so the recorder button fades in place while the paper
        // slides.
        GameObject* typeGroup = UIObject("Recorder Type Group", layout->transform(), {750, -215}, {200, 200});
        auto* typeCanvasGroup = typeGroup->AddComponent<engine::CanvasGroup>();
        // Has no picture yet; SetRecorderTypeButtonPictures supplies one in Awake.
        Image* typeImage = ImageObject("Recorder Type Button", typeGroup->transform(), {0, 0}, {160, 160});
        auto* typeButton = typeImage->gameObject()->AddComponent<engine::Button>();
        typeButton->targetGraphic.Reset(typeImage);
        ButtonAddons::AddTo(typeImage->gameObject());
        // Clear of the boy's face; the longest translations shrink to stay inside the bubble.
        GameObject* messageFrame = UIObject("Recorder Select Frame", typeGroup->transform(), {-300, 0}, {400, 160});
        ImageObject("Background", messageFrame->transform(), {0, 0}, {400, 160}, MenuSprite("Tooltip"))->raycastTarget = false;
        // Must stay a direct child of the frame: Awake takes the text's parent as the bubble to
        // hide or open.
        engine::TextUGUI* message = TextObject("Recorder Select Text", messageFrame->transform(), {0, 10}, {366, 116}, 26);
        message->settings().autoSize = true;
        message->settings().fontSizeMin = 18;
        message->settings().fontSizeMax = 26;
        message->SetDirty();
        message->setColor(kInk);
        message->setAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);

        // Under the paper's right end, above the recorder-type button.
        GameObject* showAll = UIObject("Show All Notes Toggle", layout->transform(), {860, -75}, {64, 64});
        auto* showAllImage = showAll->AddComponent<Image>();
        showAllImage->setSprite(MenuSprite("Checkbox Off"));
        auto* showAllToggle = showAll->AddComponent<AwesomeToggle>();
        showAllToggle->targetGraphic.Reset(showAllImage);
        showAllToggle->UpSpriteForOffState = MenuSprite("Checkbox Off");
        showAllToggle->UpSpriteForOnState = MenuSprite("Checkbox On");
        // Its name beside it; a press on the name works the box too.
        engine::TextUGUI* showAllLabel = TextObject("Label", showAll->transform(), {-212, 0}, {340, 64}, 30);
        showAllLabel->settings().autoSize = true;
        showAllLabel->settings().fontSizeMin = 20;
        showAllLabel->settings().fontSizeMax = 30;
        showAllLabel->SetDirty();
        showAllLabel->setColor(kInk);
        showAllLabel->setAlignment(engine::HorizontalAlignment::Right, engine::VerticalAlignment::Middle);
        // TextObject switched this off. As a child of the toggle, the label passes a press on to
        // it.
        showAllLabel->raycastTarget = true;
        showAllLabel->gameObject()->AddComponent<LocalizedText>()->ID = "tovrik/finger-tutorial/show-all-notes";

        // In the screen's bottom left corner, opposite the way on at the bottom right (and under
        // the board's way back); the paper has the top.
        engine::Button* large = ButtonObject("Large Back Button", root->transform(), {105, 105}, {140, 140}, "Button Back");
        engine::Button* small = ButtonObject("Small Back Button", root->transform(), {70, 65}, {90, 90}, "Button Back");
        for (engine::Button* back : {large, small}) {
            engine::RectTransform* rt = back->gameObject()->rectTransform();
            // With both anchors in the corner, the positions above count from there: the large
            // button, 140 wide and centred at 105, keeps 35 units from the left and bottom edges.
            rt->setAnchorMin({0, 0});
            rt->setAnchorMax({0, 0});
        }
        // The large button is the default until SetPreferSmallBackButton is called.
        small->gameObject()->SetActive(false);

        GameObject* soundObject = GameObject::Create("Note Sound", root->transform());
        auto* source = soundObject->AddComponent<engine::AudioSource>();
        // The source has no clip at first; LoadNote gives it one and starts it.
        source->playOnAwake = false;

        auto* chart = root->AddComponent<FingerTutorialController>();
        // Awake reads these references, so they have to be filled in before it runs.
        chart->movableParent.Reset(movable->transform());
        chart->zovevaParent.Reset(zoveva->transform());
        if (figure) chart->zovevaWithRecorder.Reset(figure->GetComponent<ZovevaWithRecorder>());
        if (diagram) chart->holeStatesRecorder.Reset(diagram->GetComponent<HoleStatesRecorder>());
        chart->recorderTypeGroup.Reset(typeCanvasGroup);
        chart->RecorderTypeChangeButton.Reset(typeButton);
        chart->RecorderTypeText.Reset(message);
        chart->ShowAllNotesToggle.Reset(showAllToggle);
        chart->toggleGroup.Reset(group);
        chart->VampiesParent.Reset(vampies->transform());
        chart->CompassSeparatorParent.Reset(separators->transform());
        chart->DudadNoteParent.Reset(dudadParent->transform());
        chart->audioSource.Reset(source);
        chart->noteDudadText.Reset(label);
        chart->scrollRect.Reset(scrollRect);
        chart->content.Reset(contentRect);
        chart->largeBackButton.Reset(large->gameObject());
        chart->smallBackButton.Reset(small->gameObject());
        auto* context = root->AddComponent<InputContextComponent>();
        // The note keys stay off until the context is enabled by whoever shows the chart.
        context->enableOnAwake = false;
        // Adds the chart as a mapper, whose Register method supplies the key listeners.
        context->inputMappers.emplace_back(chart);
        chart->InputContext.Reset(context);
        return root;
    });
}

}  // namespace tovrik
