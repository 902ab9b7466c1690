/*
 * Builds the tooltip's objects and runs its show and hide cycle. The static Show and Hide act on
 * the one live manager. Show starts a coroutine that sets the text, waits for layout, places the
 * box and animates it in; Hide stops that coroutine and animates the box out. The tooltip's camera
 * is on only from the end of a show until the following fade-out completes, and a new show or hide
 * first ends the tweens of the one before.
 */
#include "framework/widgets/TooltipsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/render/Camera.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/TextUGUI.h"
#include "engine/ui/UICamera.h"
#include "framework/input/PointerInput.h"
#include "framework/widgets/ScreenCanvas.h"
#include "framework/widgets/TooltipsManagerConfiguration.h"

namespace tovrik {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace {

engine::GameObject* BuildTooltips(engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::CreateUI("Tooltips", parent);
    engine::GameObject* camGo = engine::GameObject::CreateUI("Tooltip Camera", root->transform());
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->clearFlags = engine::CameraClearFlags::Depth;
    // Only its canvas: drawing the scene's world again would cover every menu and dialog.
    cam->cullingMask = 0;
    cam->depth = TooltipsManager::kCameraDepth;
    auto* canvas = ScreenCanvas::AddTo(root, cam);

    engine::GameObject* box = engine::GameObject::CreateUI("Tooltip", root->transform());
    engine::RectTransform* rt = box->rectTransform();
    // Both anchors are one point, which ShowRoutine relies on when it takes anchorMin alone as the
    // origin of the anchored position.
    rt->setAnchorMin({0.5f, 0.5f});
    rt->setAnchorMax({0.5f, 0.5f});
    auto* image = box->AddComponent<engine::Image>();
    image->setSprite(engine::Resources::Load<engine::Sprite>("Textures/Menus/Tooltip"));
    // The box must not catch the pointer, or it would cover the very element whose tooltip it
    // shows.
    image->raycastTarget = false;
    box->AddComponent<engine::CanvasGroup>();
    // The box grows with its text.
    auto* layout = box->AddComponent<engine::HorizontalLayoutGroup>();
    layout->setPadding({28, 28, 16, 16});
    auto* fitter = box->AddComponent<engine::ContentSizeFitter>();
    fitter->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;

    engine::GameObject* label = engine::GameObject::CreateUI("Text", box->transform());
    auto* text = label->AddComponent<engine::TextUGUI>();
    text->setFontSize(30);
    text->setColor({0.227f, 0.141f, 0.094f, 1});
    text->setAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
    text->raycastTarget = false;

    auto* manager = root->AddComponent<TooltipsManager>();
    manager->tooltipRectTransform = rt;
    manager->tooltipText = text;
    manager->canvas = canvas;
    return root;
}

}  // namespace

void TooltipsManager::RegisterTemplate() { engine::Templates::Register(kTemplatePath, &BuildTooltips); }

TooltipsManager* TooltipsManager::CreateInScene() {
    engine::GameObject* go = engine::Templates::Instantiate(kTemplatePath, nullptr);
    return go ? go->GetComponent<TooltipsManager>() : nullptr;
}

TooltipsManager* TooltipsManager::EnsureInScene() {
    if (TooltipsManager* m = instance()) return m;
    return CreateInScene();
}

// The first live manager keeps the role; a later one only marks itself inert. The central pivot
// makes the box scale about its middle.
void TooltipsManager::Awake() {
    if (instance_ && instance_.get() != this) {
        engine::Log::Error("ERROR: Multiple instances of TooltipsManager!");
        inert_ = true;
        return;
    }
    instance_ = this;
    SetCameraEnabled(false);
    if (engine::RectTransform* box = tooltipRectTransform.get()) {
        box->setPivot({0.5f, 0.5f});
        tooltipGraphics_ = box->gameObject()->GetComponent<engine::CanvasGroup>();
    }
    if (engine::CanvasGroup* g = tooltipGraphics_.get()) g->setAlpha(0);
}

engine::Camera* TooltipsManager::TooltipCamera() const {
    engine::Canvas* c = canvas.get();
    return c ? c->worldCamera.get() : nullptr;
}

void TooltipsManager::SetCameraEnabled(bool on) {
    if (engine::Camera* cam = TooltipCamera()) cam->setEnabled(on);
}

// Ends both animations so that old and new ones don't pull the same box two ways. It also drops a
// fade-out whose completion would switch the camera off under a newly shown tooltip.
void TooltipsManager::KillBoxTweens() {
    if (engine::RectTransform* box = tooltipRectTransform.get()) engine::DOKill(box);
    if (engine::CanvasGroup* g = tooltipGraphics_.get()) engine::DOKill(g);
}

void TooltipsManager::Show(const engine::PointerEventData& eventData, const std::string& text) {
    TooltipsManager* m = instance_.get();
    if (!m) {
        engine::Log::Error("ERROR: TooltipsManager is not initialized!");
        return;
    }
    if (m->inert_ || !m->enableTooltips) return;
    // Set before the box is visible, so a Hide in the same frame still gets through and cancels
    // the waiting routine.
    m->isShowingTooltip_ = true;
    // Only the newest request may place the box; an earlier one still waiting for its frame to end
    // is dropped.
    m->StopCoroutine(m->showTooltipRoutine_);
    // The position is taken now: the pointer's record may be gone by the end of the frame.
    m->showTooltipRoutine_ = m->StartCoroutine(m->ShowRoutine(eventData.position, text));
}

void TooltipsManager::Hide() {
    TooltipsManager* m = instance_.get();
    if (!m || m->inert_) return;
    if (!m->enableTooltips || !m->isShowingTooltip_) return;
    // Clearing the flag makes a second Hide return early instead of restarting the fade.
    m->isShowingTooltip_ = false;
    m->StopCoroutine(m->showTooltipRoutine_);
    m->KillBoxTweens();
    engine::RectTransform* box = m->tooltipRectTransform.get();
    // The box is left at 1.5 after a full hide, so the next show shrinks it back to 1.
    if (box) engine::DOScale(box, 1.5f, TooltipsManagerConfiguration::TooltipBackwardAnimationDuration).SetEase(engine::Ease::Linear);
    engine::Ref<TooltipsManager> self(m);
    auto cameraOff = [self] {
        if (self) self->SetCameraEnabled(false);
    };
    // The camera must stay on until the fade ends; with no group to fade it goes off at once.
    if (engine::CanvasGroup* g = m->tooltipGraphics_.get())
        engine::DOFade(g, 0.0f, TooltipsManagerConfiguration::TooltipBackwardAnimationDuration)
            .SetEase(engine::Ease::Linear)
            .OnComplete(cameraOff);
    else
        cameraOff();
}

// Takes the pivot's position and returns it moved. For a 200 by 60 box with a central pivot at (0,
// 0), mouse mode subtracts (-100, -30) and gives (100, 30), so the lower-left corner is on the
// pointer. Touch mode gives (0, 30) plus the offset (0, 70), so (0, 100), with the lower edge 70
// above the finger.
Vector2 TooltipsManager::PlaceInCanvas(Vector2 a, Vector2 p, Vector2 s, InputMode mode, Rect canvasRect) {
    if (mode == InputMode::Mouse) {
        a = a - Vector2::Scale(TooltipsManagerConfiguration::TooltipPivotForMouse - p, s);
    } else {
        a = a - Vector2::Scale(TooltipsManagerConfiguration::TooltipPivotForTouch - p, s) +
            TooltipsManagerConfiguration::TooltipOffsetForTouch;
    }
    float w = s.x, h = s.y;
    if (a.x - p.x * w < canvasRect.xMin()) a.x = canvasRect.xMin() + p.x * w;
    // For example, with xMax 400, a pivot at x 350 and a width of 200, the right edge would be at
    // 450, so x becomes 300.
    if (a.x + (1 - p.x) * w > canvasRect.xMax()) a.x = canvasRect.xMax() - (1 - p.x) * w;
    if (a.y - p.y * h < canvasRect.yMin()) a.y = canvasRect.yMin() + p.y * h;
    if (a.y + (1 - p.y) * h > canvasRect.yMax()) a.y = canvasRect.yMax() - (1 - p.y) * h;
    return a;
}

// The text is taken by value so that the coroutine owns its copy however long the caller's string
// lives.
engine::Routine TooltipsManager::ShowRoutine(Vector2 screenPosition, std::string text) {
    if (engine::TextUGUI* t = tooltipText.get()) t->setText(text);
    // Layout runs before the end of the frame: by then the box fits the new text.
    co_await engine::WaitForEndOfFrame{};

    engine::RectTransform* box = tooltipRectTransform.get();
    if (!box) co_return;
    if (!canvasRectTransform_) {
        if (engine::Canvas* c = canvas.get()) canvasRectTransform_ = c->gameObject()->rectTransform();
    }
    engine::Camera* cam = TooltipCamera();
    Vector3 world = cam ? engine::uicamera::ScreenToWorldPoint(cam, {screenPosition.x, screenPosition.y, 0})
                        : Vector3{screenPosition.x, screenPosition.y, 0};
    // Puts the pivot on the pointer and keeps the depth; the anchored position read back below is
    // the starting point PlaceInCanvas expects.
    box->setPosition({world.x, world.y, box->position().z});

    // The canvas rectangle in the box's anchored space (the box has a point anchor).
    Rect bounds = Rect::MinMaxRect(-1e9f, -1e9f, 1e9f, 1e9f);
    // Without a canvas or a rectangle as parent, the huge default bounds stay and the box is in
    // effect not clamped.
    auto* parent = dynamic_cast<engine::RectTransform*>(box->parent());
    if (engine::RectTransform* canvasRt = canvasRectTransform_.get(); canvasRt && parent) {
        Rect relative = canvasRt == parent ? parent->rect()
                                           : engine::RectTransformUtility::CalculateRelativeRect(parent, canvasRt);
        Rect pr = parent->rect();
        // The point anchored positions count from. In an 800 by 600 parent centred on its origin,
        // a central anchor gives (0, 0) and horizontal bounds of -400 to 400; an anchor at (0, 0)
        // would give (-400, -300) and bounds of 0 to 800.
        Vector2 anchorRef = pr.min() + Vector2::Scale(box->anchorMin(), pr.size());
        bounds = Rect::MinMaxRect(relative.xMin() - anchorRef.x, relative.yMin() - anchorRef.y,
                                  relative.xMax() - anchorRef.x, relative.yMax() - anchorRef.y);
    }
    // The rectangle's size leaves out the local scale, so the box is fitted for its final scale of
    // 1 even while it is still enlarged from a hide.
    Vector2 size = box->rect().size();
    box->setAnchoredPosition(PlaceInCanvas(box->anchoredPosition(), box->pivot(), size, PointerInput::InputMode(), bounds));

    KillBoxTweens();
    engine::DOScale(box, 1.0f, TooltipsManagerConfiguration::TooltipForwardAnimationDuration).SetEase(engine::Ease::Linear);
    if (engine::CanvasGroup* g = tooltipGraphics_.get())
        engine::DOFade(g, 1.0f, TooltipsManagerConfiguration::TooltipForwardAnimationDuration).SetEase(engine::Ease::Linear);
    SetCameraEnabled(true);
}

}  // namespace tovrik
