#pragma once
// A screen-space canvas with an event system carrying the input module under test, run through
// the headless host: input scripted per frame, controls placed at screen rectangles, and the
// pointer events the controls receive logged as "kind:object".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "tests/support/TestHost.h"

namespace tovrik::test {

template <class Module>
class EventFixture : public ::testing::Test {
protected:
    TestHost host;
    std::vector<std::string> events;
    std::vector<std::function<void()>> nextFrameInput;

    engine::EventSystem* eventSystem = nullptr;
    Module* module = nullptr;
    engine::GameObject* canvasGo = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::GraphicRaycaster* raycaster = nullptr;

    void SetUp() override {
        engine::Screen::SetSize(1280, 720);
        hook_ = engine::Engine::Get().AddHook(engine::FramePhase::Input, "event test input", [this] {
            auto now = std::move(nextFrameInput);
            nextFrameInput.clear();
            for (auto& f : now) f();
        });
        engine::GameObject* esGo = engine::GameObject::Create("EventSystem");
        eventSystem = esGo->AddComponent<engine::EventSystem>();
        module = esGo->AddComponent<Module>();
        canvasGo = engine::GameObject::CreateUI("Canvas");
        canvas = canvasGo->AddComponent<engine::Canvas>();
        raycaster = canvasGo->AddComponent<engine::GraphicRaycaster>();
        canvas->UpdateRootPlacement();
    }

    // The tree goes while the fixture's lists are alive: disabling controls may still raise events.
    void TearDown() override {
        engine::Engine::Get().RemoveHook(hook_);
        std::vector<engine::Ref<engine::GameObject>> roots;
        for (engine::Canvas* c : engine::Canvas::All())
            if (c->isRootCanvas()) roots.emplace_back(c->gameObject());
        if (eventSystem) roots.emplace_back(eventSystem->gameObject());
        for (auto& r : roots)
            if (r) engine::Object::DestroyImmediate(r.get());
    }

    // A rectangle at a screen rectangle (pixels, y up), anchored to its parent's bottom-left.
    static engine::RectTransform* Place(engine::GameObject* go, engine::Rect r) {
        engine::RectTransform* rt = go->rectTransform();
        rt->setAnchorMin({0, 0});
        rt->setAnchorMax({0, 0});
        rt->setPivot({0, 0});
        rt->setAnchoredPosition(r.position());
        rt->setSizeDelta(r.size());
        return rt;
    }

    void Frame(int n = 1) { host.Step(n); }
    void Move(engine::Vector2 p) { host.MouseMove(p); }

    // The events logged for one object, in order, without their ":object".
    std::vector<std::string> EventsOf(const std::string& name) const {
        std::vector<std::string> out;
        const std::string suffix = ":" + name;
        for (const auto& e : events)
            if (e.size() > suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(e.substr(0, e.size() - suffix.size()));
        return out;
    }

private:
    int hook_ = 0;
};

}  // namespace tovrik::test
