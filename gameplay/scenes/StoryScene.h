#pragma once
// The "Story" scene (1700): four illustrated sections and the recorder question.
namespace tovrik {

class StoryScene {
public:
    static constexpr const char* SceneName = "Story";
    static constexpr int SectionCount = 4;
    static void Register();
};

}  // namespace tovrik
