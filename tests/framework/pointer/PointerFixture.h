#pragma once
// The event fixture with the game's pointer module; touches and mouse input scripted per frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/input/MouseSimulator.h"
#include "framework/input/PointerInput.h"
#include "tests/support/EventFixture.h"

namespace pointertest {

using namespace engine;
using tovrik::PointerInput;

// Writes "kind:object" for every pointer event, with a '*' after the kind for simulated ones.
class EventLog : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public tovrik::IPointerLongPressHandler {
public:
    explicit EventLog(std::vector<std::string>* log) : log_(log) {}
    void OnPointerEnter(PointerEventData& e) override { Add("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Add("exit", e); }
    void OnPointerDown(PointerEventData& e) override { Add("down", e); }
    void OnPointerUp(PointerEventData& e) override { Add("up", e); }
    void OnPointerClick(PointerEventData& e) override { Add("click", e); }
    void OnPointerLongPress(PointerEventData& e) override { Add("long", e); }

protected:
    bool IsStepped() const override { return false; }

private:
    void Add(const char* kind, PointerEventData& e) {
        log_->push_back(std::string(kind) + (tovrik::MouseSimulator::IsSimulated(e) ? "*" : "") + ":" +
                        gameObject()->name());
    }
    std::vector<std::string>* log_;
};

class PointerFixture : public tovrik::test::EventFixture<PointerInput> {
protected:
    void SetUp() override {
        PointerInput::ResetStaticState();
        Time::setTimeScale(1);
        EventFixture::SetUp();
    }

    void TearDown() override {
        EventFixture::TearDown();
        Time::setTimeScale(1);
        PointerInput::ResetStaticState();
    }

    // An image at a screen rectangle (pixels, y up) that logs its pointer events.
    GameObject* MakeTarget(const std::string& name, Rect r, Transform* parent = nullptr) {
        GameObject* go = GameObject::CreateUI(name, parent ? parent : canvasGo->transform());
        Place(go, r);
        go->AddComponent<Image>();
        go->AddComponent<EventLog>(&events);
        return go;
    }

    void MouseDown(int button = 0) { host.MouseButton(button, true); }
    void MouseUp(int button = 0) { host.MouseButton(button, false); }
    void TouchBegin(Vector2 p, int finger = 1) {
        nextFrameInput.push_back([=] { InputFeed::TouchBegin(finger, p); });
    }
    void TouchMove(Vector2 p, int finger = 1) {
        nextFrameInput.push_back([=] { InputFeed::TouchMove(finger, p); });
    }
    void TouchEnd(Vector2 p, int finger = 1) {
        nextFrameInput.push_back([=] { InputFeed::TouchEnd(finger, p); });
    }
    // Puts the module into mouse mode with the pointer at p (off every target by default).
    void EnterMouseMode(Vector2 p = {1000, 600}) {
        Move(p);
        Frame();
        ASSERT_EQ(PointerInput::InputMode(), tovrik::InputMode::Mouse);
    }
};

using Strings = std::vector<std::string>;

}  // namespace pointertest
