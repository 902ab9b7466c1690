#pragma once
// The game's scenes by number, and their scene names.
#include <cstdint>
#include <string>

#include "engine/core/Scene.h"

namespace tovrik {

enum class SceneId : int32_t {
    AppStartup = 1000,
    OpeningLogos = 1400,
    ProfileChooser = 1500,
    MainMenu = 1600,
    Story = 1700,
    MusicSelection = 1800,
    FingerTutorial = 1900,
    GameTowerAnimation = 2000,
    Game = 2100,
    GameCompleted = 2200,
    Credits = 2300,
    Zantorel = 2400,
    QmrSplashscreen = 2500,
    QmrScene = 2600,
};

struct SceneIdEntry {
    SceneId id;
    const char* sceneName;
};

inline constexpr SceneIdEntry kSceneIds[] = {
    {SceneId::AppStartup, "App Startup"},
    {SceneId::OpeningLogos, "Opening Logos"},
    {SceneId::ProfileChooser, "Profile Chooser"},
    {SceneId::MainMenu, "Main Menu"},
    {SceneId::Story, "Story"},
    {SceneId::MusicSelection, "Music Selection"},
    {SceneId::FingerTutorial, "Finger Tutorial"},
    {SceneId::GameTowerAnimation, "Game Tower Animation"},
    {SceneId::Game, "Game"},
    {SceneId::GameCompleted, "Game Completed"},
    {SceneId::Credits, "Credits"},
    {SceneId::Zantorel, "ZNRScene"},
    {SceneId::QmrSplashscreen, "Quillmere Splashscreen"},
    {SceneId::QmrScene, "Quillmere"},
};

class SceneIdExtensions {
public:
    // Throws std::invalid_argument "Unknown SceneId <value>" for a value outside the table.
    static std::string ToSceneName(SceneId id);
    // Registers the scene's builder with the engine under the id's scene name.
    static void Register(SceneId id, engine::SceneManager::Builder builder);
};

}  // namespace tovrik
