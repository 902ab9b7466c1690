#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/StandaloneInputModule.h"
#include "tests/support/TestHost.h"

using namespace engine;

// A scripted click moves the pointer and presses in the same frame; the button must still
// see press and release, the first time and every time after.
TEST(ScriptedClick, PressInTheFrameOfTheMoveReachesTheButton) {
    tovrik::test::TestHost host;
    auto* es = GameObject::Create("EventSystem");
    es->AddComponent<EventSystem>();
    es->AddComponent<StandaloneInputModule>();
    auto* canvasGo = GameObject::CreateUI("Canvas");
    canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<GraphicRaycaster>();
    int clicks = 0;
    for (const char* name : {"A", "B"}) {
        auto* go = GameObject::CreateUI(name, canvasGo->transform());
        go->rectTransform()->setAnchoredPosition({std::string(name) == "A" ? -200.0f : 200.0f, 0});
        go->AddComponent<Image>();
        go->AddComponent<Button>()->onClick.Add([&clicks] { ++clicks; });
    }
    host.Step(2);
    ASSERT_TRUE(host.Click("Canvas/A"));
    host.Step(3);
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(host.Click("Canvas/B"));
    host.Step(3);
    EXPECT_EQ(clicks, 2);
}
