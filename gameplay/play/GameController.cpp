/*
 * Runs one song from loading to its result. Start reads the options and the score and asks for the
 * audio; when that arrives, Restart places the song at 0 and Play starts the clock, in microphone
 * mode only after the microphone has answered. While the song plays, Update advances songTime,
 * moves the notes, spawns those due from eventQueue and lets the note player work on them. Tones
 * from the analyser and from the buttons meet in SetPlayingPositionsForFluteIndex. EndSong closes
 * the run, and only Restart opens it again.
 */
#include "gameplay/play/GameController.h"
#include "gameplay/play/TowerFlames.h"
#include "gameplay/play/GameAutoPlayer.h"
#include "gameplay/play/PlaySongWithButtonsMode.h"
#include "gameplay/play/TailParticleSystemController.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <stdexcept>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/text/TextRenderer.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneLoader.h"
#include "music/notes/Scales.h"
#include "music/songaudio/AudioOverlord.h"
#include "gameplay/play/DudadSpriteAtlasAnimator.h"
#include "music/notes/Flute.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/Progress.h"
#include "music/songaudio/SongAudioReader.h"
#include "music/songs/SongIllustrationReader.h"
#include "music/songs/SongReader.h"

namespace tovrik {

namespace {
const engine::Color kFailedGrey{0.5f, 0.5f, 0.5f, 1.0f};

// A note without a tail passes null here.
void TintGrey(SongNoteTailObject* tail) {
    if (!tail) return;
    if (auto* r = tail->GetComponent<engine::SpriteRenderer>()) r->color = kFailedGrey;
}

std::string Hex(engine::Color32 c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", c.r, c.g, c.b);
    return buffer;
}
}  // namespace

// The copy holds for one placing of the song: PlaceSongAt takes a new one at each restart or seek,
// so a changed setting waits until then. The recorder type is the exception, as
// OnRecorderTypeChanged updates it at once. Without a profile the defaults stay.
PlayOptions PlayOptions::FromProfile(const UserProfile* p) {
    PlayOptions o;
    if (!p) return o;
    o.NoteSpeed = p->NoteSpeed;
    o.NoteDelay = p->NoteDelay;
    o.MusicSpeed = p->MusicSpeed;
    o.PlayingOctave = p->PlayingOctave;
    o.recorderType = p->GetRecorderType();
    o.buttonsMode = p->GetGameInputType() == GameInputType::Buttons;
    o.DudadNameDisplay = p->DudadNameDisplay;
    o.SelectedMicrophone = p->SelectedMicrophone;
    o.UseMelody = p->UseMelody;
    return o;
}

// ---- Static operations on the live conductor ----

void GameController::PauseSong() {
    GameController* c = instance();
    if (!c) return;
    // Set even while the audio is still loading: OnAudioReady and StartStep look at this flag and
    // store their step instead of running it.
    c->isGameFrozen = true;
    if (c->songAudio) c->Pause();
    // The song's title shows at its start only, not under the pause menu.
    c->songTitlePopupTween.Complete(true);
}

void GameController::ResumeSong() {
    if (GameController* c = instance()) c->Unfreeze([c] { c->Play(); });
}

void GameController::RestartSong() {
    if (GameController* c = instance()) c->Unfreeze([c] { c->Restart(); });
}

// Runs the stored step or the caller's, not both: resuming during the load runs the stored Restart
// and no Play after it. With no stored step and no audio, only the flag changes.
void GameController::Unfreeze(const std::function<void()>& otherwise) {
    isGameFrozen = false;
    // What waited for the song to be allowed to play comes first (its start, a restart).
    if (pendingActionsForPlay) {
        // Taken out and cleared before the call, so a step stored while it runs neither replaces
        // the running function nor gets erased afterwards.
        auto action = std::move(pendingActionsForPlay);
        pendingActionsForPlay = nullptr;
        action();
    } else if (songAudio) {
        otherwise();
    }
}

// This is a seek, so it turns training mode on. A target past the end of the audio is refused by
// PlaceSongAt, and the song goes on from where it was.
void GameController::GoForwardInSong() {
    if (GameController* c = instance(); c && c->songAudio) c->Seek(c->songTime + SeekStep);
}

// PlaceSongAt raises a negative target to 0, so a step back near the start replays the song from
// its beginning.
void GameController::GoBackwardInSong() {
    if (GameController* c = instance(); c && c->songAudio) c->Seek(c->songTime - SeekStep);
}

// The fraction is of the audio's length: 0.25 of a 120 s song goes to 30 s.
void GameController::RestartSongAtNormalizedTime(float timeFraction) {
    if (GameController* c = instance(); c && c->songAudio)
        c->Seek(std::clamp(timeFraction, 0.0f, 1.0f) * c->songAudio->GetAudioLength());
}

void GameController::FinishSong() {
    GameController* c = instance();
    if (!c || !c->songAudio) return;
    const bool training = c->scoreManager && c->scoreManager->IsTrainingModeEnabled();
    c->EndSong(training ? EndgameScreenType::Training : EndgameScreenType::Winner);
}

// A measure is taken as four beats: at 120 bpm it is 60 / 120 * 4 = 2 s. The result is 0 without a
// conductor or a tempo.
float GameController::GetSongMeasureDuration() {
    GameController* c = instance();
    if (!c || c->song_.bpm <= 0) return 0;
    return 60.0f / c->song_.bpm * 4.0f;
}

// ---- Lifecycle ----

void GameController::Awake() {
    instance_.Reset(this);
    // The handlers capture this, so each id is kept for OnDestroy to remove; a handler left behind
    // would run on a destroyed conductor.
    if (ScoreManager* s = scoreManager.get())
        songFailId = s->OnSongFail.Add([this] { EndSong(EndgameScreenType::Loser); });
    if (DudadNotePlayer* p = notePlayer.get()) {
        hitId = p->OnNoteHit.Add([this](SongNoteObject* n) { OnNoteHit(n); });
        failId = p->OnNoteFail.Add([this](SongNoteObject* n) { OnNoteFail(n); });
        releaseId = p->OnTailRelease.Add([this](SongNoteTailObject* t) { OnTailRelease(t); });
    }
    if (std::shared_ptr<UserProfile> profile = UserProfile::Active()) {
        // The profile itself is remembered, because another one may be active by the time the
        // handler has to be removed.
        listenedProfile = profile;
        recorderTypeId = profile->OnRecorderTypeChanged.Add([this](RecorderType type) { OnRecorderTypeChanged(type); });
    }
    languageId = Language::OnLanguageChanged().Add([this] { ShowTitleText(); });
    if (GameAutoPlayer* rig = gameAutoPlayer.get()) rig->Disable();
}

// Moves the notes in flight to the lanes of the new fingering without a restart. Only y changes,
// since x carries the note's progress; a note without a lane stays where it is.
void GameController::OnRecorderTypeChanged(RecorderType type) {
    options.recorderType = type;
    for (auto& ref : noteObjects_) {
        SongNoteObject* n = ref.get();
        if (!n) continue;
        const int lane = LaneOf(n->note.fluteIndex);
        if (lane < 0 || !gamePositions) continue;
        const float y = gamePositions->GetPlayingSpotPosition(lane).y;
        auto p = n->transform()->localPosition();
        n->transform()->setLocalPosition({p.x, y, p.z});
        if (SongNoteTailObject* t = n->tail.get()) {
            auto tp = t->transform()->localPosition();
            t->transform()->setLocalPosition({tp.x, y, tp.z});
        }
        if (auto* anim = n->GetComponent<DudadSpriteAtlasAnimator>()) {
            anim->Setup(n->note.fluteIndex, nullptr);
            // The same age that CreateDudadNote uses: at songTime 10 with a delay of 2, a note at
            // 11.5 s has an age of 0.5 s.
            anim->SetTime(songTime + delay - n->note.time);
        }
    }
    if (TailParticleSystemController* particles = tailParticles.get()) particles->ResetParticleSystemsPositions();
}

void GameController::Start() {
    if (dragonAnimator) dragonAnimator->Play("Idle");
    heldToneIndex = -1;
    isGameFrozen = false;
    const std::shared_ptr<UserProfile> profile = UserProfile::Active();
    if (!profile)
        engine::Log::Warning("The play scene started without an active profile: a new player's options, "
                             "and a win is not stored");
    options = PlayOptions::FromProfile(profile.get());

    if (auto* go = engine::Templates::Instantiate(DudadSpritesBody::TemplatePath, transform()))
        dudadSpritesBody.Reset(go->GetComponent<DudadSpritesBody>());
    if (auto* go = engine::Templates::Instantiate(DudadSpritesTails::TemplatePath, transform())) {
        dudadSpritesTails.Reset(go->GetComponent<DudadSpritesTails>());
        if (dudadSpritesTails) dudadSpritesTails->Init();
    }

    audioAnalyser_ = std::make_unique<AudioAnalyser>();
    audioAnalyser_->OnPlayedNote.Add([this](int note) { OnPlayedNote(note); });
    if (MicrophoneManager* mic = microphone.get()) {
        // Kept apart from the scene's reference, so that OnDestroy removes the handler from the
        // manager it was added to.
        listenedMicrophone.Reset(mic);
        // The analyser runs on the microphone's updates, not on this component's Update, so it
        // also listens while the song is not playing.
        micUpdateId = mic->OnUpdate.Add([this] {
            if (audioAnalyser_) audioAnalyser_->Update();
        });
    }

    if (notePlayer) notePlayer->DisableTailReHitWindow = options.buttonsMode;

    // The early returns from here on leave songAudio null, because LoadAudio is the last step.
    // Play, seeking and FinishSong then do nothing.
    songInfo = Overlord::SongInfo;
    if (!songInfo) {
        engine::Log::Error("The play scene started without a selected song");
        return;
    }
    try {
        auto score = Overlord::GetOrLoadScore();
        if (!score) {
            engine::Log::Error("The score of " + songInfo->path + " cannot be read");
            return;
        }
        song_ = SongReader::LoadSong(*score);
    } catch (const std::exception& e) {
        engine::Log::Error("The score of " + songInfo->path + " cannot be read: " + e.what());
        return;
    }
    if (scoreManager) scoreManager->SetSong(&song_);
    // The end of the last note, after which the skip button may show; the audio can go on longer.
    // It relies on the notes being in time order, as eventQueue does.
    songFinishTime = song_.notes.empty() ? 0.0f : song_.notes.back().time + song_.notes.back().length;
    ShowIllustration();
    ShowTitleText();
    // Skipping to the end is offered only when the profile already has a score for this song.
    allowSkipToEnd = profile && profile->GetScore(*songInfo).has_value();
    if (options.buttonsMode) InitializeNoteButtons(profile.get());
    LoadAudio();
}

void GameController::ShowIllustration() {
    engine::Image* image = songTitlePopupImage.get();
    if (!image) return;
    std::shared_ptr<engine::Texture> picture = SongIllustrationReader::Load(*songInfo);
    if (!picture || picture->height() <= 0) {
        image->setSprite(nullptr);
        return;
    }
    const float w = static_cast<float>(picture->width()), h = static_cast<float>(picture->height());
    image->setSprite(engine::Sprite::Create(picture, engine::Rect(0, 0, w, h), {0.5f, 0.5f}, 100));
}

// Also runs on a language change, which can come before Start has set songInfo.
void GameController::ShowTitleText() {
    if (songTitlePopupText && songInfo) songTitlePopupText->setText(songInfo->GetTranslatedName());
}

void GameController::InitializeNoteButtons(const UserProfile* profile) {
    PlaySongWithButtonsMode* buttons = buttonsMode.get();
    if (!buttons) return;
    // The button callbacks hold a Ref instead of this, so a press that comes after the conductor
    // is gone does nothing.
    auto self = engine::Ref<GameController>(this);
    buttons->Initialize(
        [self](int tone) {
            if (self) self->BeginSimulatedFluteIndex(tone);
        },
        [self](int tone) {
            if (self) self->EndSimulatedFluteIndex(tone);
        },
        [] { return !UserProfile::RunsOnAndroid; });
    // Without a profile the buttons are those of level 1.
    buttons->ChangeEnabledButtons(profile ? profile->SongLevelProgress : 1);
}

void GameController::LoadAudio() {
    // A folder song's files are decoded in a routine on this component; it stops with it.
    engine::Ref<GameController> self(this);
    SongAudioReader::Load(
        songInfo, this,
        [self](engine::AudioClipPtr melody, engine::AudioClipPtr backing, SongInfoPtr) {
            if (GameController* c = self.get()) c->OnAudioReady(std::move(melody), std::move(backing));
        },
        [self](const std::string& error, SongInfoPtr) {
            if (GameController* c = self.get()) c->OnAudioFailed(error);
        });
}

void GameController::OnAudioReady(engine::AudioClipPtr melody, engine::AudioClipPtr backing) {
    // One clip is enough to play; only the lack of both counts as a failure.
    if (!melody && !backing) {
        OnAudioFailed("it has no melody and no backing");
        return;
    }
    if (MelodyAudioSource) MelodyAudioSource->setClip(std::move(melody));
    if (BackingAudioSource) BackingAudioSource->setClip(std::move(backing));
    // From here on Play, ClockStep and Seek work, as they all test songAudio. If the player paused
    // during the load, the first Restart waits for Unfreeze.
    songAudio = std::make_unique<SongAudioPlayer>(MelodyAudioSource.get(), BackingAudioSource.get());
    if (!isGameFrozen) Restart();
    else pendingActionsForPlay = [this] { Restart(); };
}

void GameController::OnAudioFailed(const std::string& error) {
    // Without audio there is no clock to play to: the song stays unstarted, and says so.
    audioFailed = true;
    engine::Log::Error("The song " + (songInfo ? songInfo->path : std::string()) + " cannot be played: " + error);
    // The player learns it and goes back to choose another song.
    auto back = [] {
        // The lambda captures nothing, so the dialog can call it even after the conductor is
        // destroyed.
        SceneLoader::LoadScene(SceneId::MusicSelection, false, SceneLoaderConfiguration::FadeOutSceneDuration,
                               SceneLoaderConfiguration::FadeInSceneDuration);
    };
    if (!ErrorDialog::Create(Language::Get("song-audio-cannot-be-loaded"), back))
        engine::Log::Warning("No dialog could tell the player that the song cannot be played");
    OnAudioLoadFailed.Invoke(error);
}

void GameController::OnDestroy() {
    // Cleared only while it still points here, so a newer conductor that has taken the place is
    // kept.
    if (instance_.get() == this) instance_.Reset();
    if (MicrophoneManager* mic = listenedMicrophone.get()) {
        mic->OnUpdate.Remove(micUpdateId);
        mic->StopListening();
    }
    if (ScoreManager* s = scoreManager.get()) s->OnSongFail.Remove(songFailId);
    if (DudadNotePlayer* p = notePlayer.get()) {
        p->OnNoteHit.Remove(hitId);
        p->OnNoteFail.Remove(failId);
        p->OnTailRelease.Remove(releaseId);
    }
    if (std::shared_ptr<UserProfile> profile = listenedProfile.lock())
        profile->OnRecorderTypeChanged.Remove(recorderTypeId);
    Language::OnLanguageChanged().Remove(languageId);
    // Killed rather than completed: the closing callbacks of both sequences write to this object,
    // which must not happen after its destruction.
    trainingModePopupTween.Kill();
    songTitlePopupTween.Kill();
}

// ---- Starting and stopping ----

void GameController::Restart() {
    // Play and Seek refuse an ended song, so this must be cleared first.
    ended = false;
    if (scoreManager) scoreManager->EnablePlayingMode();
    SetObjectsShown(true);
    // Completing the popups runs their closing callbacks, which hide what is still on show from
    // the run before.
    trainingModePopupTween.Complete(true);
    songTitlePopupTween.Complete(true);
    PlaceSongAt(0);
    // Spawns the notes that are already due, so the field is filled while the microphone starts:
    // with a delay of 2 s, the notes of about the first 2 s are there.
    ClockStep();
    if (!options.buttonsMode && microphone) {
        MicrophoneManager* mic = microphone.get();
        // The song starts from the answer, not from here, so it does not run ahead of a microphone
        // that is still starting.
        mic->StartListening(
            options.SelectedMicrophone,
            [this, mic] {
                if (audioAnalyser_) audioAnalyser_->Initialize(mic->AudioSource(), engine::Audio::outputSampleRate());
                StartStep();
            },
            [this](MicrophoneManager::StartListeningError) {
                engine::Log::Warning("The microphone could not start: the song plays without listening");
                // The dialog outlives the scene: its answer finds the conductor only while it lives.
                auto start = [self = engine::Ref<GameController>(this)] {
                    if (GameController* c = self.get()) c->StartStep();
                };
                // With no dialog there is nobody to press its button, so the song starts directly.
                if (!ErrorDialog::Create(Language::Get("cant-play-without-microphone"), start)) start();
            },
            MicrophoneStartDelayFrames);
    } else {
        StartStep();
    }
}

// The microphone or the error dialog can answer while the game is frozen. The step then waits as
// the pending action and Unfreeze runs it.
void GameController::StartStep() {
    if (isGameFrozen) {
        pendingActionsForPlay = [this] { StartStep(); };
        return;
    }
    Play();
    ShowTitlePopUp();
}

void GameController::ShowTitlePopUp() {
    engine::Transform* t = songTitlePopUp.get();
    if (!t) return;
    // Ends a popup that is still running; otherwise its closing callback would hide the new one
    // halfway.
    songTitlePopupTween.Complete(true);
    t->setLocalScale(engine::Vector3::zero());
    t->gameObject()->SetActive(true);
    songTitlePopupTween = engine::DOTween::Sequence();
    // The popup waits 0.2 s, grows for 0.35 s, stands for 1.5 s and shrinks for 0.2 s, so it is
    // hidden again after 2.25 s.
    songTitlePopupTween.AppendInterval(0.2f)
        .Append(engine::DOScale(t, 1.0f, 0.35f).SetEase(engine::Ease::OutBack))
        .AppendInterval(1.5f)
        .Append(engine::DOScale(t, 0.0f, 0.2f).SetEase(engine::Ease::Linear))
        .AppendCallback([this, ref = engine::Ref<engine::Transform>(t)] {
            if (ref) ref->gameObject()->SetActive(false);
            songTitlePopupTween = engine::Sequence();
        });
}

void GameController::Play() {
    // An ended song starts again only through a restart.
    if (ended || !songAudio) return;
    isPlaying = true;
    songAudio->Play();
    // Steps at once instead of waiting for the next Update, so the notes due now appear in the
    // same frame.
    ClockStep();
}

void GameController::EndHeldButtonNote() {
    if (heldToneIndex == -1) return;
    // Cleared before Finish is called: should that report the button's release,
    // EndSimulatedFluteIndex finds no match and does nothing.
    heldToneIndex = -1;
    ClearPlayingPositions();
    if (PlaySongWithButtonsMode* buttons = buttonsMode.get()) buttons->Finish();
}

void GameController::Pause() {
    // Without this the flames and the played note would stay on through the pause.
    EndHeldButtonNote();
    isPlaying = false;
    if (songAudio) songAudio->Pause();
}

void GameController::Update() {
    if (!isPlaying) return;
    ClockStep();
    // isPlaying is tested again because ClockStep may have ended the song, and EndSong has then
    // destroyed the notes.
    if (isPlaying && notePlayer) notePlayer->Process();
}

// ---- The clock ----

void GameController::ClockStep() {
    if (!songAudio) return;
    float t = songTime + engine::Time::deltaTime();
    const float audioClock = songAudio->GetAudioTime();
    // The time runs on frame time and closes a tenth of the gap to the audio clock at each step:
    // 10.10 against an audio clock of 10.00 becomes 10.09. Notes therefore move smoothly even if
    // the audio clock advances in jumps, yet cannot drift away from it. An audio clock of 0 is
    // ignored, so it does not pull the time back.
    if (audioClock > 0) t = t - (t - audioClock) / 10.0f;
    const float audioLength = songAudio->GetAudioLength();
    if (t >= audioLength) {
        const bool training = scoreManager && scoreManager->IsTrainingModeEnabled();
        EndSong(training ? EndgameScreenType::Training : EndgameScreenType::Winner);
        // EndSong has destroyed the notes, so this step must not go on to move them or spawn more.
        return;
    }
    // Old notes move before new ones are made: a new note is placed exactly for time t, and moving
    // it in the same step would put it too far along.
    MoveNotes(noteSpeed * (t - songTime));
    OnNotesMovement.Invoke(noteObjects_);
    // A note appears delay seconds before its time: with a delay of 2 s, a note at 5 s is made at
    // t = 3. The queue is in time order, so the first note not yet due ends the loop.
    while (!eventQueue.empty() && eventQueue.front().time <= t + delay) {
        const SongNote note = eventQueue.front();
        eventQueue.pop_front();
        CreateDudadNote(note, t + delay);
    }
    OnTimeUpdate.Invoke(t, audioLength);
    // Set only now, because the distance moved above is measured from the old songTime.
    songTime = t;
    if (allowSkipToEnd && SkipToEndButton) {
        const bool show = t > songFinishTime;
        if (SkipToEndButton->activeSelf() != show) SkipToEndButton->SetActive(show);
    }
}

void GameController::PlaceSongAt(float s) {
    // A target past the end is refused before anything is touched, so the notes, the score and the
    // audio stay as they are.
    if (!songAudio || s > songAudio->GetAudioLength()) return;
    // Must come before the speed, the delay and the thresholds below, which are all worked out
    // from these options.
    options = PlayOptions::FromProfile(UserProfile::Active().get());
    CleanUp();
    s = std::max(s, 0.0f);
    eventQueue.clear();
    // From the very start every note is queued, a note at 0 s included; a seek queues the
    // notes after its target.
    for (const SongNote& n : song_.notes)
        if (n.time > s || (s <= 0 && n.time >= 0)) eventQueue.push_back(n);
    // Whole units per second: 125 % flies 12, not 12.5.
    noteSpeed = static_cast<float>(std::max(1, options.NoteSpeed / 10));
    const float hitLine = gamePositions ? gamePositions->PlayingSpotsPosition() : 0.0f;
    const float startX = gamePositions ? gamePositions->NoteStartPosition().x : 0.0f;
    delay = static_cast<float>(options.NoteDelay) / 1000.0f + (hitLine - startX) / noteSpeed;
    songAudio->SetSpeed(audioSpeedMixerGroup, static_cast<float>(options.MusicSpeed) / 100.0f);
    if (notePlayer) notePlayer->SetupThresholdsForNoteSpeed(static_cast<float>(options.NoteSpeed) / 100.0f, 1.0f);
    // The clock and the audio must start from the same second; otherwise ClockStep would spend
    // many frames sliding the notes into place.
    songTime = s;
    songAudio->SetAudioTime(s);
}

// Empties the field and resets the score, so a caller that needs the result must read it first, as
// EndSong does. The notes still queued are not touched; PlaceSongAt renews eventQueue itself.
void GameController::CleanUp() {
    if (songAudio) songAudio->Stop();
    heldToneIndex = -1;
    ClearPlayingPositions();
    for (auto& n : noteObjects_)
        if (n) engine::Object::Destroy(n->gameObject());
    for (auto& t : tailObjects)
        if (t) engine::Object::Destroy(t->gameObject());
    noteObjects_.clear();
    tailObjects.clear();
    if (notePlayer) notePlayer->Cleanup();
    if (scoreManager) scoreManager->Reset();
}

// Gives -1 for a note outside the flute's range, and callers must test for it before asking for a
// position. The lane depends on the recorder type, so a change of type makes earlier results
// stale.
int GameController::LaneOf(int fluteIndex) const {
    if (fluteIndex < 0 || fluteIndex >= Flute::NUniqueNotes) return -1;
    return options.recorderType == RecorderType::Baroque ? Flute::FluteIndexToLaneBaroque(fluteIndex)
                                                         : Flute::FluteIndexToLaneGerman(fluteIndex);
}

void GameController::CreateDudadNote(const SongNote& note, float time) {
    // How long ago the note should have appeared, as time already includes delay. It is about a
    // frame in normal play, but larger after a start or seek, when notes are already on their way:
    // at speed 12, an age of 0.5 s puts the note 6 units along.
    const float age = time - note.time;
    const int lane = LaneOf(note.fluteIndex);
    engine::Transform* container = GraphicsContainer.get();
    if (lane < 0 || !gamePositions || !container) {
        engine::Log::Error("A note outside the recorder's range cannot be shown: flute index " +
                           std::to_string(note.fluteIndex));
        return;
    }
    const float y = gamePositions->GetPlayingSpotPosition(lane).y;
    const float x = gamePositions->NoteStartPosition().x + noteSpeed * age;
    SongNoteObject* obj = SongNoteObject::Spawn(DudadNoteTemplate, container, note, x, y);
    if (!obj) return;
    engine::GameObject* go = obj->gameObject();
    noteObjects_.emplace_back(obj);
    if (notePlayer) notePlayer->AddNoteObject(obj);
    // Must come before the grow-in below sets the scale to zero, because the label is sized from
    // the monster's width.
    if (options.DudadNameDisplay != DudadNameDisplayType::None) AddNoteNameLabel(obj);

    SongNoteTailObject* tail = nullptr;
    // The tail is as long as the way the note flies while it lasts: 1.5 s at speed 12 gives 18
    // units. Notes up to the song's minimum duration get none.
    if (note.length > song_.minDurationWithTail) {
        tail = obj->AddTail(NoteTailTemplate, note.length * noteSpeed, dudadSpritesTails.get());
        if (tail) tailObjects.emplace_back(tail);
    }

    if (auto* anim = go->GetComponent<DudadSpriteAtlasAnimator>()) {
        try {
            anim->Setup(note.fluteIndex, dudadSpritesBody.get());
        } catch (const std::exception& e) {
            // A note without pictures still flies and counts: it borrows the octave below.
            engine::Log::Error(e.what());
            // Index 13 borrows the sprites of 1. Index 5 asks for -7, gets null and keeps the
            // sprites it has.
            const SpriteArray* fallback = dudadSpritesBody ? dudadSpritesBody->Get(note.fluteIndex - 12) : nullptr;
            if (fallback) anim->SetSprites(*fallback);
            // Without a set, Setup keeps the sprites just given and does not throw for the missing
            // ones again.
            anim->Setup(note.fluteIndex, nullptr);
        }
        anim->SetTime(age);
    }

    // Only a note that has just appeared grows in; one that is further along after a start or seek
    // is shown at full size at once.
    if (age < GrowInAge) {
        engine::Transform* t = obj->transform();
        // Read before the scale is zeroed, because it is the goal of the tween.
        const engine::Vector3 full = t->localScale();
        t->setLocalScale(engine::Vector3::zero());
        engine::DOScale(t, full, GrowDuration);
        if (tail) {
            engine::Transform* tt = tail->transform();
            const engine::Vector3 tailFull = tt->localScale();
            tt->setLocalScale(engine::Vector3::zero());
            engine::DOScale(tt, tailFull, GrowDuration);
        }
    }
}

void GameController::MoveNotes(float d) {
    // Objects destroyed since the last step leave empty refs. They must go first, as the loop
    // below uses each note without a check.
    noteObjects_.erase(std::remove_if(noteObjects_.begin(), noteObjects_.end(), [](const auto& r) { return !r; }),
                       noteObjects_.end());
    tailObjects.erase(std::remove_if(tailObjects.begin(), tailObjects.end(), [](const auto& r) { return !r; }),
                      tailObjects.end());
    for (auto& ref : noteObjects_) {
        SongNoteObject* n = ref.get();
        engine::Transform* t = n->transform();
        engine::Vector3 p = t->localPosition();
        p.x += d;
        t->setLocalPosition(p);
        // The tail is moved by the same distance as its note, since moving the note does not carry
        // it along.
        SongNoteTailObject* tail = n->tail.get();
        if (tail) {
            engine::Transform* tt = tail->transform();
            engine::Vector3 tp = tt->localPosition();
            tp.x += d;
            tt->setLocalPosition(tp);
        }
        // The flag lets the shrinking start once; without it every later step would add another
        // tween. A note at 10 s lasting 1 s leaves when songTime is more than LingerAfterNote past
        // 11 s.
        if (!n->leaving && songTime > n->note.time + n->note.length + LingerAfterNote) {
            n->leaving = true;
            engine::GameObject* go = n->gameObject();
            // The callback holds a Ref, because CleanUp may destroy the object before the tween
            // ends.
            engine::DOScale(t, 0.0f, GrowDuration).OnComplete([ref = engine::Ref<engine::GameObject>(go)] {
                if (ref) engine::Object::Destroy(ref.get());
            });
            if (tail) {
                engine::GameObject* tgo = tail->gameObject();
                engine::DOScale(tail->transform(), 0.0f, GrowDuration)
                    .OnComplete([ref = engine::Ref<engine::GameObject>(tgo)] {
                        if (ref) engine::Object::Destroy(ref.get());
                    });
            }
        }
    }
}

// ---- Seeking and training ----

void GameController::Seek(float target) {
    if (ended) return;
    // A song that was jumped in no longer counts as a win: training mode lasts until Restart, and
    // reaching the end then gives Training, for which EndSong stores nothing.
    EnableTrainingMode();
    PlaceSongAt(target);
    Play();
}

void GameController::EnableTrainingMode() {
    // Returning here when the mode is already on means that only the first seek of a run shows the
    // popup.
    if (!scoreManager || scoreManager->IsTrainingModeEnabled()) return;
    scoreManager->EnableTrainingMode();
    engine::Transform* t = trainingModePopUp.get();
    trainingModePopupTween.Complete(true);
    if (!t) return;
    t->setLocalScale(engine::Vector3::zero());
    t->gameObject()->SetActive(true);
    trainingModePopupTween = engine::DOTween::Sequence();
    trainingModePopupTween.Append(engine::DOScale(t, 1.0f, 0.35f).SetEase(engine::Ease::OutBack))
        .AppendInterval(2.0f)
        .Append(engine::DOScale(t, 0.0f, 0.2f).SetEase(engine::Ease::Linear))
        .AppendCallback([this, ref = engine::Ref<engine::Transform>(t)] {
            if (ref) ref->gameObject()->SetActive(false);
            trainingModePopupTween = engine::Sequence();
        });
}

// ---- The end ----

void GameController::EndSong(EndgameScreenType type) {
    // Once: a failure raised at the end of the frame of a win does not replace it.
    if (ended || !songInfo) return;
    ended = true;
    // Must come before CleanUp, which sets heldToneIndex to -1: the call inside Pause would then
    // return early and never tell the buttons to finish.
    EndHeldButtonNote();
    SongScore result;
    if (ScoreManager* s = scoreManager.get()) {
        // Read now, because CleanUp below resets the score manager.
        result.Score = s->GetScore();
        result.MaxScore = s->GetMaxScore();
        result.NotesHit = static_cast<int>(s->notesHit());
    }
    result.MaxNotesHit = static_cast<int>(song_.notes.size());
    bool stored = true;
    // A win updates the stored progress and a loss is recorded as a failure; training touches
    // neither.
    if (type == EndgameScreenType::Winner) stored = Progress::UpdateWith(*songInfo, result);
    else if (type == EndgameScreenType::Loser) Progress::FailedSong(*songInfo);
    CleanUp();
    // Clears isPlaying, so Update stops stepping the clock of the ended song.
    Pause();
    SetObjectsShown(false);

    // A song without a possible score gives 0 instead of a division by zero.
    const float ratio = result.MaxScore > 0 ? result.Score / result.MaxScore : 0.0f;
    char line[256];
    std::snprintf(line, sizeof line, "Song ended: %s, score %.0f of %.0f (%.2f), notes hit %d of %d", ToString(type),
                  static_cast<double>(ScoreManager::RoundScore(result.Score)),
                  static_cast<double>(ScoreManager::RoundScore(result.MaxScore)), static_cast<double>(ratio),
                  result.NotesHit, result.MaxNotesHit);
    engine::Log::Info(std::string(line) + " (" + songInfo->path + ")");
    OnSongEnd.Invoke(type, result);
    // A win that could not be written (a full or read-only disk) must not pass for a stored one.
    if (!stored) InformationDialog::Create(Language::Get("result-could-not-be-saved"));
}

void GameController::SetObjectsShown(bool shown) {
    for (auto& o : ObjectsToDisable)
        if (o) o->SetActive(shown);
    if (options.buttonsMode)
        for (auto& o : ObjectsToDisableInButtonsMode)
            if (o) o->SetActive(shown);
}

// ---- Played notes and the play field's answers ----

void GameController::OnPlayedNote(int noteIndex) {
    // A tone that goes on is handled only once, when it begins; the same index again changes
    // nothing.
    if (engine::Audio::pause() || noteIndex == lastNoteIndex) return;
    lastNoteIndex = noteIndex;
    // Shifts the heard note down by the chosen octave: with a PlayingOctave of 5, note 62 becomes
    // index 2. What falls outside the flute's range is treated like silence.
    const int fluteIndex = noteIndex - 12 * options.PlayingOctave;
    if (fluteIndex < 0 || fluteIndex >= Flute::NUniqueNotes) ClearPlayingPositions();
    else SetPlayingPositionsForFluteIndex(fluteIndex);
}

void GameController::SetPlayingPositionsForFluteIndex(int fluteIndex) {
    if (towerFlames) towerFlames->PositionFlames(Flute::GetFingerPositions(options.recorderType, fluteIndex));
    if (notePlayer) notePlayer->PlayNote(fluteIndex);
    if (dragonAnimator) dragonAnimator->Play("Fire Continuous");
    // Remembers that the fire is on, so ClearPlayingPositions, which also runs when nothing
    // sounds, plays the stop animation only after a fire.
    usingFireAnimation = true;
}

void GameController::ClearPlayingPositions() {
    if (towerFlames) towerFlames->ClearFlamePositions();
    if (notePlayer) notePlayer->DisableNote();
    if (usingFireAnimation) {
        if (dragonAnimator) dragonAnimator->Play("Stop Fire");
        usingFireAnimation = false;
    }
}

void GameController::BeginSimulatedFluteIndex(int tone) {
    // The latest press wins: a second button takes over the held tone, and the release of the
    // first is then ignored.
    heldToneIndex = tone;
    SetPlayingPositionsForFluteIndex(Scales::DiatonicNoteOf(tone));
}

void GameController::EndSimulatedFluteIndex(int tone) {
    // Another button's release leaves the held note on.
    if (tone != heldToneIndex) return;
    heldToneIndex = -1;
    ClearPlayingPositions();
}

// Acts only in buttons mode on Android with the melody switched on. There a miss or a released
// tail silences the melody until the next hit brings it back.
void GameController::SetMelodyMute(bool mute) {
    if (!options.buttonsMode || !UserProfile::RunsOnAndroid || !options.UseMelody) return;
    if (MelodyAudioSource) MelodyAudioSource->setMute(mute);
}

std::string GameController::NoteNameText(const SongNote& note, DudadNameDisplayType display) {
    auto name = [&](int index, int alter) {
        // A lowered note takes its name and colour from the index above: index 1 with alter -1
        // looks up 2, with any other alter it looks up 1.
        const int shown = alter == -1 ? index + 1 : index;
        return "<color=#" + Hex(Flute::FluteIndexToColor(shown)) + ">" +
               Flute::FluteIndexToLocalizedName(display, shown, alter) + "</color>";
    };
    const int i = note.fluteIndex;
    if (!Flute::IsAccidental(i)) return name(i, 0);
    // INT_MIN marks an accidental with no spelling given, so both names are shown, each in its own
    // colour.
    if (note.alter == INT_MIN) return name(i, 1) + "/" + name(i, -1);
    return name(i, note.alter);
}

void GameController::AddNoteNameLabel(SongNoteObject* note) {
    engine::GameObject* label = engine::Templates::Instantiate(NoteNameTemplate, note->transform());
    if (!label) return;
    engine::Transform* t = label->transform();
    // The label keeps its size whatever the monster's width.
    const float width = note->transform()->localScale().x;
    // The label is a child and inherits the monster's scale: at a width of 2 a label scale of 1
    // becomes 0.5, which the parent doubles back to 1. A width of 0 is left out, as it cannot be
    // divided by.
    if (width > 0) t->setLocalScale(t->localScale() / width);
    if (auto* text = label->GetComponent<engine::TextRenderer>())
        text->setText(NoteNameText(note->note, options.DudadNameDisplay));
}

void GameController::OnFireButtonClick() {
    // The forced notes must come before FinishSong, which reads the score for the result.
    if (scoreManager)
        for (int i = 0; i < 120; ++i) scoreManager->ForceScoreNote();
    FinishSong();
}

void GameController::OnNoteHit(SongNoteObject* note) {
    if (!note) return;
    engine::Transform* t = note->transform();
    // The monster is hidden, not destroyed: it stays in noteObjects_ and moves on until MoveNotes
    // lets it leave, and its tail remains visible.
    t->setLocalScale(engine::Vector3::zero());
    engine::Transform* container = GraphicsContainer.get();
    if (container && engine::Templates::Has(NoteHitTemplate))
        if (auto* fx = engine::Templates::Instantiate(NoteHitTemplate, container))
            fx->transform()->setLocalPosition(t->localPosition());
    for (auto& shake : screenShakeAnimations)
        if (engine::Animation* a = shake.get()) {
            // Stopped and rewound first, so a hit during a running shake starts it again from the
            // beginning.
            a->Stop();
            a->Rewind();
            a->Play();
        }
    if (engine::Transform* badge = ScoreAnimation.get()) {
        badge->setLocalScale(engine::Vector3::zero());
        engine::DOScale(badge, 1.0f, 0.2f).SetEase(engine::Ease::OutBack);
    }
    if (container && engine::Templates::Has(FlameBurstTemplate))
        if (auto* burst = engine::Templates::Instantiate(FlameBurstTemplate, container))
            if (engine::Transform* spot = FlamePosition.get()) burst->transform()->setPosition(spot->position());
    SetMelodyMute(false);
}

// A failed note stays on the field and flies on, with the dark sprites of its kind and a grey
// tail.
void GameController::OnNoteFail(SongNoteObject* note) {
    if (!note) return;
    if (auto* anim = note->GetComponent<DudadSpriteAtlasAnimator>(); anim && dudadSpritesBody)
        anim->SetupFail(note->note.fluteIndex, *dudadSpritesBody);
    TintGrey(note->tail.get());
    SetMelodyMute(true);
}

// Only the tail turns grey here; the body keeps its look, unlike in OnNoteFail.
void GameController::OnTailRelease(SongNoteTailObject* tail) {
    TintGrey(tail);
    SetMelodyMute(true);
}

}  // namespace tovrik
