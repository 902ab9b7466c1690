/*
 * Plays a flute note on two pooled audio sources, one for its start clip and one for its loop
 * clip, and keeps the pair in a map entry under the note's index. Play reserves both sources and
 * schedules them on the audio clock. A fade coroutine, begun by Play or by a later finish call,
 * counts the remaining time down frame by frame, lowers the volume and then forgets the note. A
 * map entry is dropped together with a call to Release, which gives its two reservations back to
 * the pool.
 */
#include "music/songaudio/RecorderSoundsPlayer.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "music/notes/Flute.h"

namespace tovrik {

namespace {
// Frame times add up with rounding errors; half a sample at 48 kHz keeps the fade's
// turning points on the frame they belong to.
constexpr double kTimeEpsilon = 1e-5;

const char* PartName(RecorderSoundsPlayer::AudioPartType part) {
    return part == RecorderSoundsPlayer::AudioPartType::Start ? "Start" : "Loop";
}
// Play turns an index outside the table away here, before a name or a path is built from it.
bool ValidNote(int noteIndex) { return noteIndex >= 0 && noteIndex < static_cast<int>(Flute::Table.size()); }
}  // namespace

std::string RecorderSoundsPlayer::NoteResourcePath(int noteIndex, AudioPartType part) {
    return std::string(NotesFolder) + Flute::FluteIndexToName(noteIndex, true, '#') + " " + PartName(part);
}

// Each note takes two sources, so the starting pool of 4 covers two notes at once before
// FreeSource has to add more.
void RecorderSoundsPlayer::Awake() {
    for (int i = 0; i < StartingPoolSize; ++i) AddSource();
}

const RecorderSoundsPlayer::PlayingNoteInfo* RecorderSoundsPlayer::NoteInfo(int noteIndex) const {
    auto it = activeNotesDictionary.find(noteIndex);
    return it == activeNotesDictionary.end() ? nullptr : it->second.get();
}

engine::AudioSource* RecorderSoundsPlayer::AddSource() {
    auto* source = gameObject()->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->setOutputAudioMixerGroup(mixerGroup);
    audioSources.emplace_back(source);
    return source;
}

// A source must be both silent and unreserved. The reservation keeps Play from getting the same
// source for the loop part that it has just taken for the start part.
engine::AudioSource* RecorderSoundsPlayer::FreeSource() {
    for (auto& ref : audioSources) {
        engine::AudioSource* s = ref.get();
        if (s && !s->isPlaying() && !audioSourcesInUse.count(s)) return s;
    }
    return AddSource();
}

// A failed load is cached as null too, so the resource is looked up once per note and part, while
// the error is logged on each request.
engine::AudioClipPtr RecorderSoundsPlayer::GetClip(int noteIndex, AudioPartType part) {
    const auto key = std::make_pair(noteIndex, part);
    auto it = soundsCache.find(key);
    if (it == soundsCache.end())
        it = soundsCache.emplace(key, engine::Resources::Load<engine::AudioClip>(NoteResourcePath(noteIndex, part))).first;
    if (!it->second)
        engine::Log::Error("Couldn't find audio clip for recorderIndex: " + std::to_string(noteIndex) +
                           ", noteName: " + Flute::FluteIndexToName(noteIndex, true, '#') + " " + PartName(part));
    return it->second;
}

void RecorderSoundsPlayer::Release(PlayingNoteInfo& note) {
    for (auto* ref : {&note.InitialAudioSource, &note.LoopAudioSource}) {
        if (engine::AudioSource* s = ref->get()) {
            s->Stop();
            audioSourcesInUse.erase(s);
        }
    }
    // When a fade ends by itself it has emptied this handle beforehand, so the coroutine is not
    // stopped from inside its own step.
    if (note.FadeVolumeRoutine.IsRunning()) StopCoroutine(note.FadeVolumeRoutine);
    note.FadeVolumeRoutine = {};
}

// The entry leaves the map before its sources are released, so the note no longer counts as
// sounding once they stop.
void RecorderSoundsPlayer::Forget(int noteIndex) {
    auto it = activeNotesDictionary.find(noteIndex);
    if (it == activeNotesDictionary.end()) return;
    NoteInfoPtr note = it->second;  // the fade routine may be what calls this
    activeNotesDictionary.erase(it);
    Release(*note);
}

void RecorderSoundsPlayer::Play(int noteIndex, float duration, float volume, float fadeDuration, float fadeOffset) {
    if (!ValidNote(noteIndex)) {
        engine::Log::Error("Couldn't find audio clip for recorderIndex: " + std::to_string(noteIndex));
        return;
    }
    // A repeated note replaces the one still sounding. Dropping the old one first puts its two
    // sources back in reach of FreeSource below.
    Forget(noteIndex);

    // Both clips are fetched before a source is reserved, so leaving early for a missing clip
    // leaves no reservation behind.
    auto startClip = GetClip(noteIndex, AudioPartType::Start);
    if (!startClip) return;
    auto loopClip = GetClip(noteIndex, AudioPartType::Loop);
    if (!loopClip) return;

    const double t = engine::Audio::dspTime();
    auto note = std::make_shared<PlayingNoteInfo>();

    engine::AudioSource* first = FreeSource();
    audioSourcesInUse.insert(first);
    // A pooled source keeps the settings of its last use, perhaps in the other role, so group,
    // volume, pitch and looping are set again for each note.
    if (first->outputAudioMixerGroup() != mixerGroup) first->setOutputAudioMixerGroup(mixerGroup);
    first->setClip(startClip);
    first->setVolume(volume);
    first->setPitch(1.0f);
    first->setLoop(false);
    first->PlayScheduled(t);

    engine::AudioSource* loop = FreeSource();
    audioSourcesInUse.insert(loop);
    if (loop->outputAudioMixerGroup() != mixerGroup) loop->setOutputAudioMixerGroup(mixerGroup);
    loop->setClip(loopClip);
    loop->setVolume(volume);
    loop->setPitch(1.0f);
    loop->setLoop(true);
    // The length comes from the sample count, in double, to keep the seam exact: a start clip of
    // 24000 samples at 48000 Hz puts the loop at t + 0.5.
    loop->PlayScheduled(t + static_cast<double>(startClip->samples()) / startClip->frequency());

    note->InitialAudioSource = engine::Ref<engine::AudioSource>(first);
    note->LoopAudioSource = engine::Ref<engine::AudioSource>(loop);
    activeNotesDictionary[noteIndex] = note;
    if (duration != HoldUntilFinished) StartFade(noteIndex, note, duration, fadeDuration, fadeOffset);
}

void RecorderSoundsPlayer::FinishNote(int noteIndex, float duration, float fadeDuration, float fadeOffset) {
    auto it = activeNotesDictionary.find(noteIndex);
    if (it == activeNotesDictionary.end() || it->second->FadeVolumeRoutine) return;
    StartFade(noteIndex, it->second, duration, fadeDuration, fadeOffset);
}

void RecorderSoundsPlayer::FinishAllNotes(float duration, float fadeDuration, float fadeOffset) {
    // The notes are collected first because a fade that ends in its first step erases its entry,
    // which would break a loop running over the map itself.
    std::vector<std::pair<int, NoteInfoPtr>> held;
    for (auto& [index, note] : activeNotesDictionary)
        if (!note->FadeVolumeRoutine) held.emplace_back(index, note);
    for (auto& [index, note] : held) StartFade(index, note, duration, fadeDuration, fadeOffset);
}

void RecorderSoundsPlayer::StopAllNotes() {
    for (auto& ref : audioSources)
        if (engine::AudioSource* s = ref.get()) s->Stop();
}

// The map is emptied before the notes are released, and Release also stops their fades, so no fade
// is left to change a source that a new note takes over.
void RecorderSoundsPlayer::SetSilence() {
    StopAllNotes();
    auto notes = std::move(activeNotesDictionary);
    activeNotesDictionary.clear();
    for (auto& [index, note] : notes) Release(*note);
    audioSourcesInUse.clear();
}

void RecorderSoundsPlayer::StartFade(int noteIndex, const NoteInfoPtr& note, float duration, float fadeDuration,
                                     float fadeOffset) {
    // The handle is set before the first step runs: a note that ends in that step is
    // already forgotten and keeps no handle.
    note->FadeVolumeRoutine = engine::RoutineHandle{};
    auto handle = StartCoroutine(FadeVolume(noteIndex, note, duration, fadeDuration, fadeOffset));
    // The order of the tests matters. FinishNote passes a reference to the map's own entry, which
    // is gone if the first step forgot the note, so note may be read only after the lookup
    // succeeds.
    if (IsNoteSounding(noteIndex) && activeNotesDictionary[noteIndex] == note) note->FadeVolumeRoutine = handle;
}

engine::Routine RecorderSoundsPlayer::FadeVolume(int noteIndex, NoteInfoPtr note, double d, double f, double o) {
    // A fade longer than the offset starts f seconds before the end.
    if (f > o) {
        // The fade's starting moment stays and the end moves back: d = 1, f = 0.5, o = 0.1 becomes
        // d = 1.4, o = 0.5, which still starts fading after 0.9 s.
        d += f - o;
        o += f - o;
    }
    engine::AudioSource* first = note->InitialAudioSource.get();
    const float v = first ? first->volume() : 1.0f;
    double fadeTime = 0.0;
    for (;;) {
        auto it = activeNotesDictionary.find(noteIndex);
        // The same index may hold a newer note by now; comparing the pointers makes the old fade
        // end without touching it.
        if (it == activeNotesDictionary.end() || it->second != note) co_return;
        if (d < -kTimeEpsilon) {
            note->FadeVolumeRoutine = {};  // ending by itself: nothing to stop
            Forget(noteIndex);
            co_return;
        }
        if (d <= o + kTimeEpsilon) {
            // The factor is taken before the frame time is added, so the fade's first frame is at
            // full volume. With f = 0.1 and frames of 0.02 s it runs 1, 0.8, 0.6 and so on to 0.
            double factor = f > 0.0 ? std::clamp(1.0 - fadeTime / f, 0.0, 1.0) : 0.0;
            if (factor < kTimeEpsilon) factor = 0.0;
            fadeTime += engine::Time::deltaTime();
            if (engine::AudioSource* s = note->InitialAudioSource.get(); s && s->isPlaying())
                s->setVolume(static_cast<float>(v * factor));
            // The loop part gets the volume without a playing check, so a fade that begins during
            // the start part also holds for the loop when it comes in.
            if (engine::AudioSource* s = note->LoopAudioSource.get()) s->setVolume(static_cast<float>(v * factor));
        }
        d -= engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
}

}  // namespace tovrik
