/*
 * Runs the screen shown when a song is over: SetScreenType stores the result, starts the score
 * count-up, sets the hints and chooses the visible buttons. The count-up and the hint rotation are
 * separate coroutines whose handles are kept, so that a new result or a retry can stop them. The
 * player leaves either by a retry, which hides the screen and restarts the song, or by a next
 * button, which may first ask about skipping the level and then loads a scene. The leaving flag
 * blocks further next clicks from then until SetScreenType is called again.
 */
#include "gameplay/endscreen/SongEndScreenController.h"

#include <algorithm>
#include <deque>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/tween/Shortcuts.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneLoader.h"
#include "gameplay/endscreen/OneShotSound.h"
#include "gameplay/endscreen/RateMenu.h"
#include "gameplay/endscreen/Rating.h"
#include "gameplay/endscreen/ScoreFormat.h"
#include "gameplay/endscreen/ScoreMedal.h"
#include "gameplay/endscreen/ScoreMedalObject.h"
#include "gameplay/play/GameController.h"
#include "gameplay/play/GamePauseEvents.h"
#include "framework/events/Events.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/Progress.h"
#include "music/profiles/UserProfile.h"
#include "util/collections/ListExtensions.h"

namespace tovrik {

namespace {
// Without an active profile the recorder is assumed, which decides the hint lists chosen in
// SetHints.
GameInputType InputMode() {
    auto p = UserProfile::Active();
    return p ? p->GetGameInputType() : GameInputType::Recorder;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

void Show(const engine::Ref<engine::Button>& b, bool shown) {
    if (b) b->gameObject()->SetActive(shown);
}
}  // namespace

void SongEndScreenController::Awake() {
    // Stores the listener id beside its button so that OnDestroy can take off exactly the
    // listeners added here. A button that isn't set is skipped.
    auto wire = [this](const engine::Ref<engine::Button>& b, std::function<void()> f) {
        if (b) wired.push_back({b, b->onClick.Add(std::move(f))});
    };
    wire(RetryButton, [this] { OnRetryButtonClick(); });
    // All three next buttons lead to the same handler; SetScreenType decides which one of them can
    // be seen.
    for (auto* next : {&nextButtonNormal, &nextButtonMain, &nextButtonDLC}) wire(*next, [this] { OnNextButtonClick(); });
    if (TipsParent)
        if (auto* b = TipsParent->GetComponent<engine::Button>()) wire(engine::Ref<engine::Button>(b), [this] { OnTipClick(); });
}

// The listeners capture this, so they must be removed before the component is gone, or a later
// click would call into a dead object.
void SongEndScreenController::OnDestroy() {
    for (auto& w : wired)
        if (w.button) w.button->onClick.Remove(w.id);
    wired.clear();
    tipScaleTween.Kill();
}

// May be called again on the same object: it replaces the stored result, lifts the leaving block
// and restarts both the count-up and the hints.
void SongEndScreenController::SetScreenType(EndgameScreenType newType, SongInfoPtr newSongInfo,
                                            const SongScore& newScore, float) {
    gameObject()->SetActive(true);
    type = newType;
    songInfo = std::move(newSongInfo);
    score = newScore;
    leaving = false;

    // The name of the type doubles as the name of the background sprite, so changing what ToString
    // returns also changes which picture is loaded.
    const char* name = ToString(type);
    if (BackgroundTexture)
        BackgroundTexture->setSprite(engine::Resources::Load<engine::Sprite>(std::string(BackgroundFolder) + name));
    if (engine::AudioSource* s = SoundSource.get()) {
        const char* sound = type == EndgameScreenType::Winner  ? "FX Victory"
                            : type == EndgameScreenType::Loser ? "FX Game Over"
                                                               : "FX Training Mode";
        if (auto clip = engine::Resources::Load<engine::AudioClip>(std::string(SoundFolder) + sound)) {
            s->setClip(clip);
            s->Play();
        }
    }

    // An earlier count-up has to stop first, otherwise two coroutines would write to the same
    // labels.
    if (scoreIncreaseAnimation.IsRunning()) StopCoroutine(scoreIncreaseAnimation);
    scoreIncreaseAnimation = StartCoroutine(ScoreIncreaseAnimation());
    if (HitCountLabel)
        HitCountLabel->setText(std::to_string(score.NotesHit) + " / " + std::to_string(score.MaxNotesHit));

    SetHints();

    const bool training = type == EndgameScreenType::Training;
    const bool pack = Overlord::PackInfo != nullptr;
    if (TipsParent) {
        // A training result shows a single fixed hint, so there is nothing to click through;
        // OnTipClick also ignores training.
        if (auto* b = TipsParent->GetComponent<engine::Button>()) b->setInteractable(!training);
    }
    if (TipsTextColor) TipsTextColor->setEnabled(!training);
    // Exactly one of the three next buttons is shown: a win gets the normal one, and anything else
    // gets the DLC one if a pack is set or the main one if not.
    Show(nextButtonNormal, type == EndgameScreenType::Winner);
    Show(nextButtonDLC, type != EndgameScreenType::Winner && pack);
    Show(nextButtonMain, type != EndgameScreenType::Winner && !pack);
    // PercentageLabel may still carry the colour of a medal reached in an earlier count-up, so the
    // labels are brought back to the common colour.
    const engine::Color color = engine::Color(LabelColor);
    for (auto* label : {&TextLabel, &ScoreLabel, &PercentageLabel, &HitCountLabel})
        if (*label) (*label)->setColor(color);
    if (HitCountTexture) HitCountTexture->setColor(color);

    if (type == EndgameScreenType::Winner) {
        Rating::IncrementRateCounter();
        if (Rating::IsTimeForRating()) {
            if (engine::GameObject* menu = engine::Templates::Instantiate(RateMenu::TemplatePath, canvas.get()))
                menu->transform()->SetSiblingIndex(1);
        }
    }

    if (inputContext) inputContext->Enable();
    if (SongTitleLabel && songInfo) SongTitleLabel->setText(songInfo->GetTranslatedName());
    // Once the game is completed the way on is the GameCompleted scene chosen in LoadNextScene,
    // and a retry is no longer offered.
    if (Overlord::CompletedGame) Show(RetryButton, false);
    Events::Raise(GamePauseEvent{});
}

// ---- The score count-up ----

engine::Routine SongEndScreenController::ScoreIncreaseAnimation() {
    StopTipRotation();
    const double S = score.Score;
    const double M = score.MaxScore;
    float t = 0;
    // The two queues run side by side: their fronts are the next limit to reach and its medal, and
    // both are popped together. The limits must rise from front to back, since only the front is
    // tested.
    std::deque<float> limits = {ScoreMedal::MinForBronze, ScoreMedal::MinForSilver, ScoreMedal::MinForGold};
    std::deque<ScoreMedalType> medals = {ScoreMedalType::Bronze, ScoreMedalType::Silver, ScoreMedalType::Gold};
    if (MedalTexture) MedalTexture->setSprite(DefaultMedalTexture);
    // The length grows with the score: at 1 second per 1000 points, 2500 points count for 2.5
    // seconds. A score of 0 gives a length of 0.
    const float d = TimePer1000Points * static_cast<float>(S) / 1000.0f;
    engine::AudioSource* looped = LoopedSoundSource.get();
    if (S > 0 && looped) looped->Play();

    for (bool first = true;; first = false) {
        // The first pass draws the curve's start without adding any time. With a length of 0 the
        // second pass jumps straight to 1, which avoids a division by zero and still ends the
        // loop.
        if (!first) t = d > 0 ? std::min(t + engine::Time::deltaTime() / d, 1.0f) : 1.0f;
        const double v = ScoreAnimationCurve.Evaluate(t);
        if (ScoreLabel) ScoreLabel->setText(ScoreFormat::Whole(v * S));
        // The limits are compared with the same rounded ratio that the label shows, so a medal
        // step fits the percentage on screen.
        const double p = M > 0 ? ScoreFormat::RoundRatio(v * S / M) : 0.0;
        if (PercentageLabel) PercentageLabel->setText(ScoreFormat::Percentage(p));
        // One limit at most is handled in a pass. The picture follows the current ratio, while the
        // sound and the colour belong to the medal at the front of the queue.
        if (!limits.empty() && p >= limits.front()) {
            if (MedalTexture) MedalTexture->setSprite(ScoreMedalObject::GetMedalForPercentage(static_cast<float>(p)));
            const auto& row = ScoreMedal::RowFor(medals.front());
            OneShotSound::PlayAtPoint(std::string(ScoreMedal::SoundFolder) + row.countUpSound, engine::Vector3::zero());
            if (PercentageLabel && row.countUpColor) PercentageLabel->setColor(engine::Color(*row.countUpColor));
            if (MedalTexture) PopIn(MedalTexture->transform());
            if (PercentageLabel) PopIn(PercentageLabel->transform());
            limits.pop_front();
            medals.pop_front();
        }
        // The min above caps t at 1, so this is reached as soon as the length has passed. The
        // sounds end only for a score above 0, matching the condition under which the loop was
        // started.
        if (t >= 1) {
            if (S > 0) {
                OneShotSound::PlayAtPoint(std::string(SoundFolder) + "Counting FX END", engine::Vector3::zero(),
                                          ClosingSoundVolume);
                // The reference is read again because the raw pointer taken at the start may have
                // gone stale over the awaited frames.
                if (LoopedSoundSource) LoopedSoundSource->Stop();
            }
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void SongEndScreenController::PopIn(engine::Transform* t) {
    // The tween grows from the scale it finds, so zero is set first to make the element appear
    // from nothing.
    t->setLocalScale(engine::Vector3::zero());
    engine::DOScale(t, engine::Vector3::one(), MedalPopDuration).SetEase(engine::Ease::Linear);
}

// ---- Hints ----

void SongEndScreenController::SetHints() {
    StopTipRotation();
    hints.clear();
    tipIndex = 0;
    const bool buttons = InputMode() == GameInputType::Buttons;
    // Training returns before ShowHint, so no rotation is started and the first hint of the list
    // stays on screen unshuffled.
    if (type == EndgameScreenType::Training) {
        // The platform check is optional; an unset function counts as not mobile instead of being
        // called, which would throw.
        const bool mobile = IsMobilePlatform && IsMobilePlatform();
        hints = Language::GetList(mobile || buttons ? "endgame-screen/training-hints/hint-mobile"
                                                    : "endgame-screen/training-hints/hint");
        if (TipsLabel) TipsLabel->setText(hints.empty() ? std::string() : hints.front());
        if (TextLabel) TextLabel->setText(Language::Get("endgame-screen/training"));
        return;
    }
    if (buttons) {
        hints.push_back(Language::Get("tovrik/hints/hint-click"));
        Append(hints, Language::GetList("endgame-screen/game-hints/hint-no-recorder"));
    } else {
        Append(hints, Language::GetList("tovrik/hints/hint"));
        hints.push_back(Language::Get("tovrik/hints/hint-click"));
        Append(hints, Language::GetList("endgame-screen/game-hints/hint"));
    }
    // The rotation walks the list in order, so shuffling it once gives a random sequence in which
    // no entry comes back before the others have been shown.
    ListExtensions::Shuffle(hints);
    ShowHint();
    if (TextLabel)
        TextLabel->setText(Language::Get(type == EndgameScreenType::Winner ? "endgame-screen/won" : "endgame-screen/lost"));
}

// Shows the hint at tipIndex and then moves the index on, wrapping at the end: three hints come as
// 0, 1, 2, 0. Afterwards tipIndex names the next hint, not the one on screen.
void SongEndScreenController::ShowHintText() {
    if (hints.empty()) return;
    tipIndex = std::clamp(tipIndex, 0, static_cast<int>(hints.size()) - 1);
    if (engine::TextUGUI* label = TipsLabel.get()) {
        label->setText(hints[static_cast<size_t>(tipIndex)]);
        // A pop still running would go on writing the label's scale against the new one.
        tipScaleTween.Kill();
        label->transform()->setLocalScale(engine::Vector3::zero());
        tipScaleTween = engine::DOScale(label->transform(), engine::Vector3::one(), TipPopDuration).SetEase(engine::Ease::OutQuad);
    }
    tipIndex = (tipIndex + 1) % static_cast<int>(hints.size());
}

// Restarts the timer along with the new hint, so a hint brought up by a click also stays for the
// full nextTipDelta.
void SongEndScreenController::ShowHint() {
    ShowHintText();
    StopTipRotation();
    if (!hints.empty()) timedSetNextTip = StartCoroutine(TimedSetNextTip());
}

engine::Routine SongEndScreenController::TimedSetNextTip() {
    for (;;) {
        co_await engine::WaitForSeconds{nextTipDelta};
        // Calls ShowHintText and not ShowHint, because ShowHint would stop this very coroutine and
        // start another.
        ShowHintText();
    }
}

void SongEndScreenController::StopTipRotation() {
    if (timedSetNextTip.IsRunning()) StopCoroutine(timedSetNextTip);
    timedSetNextTip = {};
}

void SongEndScreenController::OnTipClick() {
    if (type == EndgameScreenType::Training) return;
    ShowHint();
}

// ---- Leaving ----

bool SongEndScreenController::LevelSkipApplies() const {
    auto profile = UserProfile::Active();
    if (!profile || !songInfo || profile->GetGameInputType() != GameInputType::Recorder) return false;
    // The offer exists for levels 1 and 2 only, and below only while the profile's progress stands
    // at that same level.
    if (songInfo->level != 1 && songInfo->level != 2) return false;
    if (songInfo->level != profile->SongLevelProgress) return false;
    // The maximum is tested first to guard the division. The ratio is compared unrounded, unlike
    // the percentage on the screen.
    return score.MaxScore > 0 && score.Score / score.MaxScore > LevelSkipMinRatio;
}

void SongEndScreenController::OnNextButtonClick() {
    if (leaving) return;
    if (type == EndgameScreenType::Winner && LevelSkipApplies()) {
        const int level = songInfo->level;
        const std::string question =
            ScoreFormat::Format(Language::Get("skip-level-question"), std::to_string(level), std::to_string(level + 1));
        // The answer may come after this component is destroyed, so the callbacks hold a reference
        // they can test. If it has gone, a confirmation neither skips the level nor loads a scene.
        auto self = engine::Ref<SongEndScreenController>(this);
        auto confirm = [self] {
            if (!self) return;
            Progress::SkipLevelAndSave();
            self->LoadNextScene();
        };
        auto cancel = [self] {
            if (self) self->LoadNextScene();
        };
        // Set before the question appears, so that more next clicks while it is open can't ask
        // again or load the scene behind it.
        leaving = true;
        if (AskConfirmation) {
            AskConfirmation(question, confirm, cancel);
            return;
        }
        if (ConfirmationDialog::Create(question, confirm, cancel)) return;
        // A dialog that can't be created falls through to LoadNextScene; as leaving is already
        // set, the player would otherwise be stuck here.
        engine::Log::Error("The level-skip question could not be shown; going on");
    }
    LoadNextScene();
}

void SongEndScreenController::LoadNextScene() {
    leaving = true;
    SceneLoader::LoadScene(Overlord::CompletedGame ? SceneId::GameCompleted : SceneId::MusicSelection, false,
                           SceneLoaderConfiguration::FadeOutSceneDuration,
                           SceneLoaderConfiguration::FadeInSceneDuration);
}

void SongEndScreenController::OnRetryButtonClick() {
    if (inputContext) inputContext->Disable();
    StopTipRotation();
    if (scoreIncreaseAnimation.IsRunning()) StopCoroutine(scoreIncreaseAnimation);
    // The count-up normally stops this loop when it ends. It has just been cut short, so the sound
    // must be stopped by hand.
    if (LoopedSoundSource) LoopedSoundSource->Stop();
    gameObject()->SetActive(false);
    GameController::RestartSong();
    // Answers the GamePauseEvent that SetScreenType raised.
    Events::Raise(GameUnPauseEvent{});
}

}  // namespace tovrik
