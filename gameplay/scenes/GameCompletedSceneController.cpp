/*
 * Runs the ending in two steps driven by forward presses: the first opens the book, the second
 * fades out and loads the credits. Update starts Skip on a press, and Skip decides from
 * hasPlayedBookAnimation and the time since startTime whether the press counts. Both fields change
 * together when the book opens, which restarts the clock for the second step.
 */
#include "gameplay/scenes/GameCompletedSceneController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneLoader.h"
#include "gameplay/scenes/SceneTexts.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"

namespace tovrik {

namespace {
using engine::Input;
using engine::KeyCode;

void Load(SceneId id) {
    SceneLoader::LoadScene(id, false, SceneLoaderConfiguration::FadeOutSceneDuration,
                           SceneLoaderConfiguration::FadeInSceneDuration);
}

// Replaces whatever the source was playing, which is how the certificate's theme takes over from
// the book's. Without a source or clip the old sound plays on.
void PlayOn(engine::AudioSource* source, const engine::AudioClipPtr& clip) {
    if (!source || !clip) return;
    source->setClip(clip);
    source->setLoop(false);
    source->Play();
}
}  // namespace

// Swaps one stored user name for its display form and returns any other name unchanged, the empty
// one included.
std::string GameCompletedSceneController::DisplayName(const std::string& profileName) {
    return profileName == UserProfile::HackzUserName ? UserProfile::HackzDisplayName : profileName;
}

bool GameCompletedSceneController::ForwardPressed() {
    for (int i = 0; i < Input::touchCount(); ++i)
        if (Input::GetTouch(i).phase == engine::TouchPhase::Began) return true;
    // A cheap way out for frames without a key press; keys outside the list below do not move the
    // ending on.
    if (!Input::anyKeyDown()) return false;
    for (KeyCode key : {KeyCode::Space, KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Mouse0, KeyCode::Mouse1,
                        KeyCode::RightArrow})
        if (Input::GetKeyDown(key)) return true;
    return false;
}

void GameCompletedSceneController::Start() {
    startTime = engine::Time::time();
    FillTexts();
    PlayOn(soundSource.get(), OpeningBookSound);
    PlayOn(themeSource.get(), OpeningBookThemeSound);
}

void GameCompletedSceneController::FillTexts() {
    if (bookText)
        bookText->setText(Language::Get("tovrik/game-completed/picture-text") + "\n\n" +
                          Language::Get("tovrik/game-completed/picture-text2"));
    auto profile = UserProfile::Active();
    // Without an active profile the name is empty, and the certificate is still filled in.
    const std::string name = DisplayName(profile ? profile->Name : std::string());
    if (certificateCongratulationsText)
        certificateCongratulationsText->setText(SceneTexts::FormatFirst(
            Language::Get("tovrik/game-completed/congratulations-text"), "\n<color=#A21F14>" + name + "</color>"));
    if (certificateGameFinishedText)
        certificateGameFinishedText->setText(SceneTexts::FormatFirst(
            Language::Get("tovrik/game-completed/certificate-text"), "\n" + Language::Get("app-name")));
}

void GameCompletedSceneController::Update() {
    // Arriving from the last level, the way out runs through the certificate and the credits.
    if (Input::GetKeyDown(KeyCode::Escape) && !Overlord::CompletedGame) Load(SceneId::MainMenu);
    if (ForwardPressed()) StartCoroutine(Skip());
}

// With the scene started at second 0, a press at 3 is ignored and one at 5 opens the book. The
// clock then restarts, so a press at 6.5 is ignored and one at 7.5 leaves for the credits.
engine::Routine GameCompletedSceneController::Skip() {
    const float now = engine::Time::time();
    const float d = now - startTime;
    if (!hasPlayedBookAnimation) {
        if (d <= BookLockSeconds) co_return;
        if (SceneAnimator) SceneAnimator->SetTrigger("OnClick");
        // Set before the first wait, so a press that arrives while the certificate's sounds are
        // pending is already measured against the second lock.
        startTime = now;
        hasPlayedBookAnimation = true;
        co_await PlayCertificateSounds();
        co_return;
    }
    if (d <= CertificateLockSeconds) co_return;
    if (FaderImage) {
        engine::DOFade(FaderImage.get(), 1.0f, FadeOutDuration);
        // The fade runs by itself, so the routine waits for the same time before it turns to the
        // sound.
        co_await engine::WaitForSeconds{FadeOutDuration};
    }
    // Lowers the volume by one unit a second, so full volume takes a second to go once the picture
    // is dark. Without sources Volume gives 0 and the loop is skipped.
    while (Volume() > 0.0f) {
        SetVolume(std::max(0.0f, Volume() - engine::Time::deltaTime()));
        co_await engine::NextFrame{};
    }
    Overlord::CompletedGame = false;
    Load(SceneId::Credits);
}

engine::Routine GameCompletedSceneController::PlayCertificateSounds() {
    // The effect comes 0.3 seconds after the trigger, about when the certificate replaces the
    // book, and the theme 0.6 seconds later.
    co_await engine::WaitForSeconds{0.3f};
    PlayOn(soundSource.get(), CertificateSound);
    co_await engine::WaitForSeconds{0.6f};
    PlayOn(themeSource.get(), CertificateThemeSound);
}

// Gives the louder of the two, so the fade goes on until both are silent. SetVolume then puts both
// on the same level.
float GameCompletedSceneController::Volume() const {
    float v = 0;
    if (soundSource) v = std::max(v, soundSource->volume());
    if (themeSource) v = std::max(v, themeSource->volume());
    return v;
}

void GameCompletedSceneController::SetVolume(float v) {
    if (soundSource) soundSource->setVolume(v);
    if (themeSource) themeSource->setVolume(v);
}

}  // namespace tovrik
