/*
 * Steps a sequence through its sections by comparing the clock with the start time and durations
 * cached when the current section was entered. Start disables the sections and enters the first
 * one; Update handles at most one key action and then lets AdvanceTiming move the state on. Skips
 * and expired times both go through ExitCurrent and then EnterSection, which ends the sequence
 * instead of moving past the last section. State None makes Update do nothing, before Start as
 * well as after the end.
 */
#include "framework/widgets/VisualSequenceManager.h"

#include "engine/input/Input.h"
#include "framework/input/EngineService.h"

namespace tovrik {

using engine::KeyCode;
using VisualSequence = VisualSequenceManager::VisualSequence;

std::vector<KeyCode> VisualSequence::GetDefaultForwardKeys() {
    return {KeyCode::Space, KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Mouse0};
}
std::vector<KeyCode> VisualSequence::GetDefaultBackwardKeys() { return {KeyCode::LeftArrow}; }
std::vector<KeyCode> VisualSequence::GetDefaultForcedEndKeys() { return {KeyCode::Escape}; }

VisualSequenceManager::VisualSequenceManager(std::shared_ptr<VisualSequence> sequence)
    : sequence_(std::move(sequence)) {
    // The sequence must not be null, as it is dereferenced from here on without a check.
    VisualSequence& s = *sequence_;
    if (s.CanGoForward) {
        if (!s.OverrideSkipForwardKeys.empty()) {
            skipForwardKeys_ = s.OverrideSkipForwardKeys;
        } else {
            skipForwardKeys_ = VisualSequence::GetDefaultForwardKeys();
            // RightArrow joins the default keys just when stepping back is allowed too; an
            // override list is taken as it stands.
            if (s.CanGoBackward) skipForwardKeys_.push_back(KeyCode::RightArrow);
        }
    }
    if (s.CanGoBackward)
        skipBackwardKeys_ =
            s.OverrideSkipBackwardKeys.empty() ? VisualSequence::GetDefaultBackwardKeys() : s.OverrideSkipBackwardKeys;
    if (s.CanForcefullyEnd)
        forcedEndKeys_ =
            s.OverrideForcedEndKeys.empty() ? VisualSequence::GetDefaultForcedEndKeys() : s.OverrideForcedEndKeys;
    // With AutoStart the constructor already calls the sequence's virtual methods, so the sequence
    // must be ready to show its first section before it is passed in.
    if (s.AutoStart) Start();
}

void VisualSequenceManager::Start() {
    int count = sequence_->GetSectionCount();
    for (int i = 0; i < count; ++i) SetEnabled(i, false);
    // From -1 the forward step in EnterSection lands on section 0.
    sectionInfo_.Index = -1;
    EnterSection(true, false);
}

void VisualSequenceManager::SetEnabled(int index, bool enable) {
    if (sequence_->AutoManageEnabledSections) sequence_->SetEnabledSection(index, enable);
}

void VisualSequenceManager::EnterSection(bool isForward, bool isForced) {
    VisualSequence& s = *sequence_;
    CurrentSectionInfo& info = sectionInfo_;
    // With three sections, going forward from index 2 meets 2 >= 2 and ends the sequence. With no
    // sections, -1 >= -1 ends it straight from Start.
    if (isForward && info.Index >= s.GetSectionCount() - 1) {
        EndSequence(false);
        return;
    }
    if (info.Index >= 0) SetEnabled(info.Index, false);
    info.Index = isForward ? info.Index + 1 : info.Index - 1;
    // Stepping back from section 0 gives -1, which is held at 0, so the first section is entered
    // again with a fresh start time.
    if (info.Index < 0) info.Index = 0;
    info.StartTime = EngineService::time();
    info.Duration = s.GetSectionDuration(info.Index);
    info.EnterDuration = s.GetSectionEnterDuration(info.Index);
    info.ExitDuration = s.GetSectionExitDuration(info.Index);
    info.State = SectionState::Entering;
    SetEnabled(info.Index, true);
    bool skipEntrance = isForced && (isForward ? s.SkipSectionEntranceOnSkipForward : s.SkipSectionEntranceOnSkipBackward);
    // An enter duration of 0 counts as a skipped entrance even when the player pressed nothing.
    s.EnterSection(info.Index, info.EnterDuration, isForward, info.EnterDuration == 0 || skipEntrance);
}

void VisualSequenceManager::ExitCurrent(bool isForward, bool isForced) {
    sequence_->ExitSection(sectionInfo_.Index, sectionInfo_.ExitDuration, isForward, isForced);
}

void VisualSequenceManager::ResetIfAnimating() {
    int index = sectionInfo_.Index;
    if (index < 0 || index >= sequence_->GetSectionCount()) return;
    // A staying section has no animation under way, so it is left enabled and untouched.
    if (sectionInfo_.State != SectionState::Entering && sectionInfo_.State != SectionState::Exiting) return;
    sequence_->ResetAnimatingSection(index);
    SetEnabled(index, false);
}

bool VisualSequenceManager::Pressed(InputType type, const std::vector<KeyCode>& keys) const {
    if (EngineService::anyKeyDown())
        for (KeyCode k : keys)
            if (EngineService::GetKeyDown(k)) return true;
    // Touches count for one input type, the one in TouchSkipType, and just in the frame they
    // begin, so a held finger does not skip section after section.
    if (type != sequence_->TouchSkipType) return false;
    int touches = EngineService::touchCount();
    for (int i = 0; i < touches; ++i)
        if (EngineService::GetTouch(i).phase == engine::TouchPhase::Began) return true;
    return false;
}

void VisualSequenceManager::Update(bool allowInput) {
    if (sectionInfo_.State == SectionState::None) return;
    VisualSequence& s = *sequence_;
    if (allowInput) {
        // The forced end is tested first, so a key that is also in a skip list ends the sequence
        // rather than skipping.
        if (s.CanForcefullyEnd && Pressed(InputType::End, forcedEndKeys_)) {
            EndSequence(true);
            return;
        }
        if (s.CanGoForward && Pressed(InputType::Forward, skipForwardKeys_)) {
            ResetIfAnimating();
            ExitCurrent(true, true);
            EnterSection(true, true);
            AdvanceTiming();
            return;
        }
        if (s.CanGoBackward && Pressed(InputType::Backward, skipBackwardKeys_)) {
            ResetIfAnimating();
            ExitCurrent(false, true);
            EnterSection(false, true);
        }
    }
    AdvanceTiming();
}

// Limits are summed from StartTime. For a section entered at 10 with enter 1, stay 3 and exit 1,
// staying begins after 11, the exit after 14 and the next section after 15. A late frame can pass
// through several states in one call, as each block falls into the next. A duration of kForever
// makes the sum infinite, so the time comparison fails until the player skips.
void VisualSequenceManager::AdvanceTiming() {
    CurrentSectionInfo& info = sectionInfo_;
    float t = EngineService::time();
    if (info.State == SectionState::Entering) {
        if (!(t > info.StartTime + info.EnterDuration)) return;
        info.State = SectionState::Staying;
    }
    if (info.State == SectionState::Staying) {
        if (!(t > info.StartTime + info.EnterDuration + info.Duration)) return;
        ExitCurrent(true, false);
        info.State = SectionState::Exiting;
    }
    if (info.State == SectionState::Exiting) {
        if (t > info.StartTime + info.EnterDuration + info.Duration + info.ExitDuration) EnterSection(true, false);
    }
}

void VisualSequenceManager::EndSequence(bool wasForced) {
    // Cleared before End runs: should End start the manager again, clearing the state afterwards
    // would stop that new run.
    sectionInfo_.State = SectionState::None;
    sequence_->End(wasForced);
}

}  // namespace tovrik
