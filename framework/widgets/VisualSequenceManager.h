#pragma once
// Runs a slide show of sections (logos, story pages): each enters, stays, exits and gives way
// to the next, and the player may skip forward, step back or end it with keys, the mouse or a
// touch. What a section is and how it moves is told by a VisualSequence subclass; the owner
// steps the manager once a frame.
#include <limits>
#include <memory>
#include <vector>

#include "engine/input/KeyCode.h"

namespace tovrik {

class VisualSequenceManager {
public:
    enum class InputType { Forward = 0, Backward = 1, End = 2 };
    enum class SectionState { None = 0, Entering = 1, Staying = 2, Exiting = 3 };

    class VisualSequence {
    public:
        virtual ~VisualSequence() = default;

        bool AutoStart = true;
        bool CanGoForward = true;
        bool CanGoBackward = false;
        bool CanForcefullyEnd = false;
        bool SkipSectionEntranceOnSkipForward = false;
        bool SkipSectionEntranceOnSkipBackward = false;
        bool AutoManageEnabledSections = true;
        // Empty: not set, the default keys apply.
        std::vector<engine::KeyCode> OverrideSkipForwardKeys;
        std::vector<engine::KeyCode> OverrideSkipBackwardKeys;
        std::vector<engine::KeyCode> OverrideForcedEndKeys;
        InputType TouchSkipType = InputType::Forward;

        static constexpr float kForever = std::numeric_limits<float>::infinity();

        virtual int GetSectionCount() = 0;
        // Seconds; kForever stays until the player moves on.
        virtual float GetSectionDuration(int sectionIndex) = 0;
        virtual float GetSectionEnterDuration(int sectionIndex) = 0;
        virtual float GetSectionExitDuration(int sectionIndex) = 0;
        virtual void SetEnabledSection(int sectionIndex, bool enable) = 0;
        virtual void EnterSection(int sectionIndex, float duration, bool isForward, bool doSkip) = 0;
        virtual void ExitSection(int sectionIndex, float duration, bool isForward, bool doSkip) = 0;
        virtual void ResetAnimatingSection(int sectionIndex) = 0;
        virtual void End(bool wasForced) = 0;

        static std::vector<engine::KeyCode> GetDefaultForwardKeys();
        static std::vector<engine::KeyCode> GetDefaultBackwardKeys();
        static std::vector<engine::KeyCode> GetDefaultForcedEndKeys();
    };

    struct CurrentSectionInfo {
        int Index = -1;
        SectionState State = SectionState::None;
        float StartTime = 0;
        float Duration = 0, EnterDuration = 0, ExitDuration = 0;
    };

    explicit VisualSequenceManager(std::shared_ptr<VisualSequence> sequence);

    void Start();
    // Once a frame; without input only the timing advances.
    void Update(bool allowInput);

    const CurrentSectionInfo& sectionInfo() const { return sectionInfo_; }
    VisualSequence& sequence() const { return *sequence_; }
    const std::vector<engine::KeyCode>& skipForwardKeys() const { return skipForwardKeys_; }
    const std::vector<engine::KeyCode>& skipBackwardKeys() const { return skipBackwardKeys_; }
    const std::vector<engine::KeyCode>& forcedEndKeys() const { return forcedEndKeys_; }

private:
    bool Pressed(InputType type, const std::vector<engine::KeyCode>& keys) const;
    void EnterSection(bool isForward, bool isForced);
    void ExitCurrent(bool isForward, bool isForced);
    void ResetIfAnimating();
    void SetEnabled(int index, bool enable);
    void AdvanceTiming();
    void EndSequence(bool wasForced);

    std::shared_ptr<VisualSequence> sequence_;
    CurrentSectionInfo sectionInfo_;
    std::vector<engine::KeyCode> skipForwardKeys_, skipBackwardKeys_, forcedEndKeys_;
};

}  // namespace tovrik
