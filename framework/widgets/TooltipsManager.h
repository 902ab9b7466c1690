#pragma once
// The one tooltip of the game, on a canvas of its own: shown at the pointer (by input mode),
// kept inside the canvas, faded and scaled in and out.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/routines/Routine.h"
#include "engine/ui/EventData.h"
#include "framework/input/InputMode.h"

namespace engine {
class Camera;
class Canvas;
class CanvasGroup;
class RectTransform;
class TextUGUI;
}  // namespace engine

namespace tovrik {

class TooltipsManager : public engine::Component {
public:
    static constexpr const char* kTemplatePath = "Prefabs/Tooltips";
    // Above every dialog's camera.
    static constexpr float kCameraDepth = 1000.0f;

    // The tooltip canvas a scene with tooltips holds: its own camera, the box and its text.
    static void RegisterTemplate();
    static TooltipsManager* CreateInScene();
    // For a dialog with tooltips that may open in any scene: the scene's manager, made when it has none.
    static TooltipsManager* EnsureInScene();

    // Settings, set by the scene before Awake.
    bool enableTooltips = true;
    engine::Ref<engine::RectTransform> tooltipRectTransform;
    engine::Ref<engine::TextUGUI> tooltipText;
    engine::Ref<engine::Canvas> canvas;

    static TooltipsManager* instance() { return instance_.get(); }

    static void Show(const engine::PointerEventData& eventData, const std::string& text);
    static void Hide();

    bool isShowingTooltip() const { return isShowingTooltip_; }

    // Where the box goes: `anchored` is its anchored position with its pivot on the pointer;
    // the result moves it by the mode's pivot and offset and then into the canvas rectangle
    // (left, then right, then bottom, then top: the later edge wins for a box larger than the canvas).
    static engine::Vector2 PlaceInCanvas(engine::Vector2 anchored, engine::Vector2 pivot, engine::Vector2 size,
                                         InputMode mode, engine::Rect canvasRect);

    void Awake() override;

protected:
    bool IsStepped() const override { return false; }

private:
    engine::Routine ShowRoutine(engine::Vector2 screenPosition, std::string text);
    engine::Camera* TooltipCamera() const;
    void SetCameraEnabled(bool on);
    void KillBoxTweens();

    static inline engine::Ref<TooltipsManager> instance_;
    bool inert_ = false;
    engine::Ref<engine::RectTransform> canvasRectTransform_;
    engine::Ref<engine::CanvasGroup> tooltipGraphics_;
    engine::RoutineHandle showTooltipRoutine_;
    bool isShowingTooltip_ = false;
};

}  // namespace tovrik
