#pragma once
// The ending: a book with a picture text that opens, on a forward press, into a certificate
// naming the player; the next press fades picture and sound away and opens the credits.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/routines/Routine.h"

namespace engine {
class Animator;
class AudioSource;
class Image;
class TextUGUI;
}  // namespace engine

namespace tovrik {

class GameCompletedSceneController : public engine::Component {
public:
    static constexpr float BookLockSeconds = 4.0f;
    static constexpr float CertificateLockSeconds = 2.0f;
    static constexpr float FadeOutDuration = 0.8f;

    // Set in the scene.
    engine::Ref<engine::Animator> SceneAnimator;
    engine::Ref<engine::Image> FaderImage;
    engine::AudioClipPtr OpeningBookSound, OpeningBookThemeSound, CertificateSound, CertificateThemeSound;
    engine::Ref<engine::TextUGUI> bookText;
    engine::Ref<engine::TextUGUI> certificateCongratulationsText;
    engine::Ref<engine::TextUGUI> certificateGameFinishedText;
    // The controller's own player: one source for the effects, one for the themes, so a
    // sound and its theme play together; the fade-out lowers both.
    engine::Ref<engine::AudioSource> soundSource;
    engine::Ref<engine::AudioSource> themeSource;

    float startTime = 0;
    bool hasPlayedBookAnimation = false;

    // The player's name as the certificate shows it.
    static std::string DisplayName(const std::string& profileName);
    // Forward input this frame: a touch that began, or Space, Return, keypad Enter, the left
    // or right mouse button or the right arrow going down.
    static bool ForwardPressed();

    void Start() override;
    void Update() override;

private:
    void FillTexts();
    engine::Routine Skip();
    engine::Routine PlayCertificateSounds();
    void SetVolume(float v);
    float Volume() const;
};

}  // namespace tovrik
