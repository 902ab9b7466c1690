/*
 * Turns presses on a column of buttons into simulated tones and recorder sounds. Initialize must
 * come first: it adjusts the cameras, creates the sound player and hooks a press and a release
 * listener to each button. After that the pointer events drive everything through the callbacks
 * handed in. The finishing methods do nothing while there is no sound player.
 */
#include "gameplay/play/PlaySongWithButtonsMode.h"

#include "engine/core/GameObject.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventTrigger.h"
#include "framework/widgets/AspectRatioFitters.h"
#include "music/notes/Scales.h"

namespace tovrik {

namespace {
// Pointer events of the primary button only.
void AddLeftButtonListener(engine::EventTrigger* trigger, engine::EventTriggerType type, std::function<void()> f) {
    // Listeners take the base event type, so the cast both reaches the button field and drops
    // events that carry no pointer.
    trigger->GetOrAdd(type).callback.Add([f = std::move(f)](engine::BaseEventData& data) {
        auto* pointer = dynamic_cast<engine::PointerEventData*>(&data);
        if (pointer && pointer->button == engine::PointerEventData::InputButton::Left) f();
    });
}
}  // namespace

int PlaySongWithButtonsMode::ButtonRecorderNote(int buttonIndex) {
    return Scales::DiatonicNoteOf(ButtonIndexToFluteIndex(buttonIndex));
}

void PlaySongWithButtonsMode::Initialize(std::function<void(int)> beginSimulatedTone,
                                         std::function<void(int)> endSimulatedTone,
                                         std::function<bool()> canPlayRecorderSounds) {
    // A second run would multiply the zoom again, shift the cameras further and add a second set
    // of listeners, sounding each press twice.
    if (isInitialized) return;
    for (auto& ref : cameras) {
        engine::Camera* camera = ref.get();
        if (!camera) continue;
        if (referenceOrthographicSize != 0) {
            // The zoom is a ratio, so cameras of different sizes keep their proportions: 6 against
            // a reference of 5 gives 1.2, and a camera of size 10 becomes 12. A reference of 0
            // leaves the sizes alone, but the position still moves.
            const float zoom = cameraOrthographicSize / referenceOrthographicSize;
            camera->orthographicSize *= zoom;
            // The camera's fitter sets its size again on every resize: it keeps the zoom.
            for (auto* fitter : camera->gameObject()->GetComponents<AspectRatioFitterByOrthographicSize>())
                fitter->originalOrthographicSize *= zoom;
        }
        engine::Transform* t = camera->transform();
        t->setLocalPosition(t->localPosition() + cameraPositionIncrement);
    }
    recorderSoundsPlayer.Reset(gameObject()->AddComponent<RecorderSoundsPlayer>());
    engine::Transform* parent = noRecorderModeButtonsParent.get();
    if (parent) {
        parent->gameObject()->SetActive(true);
        for (int i = 0; i < parent->childCount(); ++i) {
            engine::GameObject* button = parent->GetChild(i)->gameObject();
            auto* trigger = button->GetComponent<engine::EventTrigger>();
            if (!trigger) trigger = button->AddComponent<engine::EventTrigger>();
            const int step = ButtonIndexToFluteIndex(i);
            // The step goes to the tone callbacks and the note to the sound player; the two
            // numberings must not be mixed. Child 0 has step 6, child 6 has step 0.
            const int note = Scales::DiatonicNoteOf(step);
            auto self = engine::Ref<PlaySongWithButtonsMode>(this);
            AddLeftButtonListener(trigger, engine::EventTriggerType::PointerDown, [=] {
                // The tone begins whether or not sounds are allowed; the permission, asked anew at
                // each press and release, governs only what is heard.
                if (beginSimulatedTone) beginSimulatedTone(step);
                if (self && self->recorderSoundsPlayer && canPlayRecorderSounds && canPlayRecorderSounds())
                    self->recorderSoundsPlayer->Play(note, RecorderSoundsPlayer::HoldUntilFinished, 1.0f,
                                                     PressFadeDuration, PressFadeOffset);
            });
            AddLeftButtonListener(trigger, engine::EventTriggerType::PointerUp, [=] {
                if (endSimulatedTone) endSimulatedTone(step);
                if (self && self->recorderSoundsPlayer && canPlayRecorderSounds && canPlayRecorderSounds())
                    self->recorderSoundsPlayer->FinishNote(note, ReleaseDuration, PressFadeDuration, PressFadeOffset);
            });
        }
    }
    isInitialized = true;
}

// With 3, children 0 to 2 stay, which are steps 6, 5 and 4; 0 hides all the buttons.
void PlaySongWithButtonsMode::ChangeEnabledButtons(int maxButtonIndex) {
    engine::Transform* parent = noRecorderModeButtonsParent.get();
    if (!parent) return;
    for (int i = 0; i < parent->childCount(); ++i) parent->GetChild(i)->gameObject()->SetActive(i < maxButtonIndex);
}

// Silences the player outright, where FinishSoftly lets the notes end over the release time.
void PlaySongWithButtonsMode::Finish() {
    if (recorderSoundsPlayer) recorderSoundsPlayer->SetSilence();
}

void PlaySongWithButtonsMode::FinishSoftly() {
    if (recorderSoundsPlayer)
        recorderSoundsPlayer->FinishAllNotes(ReleaseDuration, PressFadeDuration, PressFadeOffset);
}

}  // namespace tovrik
