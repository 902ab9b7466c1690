/*
 * Binds the abstract service to the engine without adding any state. Since the class has no
 * fields, one instance is as good as another, and EngineService can create a fresh one whenever it
 * needs the default back. Calls arrive through IEngineService references, so the overrides are
 * what the facade's queries resolve to at run time.
 */
#pragma once
// The default engine service: every member is the engine's own query of the same name.
#include "framework/input/IEngineService.h"

namespace tovrik {

class EngineServiceRuntime : public IEngineService {
public:
    // Each override must match the interface exactly, const included, or the compiler rejects it.
    // A new query needs a pure virtual in IEngineService, an override here, and a forward in
    // EngineService if callers are to reach it there.
    float realtimeSinceStartup() const override;
    int renderedFrameCount() const override;
    int frameCount() const override;
    float timeScale() const override;
    float maximumParticleDeltaTime() const override;
    float smoothDeltaTime() const override;
    float maximumDeltaTime() const override;
    int captureFramerate() const override;
    float fixedDeltaTime() const override;
    float unscaledDeltaTime() const override;
    float fixedUnscaledTime() const override;
    float unscaledTime() const override;
    float fixedTime() const override;
    float deltaTime() const override;
    float timeSinceLevelLoad() const override;
    float time() const override;
    float fixedUnscaledDeltaTime() const override;
    bool inFixedTimeStep() const override;
    bool anyKey() const override;
    bool anyKeyDown() const override;
    int touchCount() const override;
    engine::Vector2 mouseScrollDelta() const override;
    engine::Vector3 mousePosition() const override;

    float GetAxis(std::string_view axisName) const override;
    float GetAxisRaw(std::string_view axisName) const override;
    bool GetButton(std::string_view buttonName) const override;
    bool GetButtonDown(std::string_view buttonName) const override;
    bool GetButtonUp(std::string_view buttonName) const override;
    bool GetKey(engine::KeyCode key) const override;
    bool GetKeyDown(engine::KeyCode key) const override;
    bool GetKeyUp(engine::KeyCode key) const override;
    bool GetMouseButton(int button) const override;
    bool GetMouseButtonDown(int button) const override;
    bool GetMouseButtonUp(int button) const override;
    engine::Touch GetTouch(int index) const override;
};

}  // namespace tovrik
