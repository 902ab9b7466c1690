/*
 * Defines the boundary between framework code and the engine's clock and input state.
 * EngineService holds one implementation and sends each static query to it, so replacing that
 * object changes the answers for all users of the facade at once. InputContext and WaitForSeconds
 * read through that facade, which lets a substitute drive both listeners and waits.
 */
#pragma once
// What the framework asks the engine about time and input, behind one replaceable interface.
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"

namespace tovrik {

class IEngineService {
public:
    // Virtual so that an implementation can be destroyed through a pointer to this interface.
    virtual ~IEngineService() = default;

    virtual float realtimeSinceStartup() const = 0;
    virtual int renderedFrameCount() const = 0;
    virtual int frameCount() const = 0;
    virtual float timeScale() const = 0;
    virtual float maximumParticleDeltaTime() const = 0;
    virtual float smoothDeltaTime() const = 0;
    virtual float maximumDeltaTime() const = 0;
    virtual int captureFramerate() const = 0;
    virtual float fixedDeltaTime() const = 0;
    virtual float unscaledDeltaTime() const = 0;
    virtual float fixedUnscaledTime() const = 0;
    virtual float unscaledTime() const = 0;
    virtual float fixedTime() const = 0;
    virtual float deltaTime() const = 0;
    virtual float timeSinceLevelLoad() const = 0;
    // WaitForSeconds compares differences of this value: a substitute that never advances it keeps
    // a wait of positive length going forever.
    virtual float time() const = 0;
    virtual float fixedUnscaledDeltaTime() const = 0;
    virtual bool inFixedTimeStep() const = 0;
    virtual bool anyKey() const = 0;
    virtual bool anyKeyDown() const = 0;
    virtual int touchCount() const = 0;
    virtual engine::Vector2 mouseScrollDelta() const = 0;
    virtual engine::Vector3 mousePosition() const = 0;

    // InputContext treats exactly 0.0f as no input and does not call axis listeners for it; any
    // other value, however small or negative, reaches them.
    virtual float GetAxis(std::string_view axisName) const = 0;
    virtual float GetAxisRaw(std::string_view axisName) const = 0;
    virtual bool GetButton(std::string_view buttonName) const = 0;
    virtual bool GetButtonDown(std::string_view buttonName) const = 0;
    virtual bool GetButtonUp(std::string_view buttonName) const = 0;
    virtual bool GetKey(engine::KeyCode key) const = 0;
    virtual bool GetKeyDown(engine::KeyCode key) const = 0;
    virtual bool GetKeyUp(engine::KeyCode key) const = 0;
    virtual bool GetMouseButton(int button) const = 0;
    virtual bool GetMouseButtonDown(int button) const = 0;
    virtual bool GetMouseButtonUp(int button) const = 0;
    virtual engine::Touch GetTouch(int index) const = 0;
};

}  // namespace tovrik
