#pragma once
// A small screen-space canvas with an event system carrying the game's pointer module, run
// through the headless host; touches and mouse input are scripted per frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "framework/input/MouseSimulator.h"
#include "framework/input/PointerInput.h"
#include "tests/support/TestHost.h"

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

class PointerFixture : public ::testing::Test {
protected:
    tovrik::test::TestHost host;
    std::vector<std::string> events;
    std::vector<std::function<void()>> nextFrameInput;

    EventSystem* eventSystem = nullptr;
    PointerInput* module = nullptr;
    GameObject* canvasGo = nullptr;

    void SetUp() override {
        Screen::SetSize(1280, 720);
        PointerInput::ResetStaticState();
        Time::setTimeScale(1);
        hook_ = Engine::Get().AddHook(FramePhase::Input, "pointer test input", [this] {
            auto now = std::move(nextFrameInput);
            nextFrameInput.clear();
            for (auto& f : now) f();
        });
        GameObject* esGo = GameObject::Create("[Event System]");
        eventSystem = esGo->AddComponent<EventSystem>();
        module = esGo->AddComponent<PointerInput>();
        canvasGo = GameObject::CreateUI("Canvas");
        canvasGo->AddComponent<Canvas>()->UpdateRootPlacement();
        canvasGo->AddComponent<GraphicRaycaster>();
    }

    void TearDown() override {
        Engine::Get().RemoveHook(hook_);
        Time::setTimeScale(1);
        std::vector<Ref<GameObject>> roots;
        for (Canvas* c : Canvas::All())
            if (c->isRootCanvas()) roots.emplace_back(c->gameObject());
        if (eventSystem) roots.emplace_back(eventSystem->gameObject());
        for (auto& r : roots)
            if (r) Object::DestroyImmediate(r.get());
        PointerInput::ResetStaticState();
    }

    // An image at a screen rectangle (pixels, y up) that logs its pointer events.
    GameObject* MakeTarget(const std::string& name, Rect r, Transform* parent = nullptr) {
        GameObject* go = GameObject::CreateUI(name, parent ? parent : canvasGo->transform());
        RectTransform* rt = go->rectTransform();
        rt->setAnchorMin({0, 0});
        rt->setAnchorMax({0, 0});
        rt->setPivot({0, 0});
        rt->setAnchoredPosition(r.position());
        rt->setSizeDelta(r.size());
        go->AddComponent<Image>();
        go->AddComponent<EventLog>(&events);
        return go;
    }

    void Frame(int n = 1) { host.Step(n); }
    void Move(Vector2 p) { host.MouseMove(p); }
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

    std::vector<std::string> EventsOf(const std::string& name) const {
        std::vector<std::string> out;
        std::string suffix = ":" + name;
        for (const auto& e : events)
            if (e.size() > suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(e.substr(0, e.size() - suffix.size()));
        return out;
    }

private:
    int hook_ = 0;
};

using Strings = std::vector<std::string>;

}  // namespace pointertest
