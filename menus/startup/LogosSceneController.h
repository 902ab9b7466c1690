#pragma once
// The opening logos: each logo screen fades in, stays and fades out; keys and clicks skip,
// step back or end the show, which then hands over to the family splash.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "framework/widgets/VisualSequenceManager.h"

namespace engine {
class CanvasGroup;
}

namespace tovrik {

class LogosSceneController : public engine::Component {
public:
    struct SectionAndDuration {
        engine::Ref<engine::CanvasGroup> Section;
        float Duration = 2.0f;
    };

    std::vector<SectionAndDuration> sections;
    float sectionEnterDuration = 0.5f;
    float sectionExitDuration = 0.5f;

    class LogosVisualSequence : public VisualSequenceManager::VisualSequence {
    public:
        LogosVisualSequence(LogosSceneController* owner);
        int GetSectionCount() override;
        float GetSectionDuration(int sectionIndex) override;
        float GetSectionEnterDuration(int sectionIndex) override;
        float GetSectionExitDuration(int sectionIndex) override;
        void SetEnabledSection(int sectionIndex, bool enable) override;
        void EnterSection(int sectionIndex, float duration, bool isForward, bool doSkip) override;
        void ExitSection(int sectionIndex, float duration, bool isForward, bool doSkip) override;
        void ResetAnimatingSection(int sectionIndex) override;
        void End(bool wasForced) override;

    private:
        engine::CanvasGroup* Group(int index) const;
        void Fade(int index, float from, float to, float duration, bool doSkip);
        engine::Ref<LogosSceneController> owner_;
    };

    // Where the opening leads: the family splash when it exists, else straight to the
    // profile chooser or, with a profile active, the main menu.
    static void LoadNextScene();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void RegisterScene();

private:
    std::unique_ptr<VisualSequenceManager> manager_;
    bool ended_ = false;
};

}  // namespace tovrik
