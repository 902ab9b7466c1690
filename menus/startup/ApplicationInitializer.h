#pragma once
// Runs once before the first scene: tweens, input contexts dropped before every scene
// unload, the button-sound volume, the user-data scramble key, and the objects that live
// across all scenes ("[Event System]", "[Application]" with the scene transitioner below it).
namespace engine {
class GameObject;
}

namespace tovrik {

class ApplicationInitializer {
public:
    static constexpr const char* EventSystemTemplate = "Prefabs/[Event System]";
    static constexpr const char* ApplicationTemplate = "Prefabs/[Application]";

    static void Run();
    // "Prefabs/[Event System]" and "Prefabs/[Application]".
    static void RegisterTemplates();

    // The button sounds' volume: silent only when the active profile has its sound effects off.
    static float GetSoundsVolume();

    // The kept objects made by the last Run (null when gone).
    static engine::GameObject* EventSystemObject();
    static engine::GameObject* ApplicationObject();
};

}  // namespace tovrik
