#pragma once
// The sheet-music panel: one song's title, illustration and sheet music on a paper scroll,
// with play, pause and restart of its melody and backing (the marker follows them), coloured
// or plain note heads, and back. It has no scene of its own: the song selection keeps one and
// slides it in and out, the pause menu makes one from its template and destroys it on exit.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/routines/Routine.h"
#include "engine/tween/Tween.h"
#include "framework/input/IInputMapper.h"
#include "framework/input/KeyState.h"
#include "engine/input/KeyCode.h"
#include "music/songs/SongInfo.h"

namespace engine {
class AudioSource;
class Button;
class GameObject;
class Image;
class RectTransform;
class Slider;
class TextUGUI;
}  // namespace engine

namespace tovrik {

class InputContextComponent;
class SheetInstantiator;

class MusicSheetController : public engine::Component, public IInputMapper {
public:
    static constexpr const char* TemplatePath = "Prefabs/Music Sheet Menu";
    static constexpr float ScrollStep = 0.08f;       // of the slider, per held arrow key
    static constexpr float BackKeyClickDelay = 0.1f;  // the left arrow's simulated click

    // Raised after the back button has closed the panel; the opener hides or destroys it.
    engine::Event<> OnExit;

    // Wired in the template.
    engine::Ref<tovrik::SheetInstantiator> SheetInstantiator;
    engine::Ref<engine::RectTransform> Panel;
    engine::Ref<engine::Image> Illustration;
    engine::Ref<engine::TextUGUI> titleText;
    engine::Ref<engine::GameObject> SheetPlayButton, SheetPauseButton, SheetRestartButton, SheetColorsButton;
    engine::Ref<engine::Button> SheetBackButton;
    engine::Ref<engine::Slider> SheetScrollBar;
    engine::Ref<engine::AudioSource> MelodyPlayer, BackingPlayer;
    engine::Ref<engine::RectTransform> PapyrusTop, PapyrusBottom, Mask;
    engine::Ref<engine::Image> Background;  // dims what lies behind, fading with the slide
    engine::Ref<InputContextComponent> InputContext;

    // Shows a song; the same song again keeps the drawn sheet and the audio.
    void LoadSong(const SongInfoPtr& songInfo);
    // Slides the panel to local x and scale over `duration` seconds, starting `numFramesDelay`
    // frames from now; a slide to scale 0 deactivates the panel when it ends.
    void MoveSheet(float targetX, float targetScale, float duration, int numFramesDelay);
    bool IsMoving() const { return moveSequence.IsActive(); }

    // Button handlers (wired in the template).
    void OnSheetPlayButtonClick();
    void OnSheetPauseButtonClick();
    void OnSheetRestartButtonClick();
    void OnSheetColorsButtonClick();
    void OnSheetBackButtonClick();

    void Register(IInputContext& context) override;

    // Play and pause take turns in one place: the template's buttons switch them on a click.
    void ShowPlayButton(bool playShown);

    const SongInfoPtr& loadedSong() const { return loadedSongInfo; }
    bool HasLoadedSong() const { return hasLoadedSong; }

    // The template "Prefabs/Music Sheet Menu".
    static void RegisterTemplate();

    void Start() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    bool OnKey(engine::KeyCode key, KeyState state);
    void PlayPauseShown(bool playShown);
    void StartMelodyWatch();
    void CancelMelodyWatch();
    engine::Routine WaitForAudioSources();
    engine::Routine CloseAtEndOfFrame();
    engine::Routine StartAfterFrames(engine::Sequence sequence, int frames);

    SongInfoPtr loadedSongInfo;
    bool hasLoadedSong = false;
    engine::RoutineHandle waitForAudioSourcesRoutine;
    engine::Sequence moveSequence;
    engine::TweenHandle scrollTween;
    int languageListener = 0;
    bool opened = false;
};

}  // namespace tovrik
