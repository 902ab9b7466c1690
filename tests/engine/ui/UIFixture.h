#pragma once
// A small screen-space canvas with an event system and the standard module, run through the
// headless host, and helpers to place controls at screen rectangles.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/UI.h"
#include "tests/support/TestHost.h"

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
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerEnter(PointerEventData&) override { Add("enter"); }
    void OnPointerExit(PointerEventData&) override { Add("exit"); }
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }

protected:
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

class UIFixture : public ::testing::Test {
protected:
    tovrik::test::TestHost host;
    std::vector<std::string> events;
    std::vector<std::function<void()>> nextFrameInput;

    GameObject* canvasGo = nullptr;
    Canvas* canvas = nullptr;
    GraphicRaycaster* raycaster = nullptr;
    EventSystem* eventSystem = nullptr;
    StandaloneInputModule* module = nullptr;

    void SetUp() override {
        Screen::SetSize(1280, 720);
        hooks_.push_back(Engine::Get().AddHook(FramePhase::Input, "ui test input", [this] {
            auto now = std::move(nextFrameInput);
            nextFrameInput.clear();
            for (auto& f : now) f();
        }));

        GameObject* esGo = GameObject::Create("EventSystem");
        eventSystem = esGo->AddComponent<EventSystem>();
        module = esGo->AddComponent<StandaloneInputModule>();

        canvasGo = GameObject::CreateUI("Canvas");
        canvas = canvasGo->AddComponent<Canvas>();
        raycaster = canvasGo->AddComponent<GraphicRaycaster>();
        canvas->UpdateRootPlacement();
    }

    // The tree goes while the fixture's lists are alive: disabling controls may still raise events.
    void TearDown() override {
        for (int id : hooks_) Engine::Get().RemoveHook(id);
        std::vector<Ref<GameObject>> roots;
        for (Canvas* c : Canvas::All())
            if (c->isRootCanvas()) roots.emplace_back(c->gameObject());
        if (eventSystem) roots.emplace_back(eventSystem->gameObject());
        for (auto& r : roots)
            if (r) Object::DestroyImmediate(r.get());
    }

    // A rectangle at a screen rectangle (pixels, y up), anchored to its parent's bottom-left.
    static RectTransform* Place(GameObject* go, Rect r) {
        RectTransform* rt = go->rectTransform();
        rt->setAnchorMin({0, 0});
        rt->setAnchorMax({0, 0});
        rt->setPivot({0, 0});
        rt->setAnchoredPosition(r.position());
        rt->setSizeDelta(r.size());
        return rt;
    }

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
        go->AddComponent<Recorder>(&events);
        return b;
    }

    void Move(Vector2 p) { host.MouseMove(p); }
    void Press() { host.MouseButton(0, true); }
    void Release() { host.MouseButton(0, false); }
    void Scroll(Vector2 d) {
        nextFrameInput.push_back([d] { InputFeed::Scroll(d); });
    }
    void Frame(int n = 1) { host.Step(n); }

    // The events recorded for one object, in order.
    std::vector<std::string> EventsOf(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.size() > name.size() && e.compare(e.size() - name.size(), name.size(), name) == 0 &&
                e[e.size() - name.size() - 1] == ':')
                out.push_back(e.substr(0, e.size() - name.size() - 1));
        return out;
    }

private:
    std::vector<int> hooks_;
};

}  // namespace uitest
