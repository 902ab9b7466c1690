/*
 * Builds images and buttons under a shared canvas and feeds them mouse and scroll input, while
 * recorder components on the buttons append what reaches them to one list in order of arrival. A
 * test can place controls, send input, let the host step, and compare the list with the sequence
 * it expects. Drag handlers live in a separate class, so a plain recorder does not make its object
 * a drag target.
 */
#pragma once
// The event fixture with the standard module, and controls that log the pointer events they get.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Image.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/UI.h"
#include "tests/support/EventFixture.h"

namespace uitest {

using namespace engine;

// Writes every pointer event it receives as "kind:object" into a shared list.
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
public:
    // The list is borrowed and must outlive the component.
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerEnter(PointerEventData&) override { Add("enter"); }
    void OnPointerExit(PointerEventData&) override { Add("exit"); }
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }

protected:
    // Pressing an object named A adds "down:A"; the name is read when the event arrives.
    void Add(const char* kind) { log_->push_back(std::string(kind) + ":" + gameObject()->name()); }
    std::vector<std::string>* log_;
};

// Records drags and drops as well.
class DragRecorder : public Recorder, public IBeginDragHandler, public IDragHandler, public IEndDragHandler, public IDropHandler {
public:
    using Recorder::Recorder;
    void OnBeginDrag(PointerEventData&) override { Add("begindrag"); }
    void OnDrag(PointerEventData&) override { Add("drag"); }
    void OnEndDrag(PointerEventData&) override { Add("enddrag"); }
    void OnDrop(PointerEventData&) override { Add("drop"); }
};

class UIFixture : public tovrik::test::EventFixture<StandaloneInputModule> {
protected:
    // Without a parent the image goes directly under the fixture's canvas.
    GameObject* MakeImage(const std::string& name, Rect r, Transform* parent = nullptr) {
        GameObject* go = GameObject::CreateUI(name, parent ? parent : canvasGo->transform());
        Place(go, r);
        go->AddComponent<Image>();
        return go;
    }

    Button* MakeButton(const std::string& name, Rect r, Transform* parent = nullptr) {
        GameObject* go = MakeImage(name, r, parent);
        auto* b = go->AddComponent<Button>();
        b->targetGraphic = go->GetComponent<Image>();
        // The recorder sits on the button's own object, so the log shows what that button was
        // sent.
        go->AddComponent<Recorder>(&events);
        return b;
    }

    void Press() { host.MouseButton(0, true); }
    void Release() { host.MouseButton(0, false); }
    void Scroll(Vector2 d) {
        // Queued for the next frame instead of fed at once; d is captured by value because the
        // argument is gone when the lambda runs.
        nextFrameInput.push_back([d] { InputFeed::Scroll(d); });
    }
};

}  // namespace uitest
