#pragma once
// The user interface's per-frame steps, for the frame loop:
//   step 2  UI::ProcessEvents()  the event system and its active input module;
//   step 7  UI::UpdateLayout()   canvas placement and scaling, dirty layouts, state
//                                transitions and colour fades;
//   step 8  UI::Submit(list)     every canvas's quads into the draw list (InstallRenderer()
//                                registers it with the Renderer once).
#include <optional>

#include "engine/core/Math.h"

namespace engine {

class DrawList;
class GameObject;

class UI {
public:
    static void ProcessEvents();
    static void UpdateLayout();
    static void Submit(DrawList& list);
    // Registers Submit as a Renderer submitter (again after Renderer::Reset()).
    static void InstallRenderer();
    static void UninstallRenderer();
    // The screen point at the middle of a user-interface object, seen through its canvas's
    // camera; none for objects outside canvases. Fit for Engine::screenPointOf.
    static std::optional<Vector2> ScreenPointOf(GameObject* go);
};

}  // namespace engine
