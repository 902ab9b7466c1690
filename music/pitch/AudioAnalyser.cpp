#include "music/pitch/AudioAnalyser.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/audio/AudioProcessingUtils.h"

namespace tovrik {

namespace {
constexpr int kPitchRecordsPerSecond = 100;
constexpr float kDetectLevelThreshold = 0.005f;
// Sound more than this far under the decaying peak counts as its echo.
constexpr float kSilenceBarDb = 10.0f;
// The newest samples' level, in windows of 5 ms: a fall this far under the note's decaying
// peak breaks the note off (the tongue stops the air, or the note ends), and a rise this far
// from the dip's floor is a new attack. The block is too long to show a 40 ms dip.
constexpr float kLevelWindowSec = 0.005f;
constexpr float kBreakDropDb = 8.0f;
constexpr float kAttackRiseDb = 6.0f;
constexpr float kLevelFloorDb = -120.0f;
constexpr float kMinusInfinity = -std::numeric_limits<float>::infinity();
}  // namespace

AudioAnalyser::AudioAnalyser() : highestAmp(kMinusInfinity) {}

AudioAnalyser::~AudioAnalyser() = default;

void AudioAnalyser::Initialize(engine::AudioSource* source, int outputSampleRate) {
    if (outputSampleRate < 1) {
        engine::Log::Error("AudioAnalyser: output sample rate " + std::to_string(outputSampleRate) + " is not usable");
        return;
    }
    audioSource = source;
    AudioProcessingUtils::CreateStereoArrays(samples, samples1, BlockLength(outputSampleRate));
    AudioProcessingUtils::CreateStereoArrays(feed, feed1, engine::AudioSource::OutputHistoryFrames());
    // What the source played before this start is not the player's.
    fedUntil = source ? source->outputFrames() : 0;
    if (pitchTracker) return;
    pitchTracker = std::make_unique<PitchTrackerNamespace::PitchTracker>(false);
    pitchTracker->SetSampleRate(outputSampleRate);
    pitchTracker->SetPitchRecordsPerSecond(kPitchRecordsPerSecond);
    pitchTracker->DetectLevelThreshold(kDetectLevelThreshold);
    pitchTracker->AddPitchDetected([this](PitchTrackerNamespace::PitchTracker&,
                                          const PitchTrackerNamespace::PitchTracker::PitchRecord& record) {
        if (record.Pitch > 0.0f) noteIndex = record.MidiNote - 12;
    });
    pitchTracker->Setup();
    levelWindow = std::max(1, static_cast<int>(outputSampleRate * kLevelWindowSec));
}

void AudioAnalyser::Update() {
    if (!pitchTracker || samples.empty()) {
        if (!reportedNotInitialized) engine::Log::Error("AudioAnalyser.Update before Initialize");
        reportedNotInitialized = true;
        return;
    }
    engine::AudioSource* source = audioSource.get();
    AudioProcessingUtils::FillSamples(source, samples, samples1);
    const int fresh = ReadNewSamples(source);
    const Articulation articulation = FollowLevel(fresh);
    // Each sample heard once, in order: the tracker's filters and buffers take their input as
    // one stream.
    if (fresh > 0) {
        pitchTracker->ProcessBuffer(std::span<const float>(feed.data(), static_cast<size_t>(fresh)), fresh);
        // A pitch in the newest window is the latest heard: it wins over the frame's records,
        // which lag the newest sample by up to a block.
        int newest = 0, cents = 0;
        if (PitchTrackerNamespace::PitchDsp::PitchToMidiNote(pitchTracker->NewestPitch(), newest, cents))
            noteIndex = newest - 12;
    }
    float amp = AudioProcessingUtils::CalculateAmplitudeOfSamples(samples, DbReference);
    // A non-finite sample must not poison the remembered peak.
    if (std::isnan(amp)) amp = kMinusInfinity;
    const float dt = engine::Time::deltaTime();
    int note = noteIndex;
    const int broken = reportedNote != NOTE_INDEX_OF_SILENCE ? reportedNote : brokenNote;
    // Another note heard in the dip itself is the next one already coming in (a legato step
    // or a quick tongued change): it is new without a frame of silence.
    const bool nextNoteInDip = articulation == Articulation::Break && note != NOTE_INDEX_OF_SILENCE &&
                               broken != NOTE_INDEX_OF_SILENCE && (note - broken) % 12 != 0;
    if (nextNoteInDip) {
        brokenNote = NOTE_INDEX_OF_SILENCE;
    } else if (articulation == Articulation::Break) {
        // The note stopped for a moment (tonguing): one frame of silence, so that the same
        // note played on counts as a new one.
        brokenNote = broken;
        attackedSinceBreak = false;
        note = NOTE_INDEX_OF_SILENCE;
    } else if (brokenNote != NOTE_INDEX_OF_SILENCE) {
        // After a break the same note, or an octave of it, comes back only with a new attack
        // (the level rises before the pitch is found): until then it is the note dying away,
        // and a quiet tail is easily heard an octave off. Any other note is a new one.
        attackedSinceBreak = attackedSinceBreak || articulation == Articulation::Attack;
        if (note != NOTE_INDEX_OF_SILENCE) {
            const bool tail = (note - brokenNote) % 12 == 0;
            if (attackedSinceBreak || !tail) {
                if (tail) ResetVolumeReduction(kMinusInfinity);
                brokenNote = NOTE_INDEX_OF_SILENCE;
            } else {
                note = NOTE_INDEX_OF_SILENCE;
            }
        }
    }
    const int reported = FilterWithVolumeReduction(note, amp, dt);
    if (reported != NOTE_INDEX_OF_SILENCE && reported != reportedNote) {
        // Another note: its own level is the one to fall from.
        noteLevel = lastLevel;
        dipping = false;
    }
    reportedNote = reported;
    OnPlayedNote.Invoke(reported);
    noteIndex = NOTE_INDEX_OF_SILENCE;
}

int AudioAnalyser::ReadNewSamples(engine::AudioSource* source) {
    if (!source) return 0;
    const int64_t end = source->outputFrames();
    // After a long stall only the newest kept frames are left to hear.
    const int64_t count = std::min<int64_t>(end - fedUntil, static_cast<int64_t>(feed.size()));
    fedUntil = end;
    if (count <= 0) return 0;
    const int n = static_cast<int>(count);
    AudioProcessingUtils::FillSamplesAt(source, end - count, n, feed, feed1);
    return n;
}

AudioAnalyser::Articulation AudioAnalyser::FollowLevel(int count) {
    Articulation result = Articulation::None;
    const float decayPerWindow = volumeDecay * kLevelWindowSec;
    for (int i = 0; i < count; ++i) {
        const float x = std::isfinite(feed[static_cast<size_t>(i)]) ? feed[static_cast<size_t>(i)] : 0.0f;
        levelSum += x * x;
        if (++levelCount < levelWindow) continue;
        const float level = levelSum > 0.0f ? 10.0f * std::log10(levelSum / static_cast<float>(levelCount)) : kLevelFloorDb;
        levelSum = 0.0f;
        levelCount = 0;
        lastLevel = level;
        noteLevel = std::max(noteLevel + decayPerWindow, level);
        if (!dipping) {
            // Only a note being reported can be broken off.
            if (reportedNote != NOTE_INDEX_OF_SILENCE && level < noteLevel - kBreakDropDb) {
                dipping = true;
                dipFloor = level;
                result = Articulation::Break;
                pendingAttack = false;
            }
        } else {
            dipFloor = std::min(dipFloor, level);
            if (level >= dipFloor + kAttackRiseDb) {
                dipping = false;
                noteLevel = level;
                if (result != Articulation::Break) result = Articulation::Attack;
                else pendingAttack = true;
            }
        }
    }
    if (result == Articulation::None && pendingAttack) result = Articulation::Attack;
    if (result != Articulation::Break) pendingAttack = false;
    return result;
}

int AudioAnalyser::FilterWithVolumeReduction(int note, float amp, float dt) {
    highestAmp += volumeDecay * dt;
    if (isBelowVolumeThreshold) {
        silenceTimer += dt;
        if (silenceTimer >= silenceTimerMax) {
            isBelowVolumeThreshold = false;
            silenceTimer = 0.0f;
            highestAmp = kMinusInfinity;
        }
    }
    if (note == NOTE_INDEX_OF_SILENCE) return NOTE_INDEX_OF_SILENCE;

    if (note > previousNoteIndex + noteIndexDifference || note < previousNoteIndex - noteIndexDifference) {
        isBelowVolumeThreshold = false;
        silenceTimer = 0.0f;
        highestAmp = kMinusInfinity;
    }
    if (amp >= highestAmp) {
        isBelowVolumeThreshold = false;
        silenceTimer = 0.0f;
        highestAmp = amp;
        previousNoteIndex = note;
        return note;
    }
    if (isBelowVolumeThreshold) return NOTE_INDEX_OF_SILENCE;

    const float bar = highestAmp - kSilenceBarDb;
    if (amp < bar) {
        isBelowVolumeThreshold = true;
        highestAmp = bar + thresholdIncrease;
        return NOTE_INDEX_OF_SILENCE;
    }
    return previousNoteIndex;
}

void AudioAnalyser::ResetVolumeReduction(float amp) {
    isBelowVolumeThreshold = false;
    silenceTimer = 0.0f;
    highestAmp = amp;
}

}  // namespace tovrik
