/*
 * Moves a marker over the drawn sheet with a coroutine that visits measures in playing order, sets
 * the marker on each figure and waits until a clock in quarter notes has passed that figure's
 * length. Two flags carry the state: isPlaying lets the clock run, while walking_ says that a walk
 * has begun and not yet ended. Play therefore either starts a walk or resumes a held one, and Stop
 * clears both flags and drops the coroutine.
 */
#include "sheet/SheetPlayer.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"
#include "framework/events/Events.h"
#include "music/songs/MeasureOrder.h"
#include "music/songs/MusicXMLToSongConverter.h"
#include "sheet/Figures.h"
#include "sheet/SheetInstantiator.h"
#include "sheet/SheetTemplates.h"

namespace tovrik {

namespace {
// The size test must come first, because std::equal with a single end iterator reads as many
// characters of b as a has. The casts keep std::tolower defined for negative chars.
bool EqualsIgnoreCase(const std::string& a, const char* b) {
    const std::string bs(b);
    return a.size() == bs.size() && std::equal(a.begin(), a.end(), bs.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool EndsTie(const MusicXml::Note* note) {
    if (!note || !note->Ties) return false;
    for (const auto& tie : *note->Ties)
        if (tie.Type && EqualsIgnoreCase(*tie.Type, "stop")) return true;
    return false;
}
}  // namespace

float SheetPlayer::GetLengthValueFromNoteType(const std::string& type) {
    if (type == "maxima") return 32;
    if (type == "longa" || type == "long") return 16;
    if (type == "breve") return 8;
    if (type == "whole") return 4;
    if (type == "half") return 2;
    if (type == "quarter") return 1;
    if (type == "eighth") return 0.5f;
    if (type == "16th") return 0.25f;
    if (type == "32nd" || type == "32th") return 0.125f;
    if (type == "64th") return 0.0625f;
    throw std::runtime_error("GetLengthValueFromNoteType called with unknown type \"" + type + "\"");
}

void SheetPlayer::Play(std::shared_ptr<MusicXml::ScorePartWise> score,
                       std::vector<std::vector<engine::Ref<LastingEventObject>>> objs, engine::Transform* parent,
                       FiguresGeneralConfig* config, engine::Vector2 stickScale, int nMeasuresPerStaff,
                       float staffHeight, float staffSpacing) {
    isPlaying = true;
    // A walk under way goes on from where it stands and this call's score, figures and layout are
    // ignored. Stop has to come first to play something else.
    if (walking_) return;  // resume
    SheetTemplates::EnsureRegistered();
    if (!playingStick_) {
        auto* go = engine::Templates::Instantiate(PlayingStickTemplate, parent);
        if (go) {
            if (config && config->NoteSkinner)
                config->NoteSkinner->LoadPlayingStick(go->GetComponent<engine::SpriteRenderer>());
            go->transform()->setLocalScale({stickScale.x, stickScale.y, 1});
            playingStick_ = go->transform();
        }
    }
    // The old routine is stopped before the members below change, since it holds a reference into
    // score_ while it waits.
    if (routine) StopCoroutine(routine);
    score_ = std::move(score);
    objs_ = std::move(objs);
    nMeasuresPerStaff_ = nMeasuresPerStaff > 0 ? nMeasuresPerStaff : 1;
    staffHeight_ = staffHeight;
    staffSpacing_ = staffSpacing;
    walking_ = true;
    routine = StartCoroutine(playScoreRoutine());
}

void SheetPlayer::Stop() {
    isPlaying = false;
    walking_ = false;
    if (routine) StopCoroutine(routine);
    routine = {};
    if (playingStick_) playingStick_->gameObject()->SetActive(false);
}

// A rest run sets collapsing to its length, and no new slot opens until that is used up. A plain
// measure, a rest of 3 with its two followers, and another plain measure give 0, 1, 1, 1, 2.
std::vector<int> SheetPlayer::SlotsOf(const std::vector<MusicXml::MeasurePartWise>& measures) {
    // As the layout draws them: a run of collapsed rests shares its first measure's slot.
    std::vector<int> slots;
    slots.reserve(measures.size());
    int slot = -1, collapsing = 0;
    for (const auto& measure : measures) {
        if (collapsing == 0) ++slot;
        if (const int rest = MeasureOrder::MultipleRest(measure); rest > 0) collapsing = rest;
        if (collapsing > 0) --collapsing;
        slots.push_back(slot);
    }
    return slots;
}

engine::Routine SheetPlayer::playScoreRoutine() {
    if (playingStick_) {
        playingStick_->gameObject()->SetActive(true);
        const float z = playingStick_->localPosition().z;
        playingStick_->setLocalPosition({20000, 20000, z});
    }
    time = 0;
    walked_.clear();
    int nDivisions = 0;
    std::optional<MusicXml::Time> ts;
    float eventTime = 0;

    static const std::vector<MusicXml::MeasurePartWise> kNone;
    // A reference, not a copy: score_ keeps the measures alive across the waits. Without a score
    // or parts the walk visits nothing and goes straight to the end event.
    const auto& measures = score_ && !score_->Parts.empty() ? score_->Parts.front().Measures : kNone;
    // The song's own tempo rule: the marker keeps time with what is heard.
    MusicXMLToSongConverter::TempoRule tempoRule;
    try {
        if (score_ && !score_->Parts.empty()) tempoRule = MusicXMLToSongConverter::ChooseTempoRule(score_->Parts.front());
    } catch (const std::exception& e) {
        // The walk stops before it begins; the marker stays and the player still counts as running.
        engine::Log::Error(e.what());
        routine = {};
        co_return;
    }
    float bpm = tempoRule.OpeningTempo;
    const std::vector<int> slots = SlotsOf(measures);
    const int count = static_cast<int>(std::min(objs_.size(), measures.size()));

    auto advance = [&] {
        // Turns frame seconds into quarter notes: at 120 bpm and speed 1, half a second adds 1.
        // While paused the clock stands still, but the coroutine still wakes each frame to check.
        if (isPlaying) time += PlayingSpeed * engine::Time::unscaledDeltaTime() * bpm / 60.0f;
    };
    // Divisions, time signature and tempo of one measure; false when its beat unit is unknown.
    auto apply = [&](const MusicXml::MeasurePartWise& measure) {
        if (measure.Attributes) {
            if (measure.Attributes->Divisions != 0) nDivisions = measure.Attributes->Divisions;
            if (measure.Attributes->Time) ts = measure.Attributes->Time;
        }
        try {
            if (std::optional<float> tempo = MusicXMLToSongConverter::MeasureTempo(measure, tempoRule)) bpm = *tempo;
        } catch (const std::exception& e) {
            engine::Log::Error(e.what());
            return false;
        }
        return true;
    };
    auto moveTo = [&](LastingEventObject* figure, float y) {
        const MusicXml::Note* xml = figure->XmlEvent.get();
        // A note that ends a tie is not struck again, so it does not bounce; the marker still
        // moves to it.
        if (!EndsTie(xml)) {
            if (engine::Transform* body = figure->GetBody()) {
                // Finish a bounce still running on this body first, or localScale below could be
                // read half grown and the body would settle at the wrong size.
                engine::DOTween::Complete(body);
                const engine::Vector3 s = body->localScale();
                engine::DOScale(body, s * 1.5f, 0.3f).SetLoops(2, engine::LoopType::Yoyo);
            }
        }
        if (playingStick_) {
            const engine::Vector3 p{figure->transform()->localPosition().x, y, playingStick_->localPosition().z};
            playingStick_->setLocalPosition(p);
            Events::Raise(OnSheetPlayingPositionChangedEvent{p});
        }
    };

    for (const MeasureVisit& visit : MeasureOrder::Walk(measures)) {
        if (visit.index >= count) break;
        bool known = true;
        // After a jump, the divisions, time signature and tempo in force are rebuilt by applying
        // the measures before the target in written order. Starting from the opening tempo keeps
        // one met later in the score from leaking back.
        if (visit.afterJump) {
            bpm = tempoRule.OpeningTempo;
            for (int j = 0; j < visit.index && known; ++j) known = apply(measures[static_cast<size_t>(j)]);
        }
        const auto& measure = measures[static_cast<size_t>(visit.index)];
        if (!known || !apply(measure)) {
            // The walk stops here; the marker stays and the player still counts as running.
            routine = {};
            co_return;
        }
        walked_.push_back(visit.index);
        // The middle of the staff row that holds the slot. Slot 5 with 4 measures per staff is in
        // row 1, so a height of 4 and a spacing of 6 give -10 - 2 = -12.
        const float y = -static_cast<float>(slots[static_cast<size_t>(visit.index)] / nMeasuresPerStaff_) *
                            (staffHeight_ + staffSpacing_) -
                        staffHeight_ / 2;
        // A copy: the sheet may be rebuilt while the walk waits.
        const auto figures = objs_[static_cast<size_t>(visit.index)];
        // The length comes from the time signature, not from the figures: 3/4 gives 4 * 3 / 4 = 3
        // quarters, and so does 6/8.
        if (visit.wholeRest) {
            // One rest of the whole measure, shown on the measure's first figure (the hidden
            // rest of a collapsed run) when it has one.
            if (!figures.empty() && figures.front()) moveTo(figures.front().get(), y);
            // As long as the song's: before any time signature a measure has no length.
            if (ts && ts->BeatType > 0) eventTime += 4.0f * static_cast<float>(ts->Beats) / static_cast<float>(ts->BeatType);
            while (time < eventTime) {
                advance();
                co_await engine::NextFrame{};
            }
            continue;
        }
        for (const auto& ref : figures) {
            LastingEventObject* figure = ref.get();
            if (!figure) continue;
            moveTo(figure, y);
            // A note without a duration (a grace note) lasts as long as the song gives it.
            const MusicXml::Note* xml = figure->XmlEvent.get();
            // eventTime is the running sum of lengths, not a wait counted from now, so a frame
            // that overshoots one figure shortens the next wait and the error does not add up.
            if (xml && nDivisions > 0) eventTime += NoteLengthInQuarters(*xml, nDivisions);
            while (time < eventTime) {
                advance();
                co_await engine::NextFrame{};
            }
        }
    }
    while (time < eventTime) {
        advance();
        co_await engine::NextFrame{};
    }

    if (playingStick_) playingStick_->gameObject()->SetActive(false);
    // The handle and walking_ are both cleared before the event, so a listener that calls Play
    // starts a new walk instead of resuming this one, and its new handle is not wiped.
    routine = {};
    walking_ = false;
    Events::Raise(OnSheetEndPlayingEvent{});
}

}  // namespace tovrik
