#pragma once
// The end-of-song screen: counts the score up with medal steps and sounds, rotates playing
// hints, offers a level skip after an excellent early-level win, brings the rating prompt,
// and leads on to the song selection (or, after the last level, the game-completed scene).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/routines/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "framework/input/InputContextComponent.h"
#include "gameplay/play/EndgameScreenType.h"
#include "music/profiles/SongScore.h"
#include "music/songs/SongInfo.h"

namespace tovrik {

class SongEndScreenController : public engine::Component {
public:
    static constexpr float nextTipDelta = 10.0f;
    static constexpr float MedalPopDuration = 0.3f;
    static constexpr float TipPopDuration = 0.5f;
    static constexpr float LevelSkipMinRatio = 0.9f;
    static constexpr float ClosingSoundVolume = 0.2f;
    static constexpr const char* BackgroundFolder = "Textures/Song End Screen/";
    static constexpr const char* SoundFolder = "Sounds/Song End Screen/";
    static constexpr engine::Color32 LabelColor{30, 30, 30, 255};

    // Set in the scene.
    engine::Ref<engine::Image> BackgroundTexture;
    engine::Ref<engine::AudioSource> SoundSource;
    engine::Ref<engine::AudioSource> LoopedSoundSource;
    engine::Ref<engine::TextUGUI> SongTitleLabel, TextLabel, ScoreLabel, PercentageLabel, HitCountLabel;
    engine::Ref<engine::Image> MedalTexture, HitCountTexture;
    std::shared_ptr<engine::Sprite> DefaultMedalTexture;
    engine::Ref<engine::Transform> canvas;
    engine::Ref<engine::GameObject> TipsParent;
    engine::Ref<engine::Component> TipsTextColor;  // the hint's text colour on interaction
    engine::Ref<engine::TextUGUI> TipsLabel;
    engine::Ref<engine::Button> RetryButton, nextButtonNormal, nextButtonMain, nextButtonDLC;
    float TimePer1000Points = 1.0f;
    engine::AnimationCurve ScoreAnimationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::Ref<InputContextComponent> inputContext;

    // Shows the level-skip question; unset, the confirmation dialog ("Dialogs/Confirmation Dialog").
    using Confirmation = std::function<void(const std::string& question, std::function<void()> onConfirm,
                                            std::function<void()> onCancel)>;
    static inline Confirmation AskConfirmation;
    // Whether the device counts as a mobile platform (training hints); false on desktop.
    static inline std::function<bool()> IsMobilePlatform;

    // From the conductor once a song has ended; `time` is not used.
    void SetScreenType(EndgameScreenType type, SongInfoPtr songInfo, const SongScore& score, float time = 0);

    void OnRetryButtonClick();
    void OnNextButtonClick();
    void OnTipClick();

    // Whether the win earns the offer to skip the rest of the level.
    bool LevelSkipApplies() const;

    EndgameScreenType Type() const { return type; }
    const std::vector<std::string>& Hints() const { return hints; }
    int TipIndex() const { return tipIndex; }
    bool IsCountingUp() const { return scoreIncreaseAnimation.IsRunning(); }

    void Awake() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    engine::Routine ScoreIncreaseAnimation();
    engine::Routine TimedSetNextTip();
    void SetHints();
    void ShowHint();
    void ShowHintText();
    void StopTipRotation();
    void LoadNextScene();
    void PopIn(engine::Transform* t);

    std::vector<std::string> hints;
    int tipIndex = 0;
    EndgameScreenType type = EndgameScreenType::Winner;
    SongInfoPtr songInfo;
    SongScore score;
    engine::Tweener<engine::Vector3> tipScaleTween;
    engine::RoutineHandle scoreIncreaseAnimation;  // "scoreIncreaseAnimation"
    engine::RoutineHandle timedSetNextTip;          // "timedSetNextTip"
    bool leaving = false;

    struct Wiring {
        engine::Ref<engine::Button> button;
        int id;
    };
    std::vector<Wiring> wired;
};

}  // namespace tovrik
