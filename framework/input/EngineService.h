#pragma once
// The one place the framework asks for time and input. Every query forwards to Implementation,
// the engine's own queries unless a test or tool installs another.
#include <memory>
#include <string_view>

#include "engine/routines/Routine.h"
#include "framework/input/IEngineService.h"

namespace tovrik {

class EngineService {
public:
    static IEngineService& Implementation();
    // Null puts the engine's own queries back. Waits already made read the new one too.
    static void SetImplementation(std::shared_ptr<IEngineService> implementation);

    static float realtimeSinceStartup() { return Implementation().realtimeSinceStartup(); }
    static int renderedFrameCount() { return Implementation().renderedFrameCount(); }
    static int frameCount() { return Implementation().frameCount(); }
    static float timeScale() { return Implementation().timeScale(); }
    static float maximumParticleDeltaTime() { return Implementation().maximumParticleDeltaTime(); }
    static float smoothDeltaTime() { return Implementation().smoothDeltaTime(); }
    static float maximumDeltaTime() { return Implementation().maximumDeltaTime(); }
    static int captureFramerate() { return Implementation().captureFramerate(); }
    static float fixedDeltaTime() { return Implementation().fixedDeltaTime(); }
    static float unscaledDeltaTime() { return Implementation().unscaledDeltaTime(); }
    static float fixedUnscaledTime() { return Implementation().fixedUnscaledTime(); }
    static float unscaledTime() { return Implementation().unscaledTime(); }
    static float fixedTime() { return Implementation().fixedTime(); }
    static float deltaTime() { return Implementation().deltaTime(); }
    static float timeSinceLevelLoad() { return Implementation().timeSinceLevelLoad(); }
    static float time() { return Implementation().time(); }
    static float fixedUnscaledDeltaTime() { return Implementation().fixedUnscaledDeltaTime(); }
    static bool inFixedTimeStep() { return Implementation().inFixedTimeStep(); }
    static bool anyKey() { return Implementation().anyKey(); }
    static bool anyKeyDown() { return Implementation().anyKeyDown(); }
    static int touchCount() { return Implementation().touchCount(); }
    static engine::Vector2 mouseScrollDelta() { return Implementation().mouseScrollDelta(); }
    static engine::Vector3 mousePosition() { return Implementation().mousePosition(); }

    static float GetAxis(std::string_view axisName) { return Implementation().GetAxis(axisName); }
    static float GetAxisRaw(std::string_view axisName) { return Implementation().GetAxisRaw(axisName); }
    static bool GetButton(std::string_view buttonName) { return Implementation().GetButton(buttonName); }
    static bool GetButtonDown(std::string_view buttonName) { return Implementation().GetButtonDown(buttonName); }
    static bool GetButtonUp(std::string_view buttonName) { return Implementation().GetButtonUp(buttonName); }
    static bool GetKey(engine::KeyCode key) { return Implementation().GetKey(key); }
    static bool GetKeyDown(engine::KeyCode key) { return Implementation().GetKeyDown(key); }
    static bool GetKeyUp(engine::KeyCode key) { return Implementation().GetKeyUp(key); }
    static bool GetMouseButton(int button) { return Implementation().GetMouseButton(button); }
    static bool GetMouseButtonDown(int button) { return Implementation().GetMouseButtonDown(button); }
    static bool GetMouseButtonUp(int button) { return Implementation().GetMouseButtonUp(button); }
    static engine::Touch GetTouch(int index) { return Implementation().GetTouch(index); }

    // A routine wait on the facade's scaled clock: `co_await EngineService::WaitForSeconds(0.4f);`
    // It ends in the first frame polled in which time() has advanced by at least the duration
    // since the wait was made (the first poll is in the next frame).
    class WaitForSeconds {
    public:
        explicit WaitForSeconds(float seconds) : duration(seconds), startTime(EngineService::time()) {}
        bool KeepWaiting() const { return EngineService::time() - startTime < duration; }
        operator engine::WaitUntil() const {
            WaitForSeconds copy = *this;
            return engine::WaitUntil{[copy] { return !copy.KeepWaiting(); }};
        }

        float duration;
        float startTime;
    };
};

}  // namespace tovrik
