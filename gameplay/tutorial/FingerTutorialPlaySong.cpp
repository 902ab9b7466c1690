/*
 * Runs a repeating exercise for one note: it sends notes along the board, judges what is played,
 * coaches with a text and fills an indicator until the note counts as learned. Prepare sets the
 * flute index and must come before Begin, which starts input and the clock that Update advances.
 * Microphone input comes through the analyser and buttons through simulated tones; both meet in
 * SetPlayingPositions, which hands the note to the note player. The player's events then drive the
 * held monster, the coaching text and the fill. A full indicator for a note still to learn leads
 * to LearnNote, a dialog and the next scene.
 */
#include "gameplay/tutorial/FingerTutorialPlaySong.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneLoader.h"
#include "gameplay/play/PlaySongWithButtonsMode.h"
#include "gameplay/play/TailParticleSystemController.h"
#include "gameplay/play/TowerFlames.h"
#include "gameplay/tutorial/TutorialDialogs.h"
#include "music/notes/Scales.h"
#include "music/profiles/GameInputType.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"

namespace tovrik {

namespace {
using engine::Color;
using engine::Vector3;

constexpr Color kYellow{1, 0.92156863f, 0.015686275f, 1};
constexpr float kFadeOut = SceneLoaderConfiguration::FadeOutSceneDuration;
constexpr float kFadeIn = SceneLoaderConfiguration::FadeInSceneDuration;

// Accepts null, so callers can pass a note's tail without testing for one; a component with no
// sprite renderer is left alone.
void SetRendererColor(engine::Component* c, Color color) {
    if (!c) return;
    if (auto* r = c->GetComponent<engine::SpriteRenderer>()) r->color = color;
}
}  // namespace

// The tower scene is optional: if the scene manager does not have it, the game scene loads
// directly, so finishing the last note still leads somewhere.
void TutorialFlow::LoadTowerOrGame() {
    const std::string tower = SceneIdExtensions::ToSceneName(SceneId::GameTowerAnimation);
    if (engine::SceneManager::Has(tower)) {
        SceneLoader::LoadScene(SceneId::GameTowerAnimation, false, kFadeOut, kFadeIn);
        return;
    }
    engine::Log::Warning("The tower cut scene is not there: loading the game directly");
    SceneLoader::LoadScene(SceneId::Game, false, kFadeOut, kFadeIn);
}

// ---- PlayingIndicatorFiller ----

void PlayingIndicatorFiller::Setup() {
    canvasGroup.Reset(GetComponent<engine::CanvasGroup>());
    ResetFill();
    // The glow starts transparent because IncreaseFill raises it step by step while a tail is
    // being played.
    if (glow) glow->setColor(glow->color().WithAlpha(0));
    if (canvasGroup) engine::DOFade(canvasGroup.get(), 1.0f, 0.5f);
}

// Returns true only on the call that brings the fill to Full. Later calls stop at the first test
// and return false, so a caller can use the result as a one-time signal until ResetFill runs.
bool PlayingIndicatorFiller::IncreaseFill(float amount) {
    if (!filler || filler->fillAmount() >= Full) return false;
    filler->setFillAmount(std::min(1.0f, filler->fillAmount() + amount));
    if (glow) {
        // Opacity grows by 2 per second: a 0.1 s frame adds 0.2, so a dark glow is at full
        // strength after half a second of continuous filling.
        const float a = engine::Mathf::Clamp01(glow->color().a + 2 * engine::Time::deltaTime());
        glow->setColor(glow->color().WithAlpha(a));
    }
    return filler->fillAmount() >= Full;
}

void PlayingIndicatorFiller::ResetFill() {
    if (filler) filler->setFillAmount(0);
}

void PlayingIndicatorFiller::StopGlow() {
    if (glow) engine::DOFade(glow.get(), 0.0f, 0.25f);
}

void PlayingIndicatorFiller::FadeOut() {
    if (glow) {
        // StopGlow may have a fade under way on the same glow; it is killed so that two tweens do
        // not drive one alpha.
        engine::DOKill(glow.get());
        engine::DOFade(glow.get(), 0.0f, 0.25f);
    }
    if (canvasGroup) engine::DOFade(canvasGroup.get(), 0.0f, 0.5f);
}

// The fades target the glow and the canvas group, so they are ended here rather than left to run
// on after this component.
void PlayingIndicatorFiller::OnDestroy() {
    if (glow) engine::DOKill(glow.get());
    if (canvasGroup) engine::DOKill(canvasGroup.get());
}

// ---- Creation ----

void FingerTutorialPlaySong::Awake() {
    if (DudadNotePlayer* p = notePlayer.get()) {
        // The player is remembered separately from notePlayer, so OnDestroy removes the handlers
        // from the object they were added to even if notePlayer has changed since.
        subscribedPlayer.Reset(p);
        hitId = p->OnNoteHit.Add([this](SongNoteObject* n) { OnNoteHit(n); });
        failId = p->OnNoteFail.Add([this](SongNoteObject* n) { OnNoteFail(n); });
        releaseId = p->OnTailRelease.Add([this](SongNoteTailObject* t) { OnTailRelease(t); });
        completeId = p->OnTailComplete.Add([this](SongNoteTailObject* t) { OnTailComplete(t); });
        updateId = p->OnTailUpdate.Add([this](SongNoteTailObject* t, float r) { OnTailUpdate(t, r); });
    }
    audioAnalyser_ = std::make_unique<AudioAnalyser>();
    audioAnalyser_->OnPlayedNote.Add([this](int n) { OnPlayedNote(n); });
    if (MicrophoneManager* mic = microphone.get()) {
        subscribedMicrophone.Reset(mic);
        // The microphone's update event, not Update below, drives the analyser, so pitch detection
        // does not depend on isPlaying.
        micUpdateId = mic->OnUpdate.Add([this] {
            if (audioAnalyser_) audioAnalyser_->Update();
        });
    }
    dudadTextureLoader = std::make_unique<DudadPapersTextureLoader>("Textures/Vampies (Paper)/Dudad ");
    // One set of tail sprites is made here and shared by the tails that MakeNote adds.
    if (auto* go = engine::Templates::Instantiate(DudadSpritesTails::TemplatePath, transform())) {
        tailDictionary.Reset(go->GetComponent<DudadSpritesTails>());
        if (tailDictionary) tailDictionary->Init();
    }
}

void FingerTutorialPlaySong::OnDestroy() {
    // The handlers go before End, because End calls the player's Cleanup and nothing raised from
    // there should come back into an object being destroyed.
    if (DudadNotePlayer* p = subscribedPlayer.get()) {
        p->OnNoteHit.Remove(hitId);
        p->OnNoteFail.Remove(failId);
        p->OnTailRelease.Remove(releaseId);
        p->OnTailComplete.Remove(completeId);
        p->OnTailUpdate.Remove(updateId);
    }
    End();
    if (MicrophoneManager* mic = subscribedMicrophone.get()) mic->OnUpdate.Remove(micUpdateId);
    KillHelperTween();
}

bool FingerTutorialPlaySong::ButtonsMode() const {
    auto profile = UserProfile::Active();
    return profile && profile->GetGameInputType() == GameInputType::Buttons;
}

// The choice is made anew at each call from the active profile; without a profile it is the
// recorder's indicator.
PlayingIndicatorFiller* FingerTutorialPlaySong::Filler() const {
    return ButtonsMode() ? fillerForButtons.get() : fillerForRecorder.get();
}

// False when there is no list of notes to learn. The exercise then still runs, but Begin does not
// set up the indicator and a full one does not lead to LearnNote.
bool FingerTutorialPlaySong::IsNoteBeingLearned() const {
    return Overlord::NotesToLearn &&
           std::find(Overlord::NotesToLearn->begin(), Overlord::NotesToLearn->end(), fluteIndex) !=
               Overlord::NotesToLearn->end();
}

// ---- Prepare, Begin, Reset, End ----

void FingerTutorialPlaySong::Prepare(int index) {
    // Set before the input test because MakeNote, IsNoteBeingLearned and LearnNote need the index
    // in both input modes.
    fluteIndex = index;
    if (!ButtonsMode()) return;
    enabledNoteButtons = index == 11 ? 1 : index == 9 ? 2 : 0;
    if (PlaySongWithButtonsMode* buttons = buttonsMode.get()) {
        // The callbacks hold a Ref and test it before use, so a button event that arrives after
        // this component is gone does nothing.
        auto self = engine::Ref<FingerTutorialPlaySong>(this);
        buttons->Initialize(
            [self](int step) {
                if (self) self->OnSimulatedNoteBegin(step);
            },
            [self](int step) {
                if (self) self->OnSimulatedNoteEnd(step);
            },
            [] { return true; });
        buttons->ChangeEnabledButtons(enabledNoteButtons);
    }
}

void FingerTutorialPlaySong::Begin() {
    if (IsNoteBeingLearned())
        if (PlayingIndicatorFiller* f = Filler()) f->Setup();
    const bool buttons = ButtonsMode();
    if (notePlayer) {
        notePlayer->DisableTailReHitWindow = buttons;
        notePlayer->Cleanup();
    }
    if (!buttons && microphone) {
        microphone->StopListening();
        // Stopping the earlier routine keeps a second Begin from leaving two microphone starts
        // pending.
        microphoneRoutine.Stop();
        microphoneRoutine = StartCoroutine(DelayedMicrophoneStart());
    }
    auto profile = UserProfile::Active();
    const float hitLine = gamePositions ? gamePositions->PlayingSpotsPosition() : 0.0f;
    const float start = gamePositions ? gamePositions->NoteStartPosition().x : 0.0f;
    const float noteDelay = profile ? static_cast<float>(profile->NoteDelay) / 1000.0f : 0.0f;
    // Seconds a note needs from its start to the hit line, plus the profile's delay in
    // milliseconds. With a start at -20, a hit line at 10, a speed of 10 and a delay of 100, this
    // is 30 / 10 + 0.1 = 3.1.
    const float lead = (hitLine - start) / NoteSpeed + noteDelay;
    // The clock starts part of the way through a period so that the first note comes sooner. If
    // this already exceeds NoteLength + NoteInterval, the first Update makes a note, placed
    // further along by the surplus.
    time = lead + 2;
    if (notePlayer) notePlayer->SetupThresholdsForNoteSpeed(1, distancesMultiplier);
    isPlaying = true;
}

engine::Routine FingerTutorialPlaySong::DelayedMicrophoneStart() {
    // Begin has just stopped the microphone; waiting a frame puts the new start in a later frame
    // than that stop.
    co_await engine::NextFrame{};
    MicrophoneManager* mic = microphone.get();
    if (!mic) co_return;
    auto profile = UserProfile::Active();
    std::optional<std::string> device = profile ? profile->SelectedMicrophone : std::nullopt;
    mic->StartListening(
        device,
        [this] {
            // This may run after StartListening has returned, so both objects are tested again
            // here.
            if (microphone && audioAnalyser_)
                audioAnalyser_->Initialize(microphone->AudioSource(), engine::Audio::outputSampleRate());
        },
        [](MicrophoneManager::StartListeningError) {
            TutorialDialogs::Error(Language::Get("cant-play-without-microphone"));
        },
        MicrophoneStartDelayFrames);
}

// Empties the board and makes the player forget its notes too. Hit effects are not touched here;
// Reset removes those.
void FingerTutorialPlaySong::CleanUpBoard() {
    if (TailParticleSystemController* particles = tailParticles.get()) particles->ResetEmissions();
    for (auto& n : noteObjects_)
        if (n) engine::Object::Destroy(n->gameObject());
    for (auto& t : tailObjects)
        if (t) engine::Object::Destroy(t->gameObject());
    noteObjects_.clear();
    tailObjects.clear();
    RemoveHeldDudad();
    if (notePlayer) notePlayer->Cleanup();
}

// Stops input and play but leaves learnedRoutine running, because LearnedNoteRoutine itself calls
// this and must go on to its dialog.
void FingerTutorialPlaySong::End() {
    CleanUpBoard();
    microphoneRoutine.Stop();
    if (microphone) microphone->StopListening();
    // A simulated tone still held is ended as if released, which sets heldToneIndex back to -1 and
    // clears the flames.
    if (heldToneIndex >= 0) OnSimulatedNoteEnd(heldToneIndex);
    if (ButtonsMode())
        if (PlaySongWithButtonsMode* buttons = buttonsMode.get()) buttons->FinishSoftly();
    isPlaying = false;
    if (PlayingIndicatorFiller* f = Filler()) f->FadeOut();
}

void FingerTutorialPlaySong::Reset() {
    if (PlayingIndicatorFiller* f = Filler()) f->ResetFill();
    // The note and tail lists keep their entries here; MoveNotes drops the destroyed ones before
    // it uses the lists again.
    for (auto& n : noteObjects_)
        if (n) engine::Object::Destroy(n->gameObject());
    for (auto& t : tailObjects)
        if (t) engine::Object::Destroy(t->gameObject());
    for (auto& h : hitsObjects)
        if (h) engine::Object::Destroy(h.get());
    hitsObjects.clear();
    RemoveHeldDudad();
    currentPlayHelperNote.Reset();
    followingNote = false;
    playHelperState_ = PlayHelperState::None;
    KillHelperTween();
    if (engine::TextUGUI* text = playHelperText.get()) {
        // The closing tweens leave the text shrunk to nothing and perhaps red, so colour and scale
        // are restored along with the empty text.
        text->setText("");
        text->setColor(Color::white());
        text->transform()->setLocalScale(Vector3::one());
    }
}

// ---- Every frame ----

void FingerTutorialPlaySong::Update() {
    if (!isPlaying) return;
    const float dt = engine::Time::deltaTime();
    time += dt;
    // Existing notes move before a new one is made. MakeNote already places its note by the time
    // left over, so moving it in the same frame would count that time twice.
    MoveNotes(dt);
    // The list can still hold notes that MoveNotes has just destroyed at the end of the board;
    // they leave it on the next pass, so listeners must allow for them.
    OnNotesMovement.Invoke(noteObjects_);
    if (time > NoteLength + NoteInterval) {
        // Subtracting the period instead of zeroing the clock keeps the remainder. With a period
        // of 8 s and a clock of 8.03, 0.03 stays, and the note starts 0.03 * NoteSpeed past the
        // start, so spacing stays even at uneven frame rates.
        time -= NoteLength + NoteInterval;
        MakeNote();
    }
    if (notePlayer) notePlayer->Process();
}

void FingerTutorialPlaySong::MakeNote() {
    engine::Transform* container = GraphicsContainer.get();
    if (!container || !gamePositions) {
        engine::Log::Error("The exercise board has no note container or positions");
        return;
    }
    auto profile = UserProfile::Active();
    const bool baroque = profile && profile->GetRecorderType() == RecorderType::Baroque;
    // The lane depends on the fingering system, read for each note, so a changed profile takes
    // effect with the next one. A negative lane means the index cannot be shown, and no note is
    // made.
    const int lane = baroque ? Flute::FluteIndexToLaneBaroque(fluteIndex) : Flute::FluteIndexToLaneGerman(fluteIndex);
    if (lane < 0) {
        engine::Log::Error("The exercise cannot show the flute index " + std::to_string(fluteIndex));
        return;
    }
    SongNote note{};
    note.time = 0;
    note.length = NoteLength;
    note.fluteIndex = fluteIndex;
    SongNoteObject* obj = SongNoteObject::Spawn(DudadNoteTemplate, container, note,
                                                gamePositions->NoteStartPosition().x + NoteSpeed * time,
                                                gamePositions->GetPlayingSpotPosition(lane).y);
    if (!obj) return;
    if (auto* r = obj->GetComponent<engine::SpriteRenderer>()) r->setSprite(dudadTextureLoader->Get(fluteIndex));
    noteObjects_.emplace_back(obj);
    if (notePlayer) notePlayer->AddNoteObject(obj);
    // Length in board units is duration times speed, so the tail takes exactly NoteLength seconds
    // to pass the hit line: 2 s at 10 units per second gives 20 units.
    if (SongNoteTailObject* tail = obj->AddTail(NoteTailTemplate, NoteLength * NoteSpeed, tailDictionary.get()))
        tailObjects.emplace_back(tail);
}

// The tail is a separate object reached through the note, so it is destroyed first.
void FingerTutorialPlaySong::DestroyNote(SongNoteObject* note) {
    if (SongNoteTailObject* tail = note->tail.get()) engine::Object::Destroy(tail->gameObject());
    engine::Object::Destroy(note->gameObject());
}

void FingerTutorialPlaySong::MoveNotes(float dt) {
    auto destroyed = [](const auto& r) { return !r || r->IsDestroying(); };
    // This sweep must come before the loop below, which uses the references without testing them.
    noteObjects_.erase(std::remove_if(noteObjects_.begin(), noteObjects_.end(), destroyed), noteObjects_.end());
    tailObjects.erase(std::remove_if(tailObjects.begin(), tailObjects.end(), destroyed), tailObjects.end());
    const float step = NoteSpeed * dt;
    for (auto& ref : noteObjects_) {
        SongNoteObject* note = ref.get();
        engine::Transform* t = note->transform();
        Vector3 p = t->localPosition();
        t->setLocalPosition({p.x + step, p.y, p.z});
        // The tail keeps its own position, so it gets the same step as its note to stay joined to
        // it.
        if (SongNoteTailObject* tail = note->tail.get()) {
            Vector3 tp = tail->transform()->localPosition();
            tail->transform()->setLocalPosition({tp.x + step, tp.y, tp.z});
        }
        if (p.x + step > NoteEndX) {
            // The note is destroyed but not erased, since erasing would upset the loop over the
            // same list; the sweep on the next pass removes it.
            DestroyNote(note);
        } else if (!followingNote && !note->isDone) {
            // New notes are appended, so this picks the oldest one not yet done. It stays the
            // coached note until it is let go below.
            currentPlayHelperNote.Reset(note);
            followingNote = true;
            playHelperState_ = PlayHelperState::None;
        }
    }
    SongNoteObject* followed = currentPlayHelperNote.get();
    if (!followed || followed->IsDestroying()) return;
    const float x = followed->X();
    // The coaching goes by the followed note's position. At x = 3 the text says wait and at x = 9
    // it says play; a hit changes the state to Hold, which blocks both. Past 20 the note is let go
    // only if a miss, release or completion has set Stop, so a note still held keeps the coach.
    if (x > 20) {
        if (playHelperState_ == PlayHelperState::Stop) {
            currentPlayHelperNote.Reset();
            followingNote = false;
            playHelperState_ = PlayHelperState::None;
        }
    } else if (x > 8) {
        // None is accepted as well as Wait, so a note first followed beyond 8 goes straight to the
        // play prompt.
        if (playHelperState_ == PlayHelperState::None || playHelperState_ == PlayHelperState::Wait) HelperPlay();
    } else if (x > 0) {
        if (playHelperState_ == PlayHelperState::None) HelperWait();
    }
}

// ---- Coaching text ----

void FingerTutorialPlaySong::KillHelperTween() {
    // Each coaching step calls this first, so that a single tween drives the text's scale and
    // alpha.
    playHelperTween.Kill();
    playHelperTween = {};
}

void FingerTutorialPlaySong::HelperWait() {
    KillHelperTween();
    // The state changes before the test for a text, here and in the other steps, so the coaching
    // sequence advances even on a board without one.
    playHelperState_ = PlayHelperState::Wait;
    engine::TextUGUI* text = playHelperText.get();
    if (!text) return;
    text->setText(Language::Get("tutorial-play-help-wait"));
    text->setColor(Color::white().WithAlpha(0));
    text->transform()->setLocalScale({1.5f, 1.5f, 1.5f});
    engine::Sequence s = engine::DOTween::Sequence();
    s.Join(engine::DOScale(text->transform(), 1.0f, 1.5f)).Join(engine::DOFade(text, 1.0f, 1.5f));
    playHelperTween = s;
}

void FingerTutorialPlaySong::HelperPlay() {
    KillHelperTween();
    playHelperState_ = PlayHelperState::Play;
    engine::TextUGUI* text = playHelperText.get();
    if (!text) return;
    text->setText(Language::Get("tutorial-play-help-play"));
    // The wait step may have been cut off in mid-fade, so a fully opaque colour is set outright.
    text->setColor(kYellow);
    playHelperTween = engine::DOScale(text->transform(), 1.5f, 0.2f).SetEase(engine::Ease::OutBack);
}

void FingerTutorialPlaySong::HelperHold() {
    KillHelperTween();
    playHelperState_ = PlayHelperState::Hold;
    engine::TextUGUI* text = playHelperText.get();
    if (!text) return;
    text->setText(Language::Get("tutorial-play-help-hold"));
    text->setColor(kYellow);
    playHelperTween = engine::DOScale(text->transform(), 1.5f, 0.2f);
}

void FingerTutorialPlaySong::HelperStopAfterMiss() {
    KillHelperTween();
    playHelperState_ = PlayHelperState::Stop;
    if (engine::TextUGUI* text = playHelperText.get()) playHelperTween = engine::DOScale(text->transform(), 0.0f, 0.2f);
}

// Keeps the hold text but turns it red, and the delay leaves it readable for half a second before
// it shrinks.
void FingerTutorialPlaySong::HelperStopAfterRelease() {
    KillHelperTween();
    playHelperState_ = PlayHelperState::Stop;
    engine::TextUGUI* text = playHelperText.get();
    if (!text) return;
    text->setColor(Color(1, 0, 0, 1));
    playHelperTween = engine::DOScale(text->transform(), 0.0f, 0.2f).SetEase(engine::Ease::Linear).SetDelay(0.5f);
}

void FingerTutorialPlaySong::HelperGreat() {
    KillHelperTween();
    playHelperState_ = PlayHelperState::Stop;
    engine::TextUGUI* text = playHelperText.get();
    if (!text) return;
    text->setText(Language::Get("tutorial-play-help-great"));
    text->setColor(Color::white());
    playHelperTween = engine::DOScale(text->transform(), 0.0f, 0.2f).SetEase(engine::Ease::Linear).SetDelay(0.5f);
}

// ---- Note-player events ----

void FingerTutorialPlaySong::ShowHeldDudad(const SongNoteObject* note) {
    RemoveHeldDudad();
    engine::Transform* container = GraphicsContainer.get();
    auto* body = note->GetComponent<engine::SpriteRenderer>();
    if (!container || !body) return;
    engine::GameObject* go = engine::GameObject::Create("Held Dudad", container);
    auto* r = go->AddComponent<engine::SpriteRenderer>(body->sprite());
    // Over its own tail and the notes still to come.
    r->sortingOrder = body->sortingOrder + 1;
    const Vector3 at = note->transform()->localPosition();
    // The copy stays on the hit line while the real note travels on; without board positions it
    // stays where the note was hit.
    const float x = gamePositions ? gamePositions->PlayingSpotsPosition() : at.x;
    go->transform()->setLocalPosition({x, at.y, at.z});
    const Vector3 size = note->transform()->localScale();
    go->transform()->setLocalScale(size);
    // It sings while held: a gentle swell and back.
    engine::DOScale(go->transform(), size * 1.08f, 0.3f).SetLoops(-1, engine::LoopType::Yoyo).SetEase(engine::Ease::InOutQuad);
    heldDudad_.Reset(go);
}

void FingerTutorialPlaySong::LetGoHeldDudad() {
    engine::GameObject* go = heldDudad_.get();
    if (!go) return;
    // The reference is dropped before shrinking, so a new hit in the meantime does not remove the
    // monster that is still leaving.
    heldDudad_.Reset();
    // The swell loops without end and would work against the shrinking on the same scale.
    engine::DOKill(go->transform());
    engine::DOScale(go->transform(), 0.0f, 0.2f).OnComplete([go] { engine::Object::Destroy(go); });
    // Listed with the hit effects so that Reset can remove it even halfway through its shrinking.
    hitsObjects.emplace_back(go);
}

void FingerTutorialPlaySong::RemoveHeldDudad() {
    if (engine::GameObject* go = heldDudad_.get()) engine::Object::Destroy(go);
    heldDudad_.Reset();
}

void FingerTutorialPlaySong::OnNoteHit(SongNoteObject* note) {
    if (!note) return;
    // Must come before the note is scaled to zero, because the copy takes its size from the note.
    ShowHeldDudad(note);
    // Hidden but not destroyed: the note still leads its tail across the board, and MoveNotes
    // reads its position for the coaching.
    note->transform()->setLocalScale(Vector3::zero());
    if (engine::Transform* container = GraphicsContainer.get()) {
        if (engine::GameObject* hit = engine::Templates::Instantiate(NoteHitTemplate, container)) {
            hit->transform()->setPosition(note->transform()->position());
            hitsObjects.emplace_back(hit);
        }
        if (engine::GameObject* burst = engine::Templates::Instantiate(FlameBurstTemplate, container)) {
            // At the first tower flame, in the board's own frame, as the play scene places it.
            if (TowerFlames* flames = PlayingPositions.get()) burst->transform()->setLocalPosition(flames->GetMainPosition());
            else if (FlamePosition) burst->transform()->setPosition(FlamePosition->position());
        }
    }
    HelperHold();
}

void FingerTutorialPlaySong::OnNoteFail(SongNoteObject* note) {
    if (!note) return;
    SetRendererColor(note, Color(1, 1, 1, 0.5f));
    SetRendererColor(note->tail.get(), Color(1, 1, 1, 0.5f));
    HelperStopAfterMiss();
}

void FingerTutorialPlaySong::OnTailRelease(SongNoteTailObject* tail) {
    if (tail) SetRendererColor(tail, Color(0.5f, 0.5f, 0.5f, 1));
    LetGoHeldDudad();
    if (PlayingIndicatorFiller* f = Filler()) f->StopGlow();
    HelperStopAfterRelease();
}

void FingerTutorialPlaySong::OnTailComplete(SongNoteTailObject*) {
    LetGoHeldDudad();
    if (PlayingIndicatorFiller* f = Filler()) f->StopGlow();
    HelperGreat();
}

void FingerTutorialPlaySong::OnTailUpdate(SongNoteTailObject*, float ratio) {
    PlayingIndicatorFiller* f = Filler();
    if (!f) return;
    // The ratio is added on each update, so it has to be the share of the tail played since the
    // last one. With 4 tails to complete, a whole tail adds 0.25 * 1.05 = 0.2625 and four add
    // 1.05; the surplus makes up for small losses.
    const float perTail = 1.0f / static_cast<float>(NumberOfTailsToComplete);
    // IncreaseFill comes first so that the bar also grows for notes not being learned; with the
    // tests swapped it would stay still for them.
    if (f->IncreaseFill(ratio * perTail * 1.05f) && IsNoteBeingLearned()) LearnNote();
}

// ---- Played notes ----

void FingerTutorialPlaySong::OnPlayedNote(int noteIndex) {
    // A steady tone is reported once: repeats of the same index would otherwise restart the note
    // in the player.
    if (noteIndex == lastNoteIndex) return;
    lastNoteIndex = noteIndex;
    auto profile = UserProfile::Active();
    // Twelve semitones to an octave: octave 5 gives a base of 60, so note 62 becomes flute index
    // 2, while 59 lies below the range and clears the flames.
    const int base = (profile ? profile->PlayingOctave : 5) * 12;
    if (noteIndex < base || noteIndex > base + Flute::NUniqueNotes - 1) ClearPlayingPositions();
    else SetPlayingPositions(noteIndex - base);
}

// Common path for microphone and simulated tones; the index counts from the recorder's lowest
// note, not from the absolute pitch.
void FingerTutorialPlaySong::SetPlayingPositions(int index) {
    auto profile = UserProfile::Active();
    const RecorderType type = profile ? profile->GetRecorderType() : RecorderType::German;
    const FingerPositions& row = Flute::GetFingerPositions(type, index);
    if (TowerFlames* flames = PlayingPositions.get()) flames->PositionFlames(row);
    OnPositionFlames.Invoke(row);
    if (notePlayer) notePlayer->PlayNote(index);
}

void FingerTutorialPlaySong::ClearPlayingPositions() {
    if (TowerFlames* flames = PlayingPositions.get()) flames->ClearFlamePositions();
    OnClearFlamePositions.Invoke();
    if (notePlayer) notePlayer->DisableNote();
}

void FingerTutorialPlaySong::OnSimulatedNoteBegin(int step) {
    heldToneIndex = step;
    const bool recorder = !ButtonsMode();
    // In recorder mode the microphone is paused so that it does not change the note while the
    // simulated tone sounds.
    if (recorder && microphone) microphone->PauseListening();
    SetPlayingPositions(Scales::DiatonicNoteOf(step));
}

void FingerTutorialPlaySong::OnSimulatedNoteEnd(int step) {
    // Ignores the end of a tone that another has replaced: if 2 begins while 1 is held, the later
    // end of 1 leaves 2 sounding.
    if (step != heldToneIndex) return;
    heldToneIndex = -1;
    if (!ButtonsMode() && microphone) microphone->ResumeListening();
    ClearPlayingPositions();
}

// ---- Learning ----

void FingerTutorialPlaySong::LearnNote() {
    auto profile = UserProfile::Active();
    if (profile) {
        profile->DidThisNoteTutorial = true;
        profile->AddLearnedNote(fluteIndex);
        if (!UserProfile::Save()) engine::Log::Error("The learned note could not be saved");
    } else {
        engine::Log::Error("A learned note cannot be stored without a profile");
    }
    bool isLast = false;
    if (Overlord::NotesToLearn) {
        auto& notes = *Overlord::NotesToLearn;
        // Once the index is gone, IsNoteBeingLearned is false, so further tail updates cannot
        // start this again.
        notes.erase(std::remove(notes.begin(), notes.end(), fluteIndex), notes.end());
        isLast = notes.empty();
    }
    learnedRoutine.Stop();
    // Cleared before the routine starts, because both the routine and Continue test it to move on
    // just once.
    continued = false;
    learnedRoutine = StartCoroutine(LearnedNoteRoutine(isLast));
}

engine::Routine FingerTutorialPlaySong::LearnedNoteRoutine(bool isLast) {
    // The board keeps running during this wait; End stops it afterwards.
    co_await engine::WaitForSeconds{LearnedNoteWait};
    End();
    ClearPlayingPositions();
    std::string text = Language::Get("tovrik/finger-tutorial/note-learned");
    if (isLast) text += "\n\n" + Language::Get("tovrik/finger-tutorial/note-learned-final");
    // The dialog may call back before Information returns. The flag tells Continue that it is
    // running inside this routine and must not stop it.
    insideLearnedRoutine = true;
    TutorialDialogs::Information(text, [this, isLast] { Continue(isLast, false); }, "tovrik/finger-tutorial/note-learned-title");
    insideLearnedRoutine = false;
    if (continued) co_return;
    // If nobody confirms the dialog, the exercise moves on by itself after this delay.
    co_await engine::WaitForSeconds{delayToNextScene};
    Continue(isLast, true);
}

void FingerTutorialPlaySong::Continue(bool isLast, bool fromRoutine) {
    // The dialog and the timer can both arrive here; the first one wins, so a single scene load is
    // started.
    if (continued) return;
    continued = true;
    // A dialog confirmed at once runs inside the routine, which then ends by itself.
    if (!fromRoutine && !insideLearnedRoutine) learnedRoutine.Stop();
    if (isLast) {
        // Dropping the list ends the learning round, so notes practised later no longer count as
        // being learned.
        Overlord::NotesToLearn.reset();
        TutorialFlow::LoadTowerOrGame();
    } else {
        // With notes left, the current scene loads again, now with a list one note shorter.
        engine::Scene* scene = engine::SceneManager::GetActiveScene();
        if (scene) SceneLoader::LoadScene(scene->name(), false, kFadeOut, kFadeIn);
    }
}

}  // namespace tovrik
