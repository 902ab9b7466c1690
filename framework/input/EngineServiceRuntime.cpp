/*
 * Answers the framework's time and input queries by passing each one to the engine's static Time
 * or Input function of the same name. Nothing is cached or converted here: arguments go through
 * unchanged and the result is whatever the engine reports at the moment of the call. EngineService
 * reaches these methods through the IEngineService interface, so callers of the facade end up here
 * until another implementation is installed. The engine's Time header is included here and not in
 * the class header, which needs only the interface.
 */
#include "framework/input/EngineServiceRuntime.h"

#include "engine/core/Time.h"

namespace tovrik {

using engine::Input;
using engine::Time;

// The Time:: qualifier is essential in these forwards: the member has the same name, so an
// unqualified call would find the member itself and recurse without end.
float EngineServiceRuntime::realtimeSinceStartup() const { return Time::realtimeSinceStartup(); }
int EngineServiceRuntime::renderedFrameCount() const { return Time::renderedFrameCount(); }
int EngineServiceRuntime::frameCount() const { return Time::frameCount(); }
float EngineServiceRuntime::timeScale() const { return Time::timeScale(); }
float EngineServiceRuntime::maximumParticleDeltaTime() const { return Time::maximumParticleDeltaTime(); }
float EngineServiceRuntime::smoothDeltaTime() const { return Time::smoothDeltaTime(); }
float EngineServiceRuntime::maximumDeltaTime() const { return Time::maximumDeltaTime(); }
int EngineServiceRuntime::captureFramerate() const { return Time::captureFramerate(); }
float EngineServiceRuntime::fixedDeltaTime() const { return Time::fixedDeltaTime(); }
float EngineServiceRuntime::unscaledDeltaTime() const { return Time::unscaledDeltaTime(); }
float EngineServiceRuntime::fixedUnscaledTime() const { return Time::fixedUnscaledTime(); }
float EngineServiceRuntime::unscaledTime() const { return Time::unscaledTime(); }
float EngineServiceRuntime::fixedTime() const { return Time::fixedTime(); }
float EngineServiceRuntime::deltaTime() const { return Time::deltaTime(); }
float EngineServiceRuntime::timeSinceLevelLoad() const { return Time::timeSinceLevelLoad(); }
// EngineService::WaitForSeconds measures its duration on this value, both when the wait is made
// and at each poll.
float EngineServiceRuntime::time() const { return Time::time(); }
float EngineServiceRuntime::fixedUnscaledDeltaTime() const { return Time::fixedUnscaledDeltaTime(); }
bool EngineServiceRuntime::inFixedTimeStep() const { return Time::inFixedTimeStep(); }
// Input members follow the same pattern, and Input:: is needed for the same reason as Time::
// above.
bool EngineServiceRuntime::anyKey() const { return Input::anyKey(); }
bool EngineServiceRuntime::anyKeyDown() const { return Input::anyKeyDown(); }
int EngineServiceRuntime::touchCount() const { return Input::touchCount(); }
engine::Vector2 EngineServiceRuntime::mouseScrollDelta() const { return Input::mouseScrollDelta(); }
engine::Vector3 EngineServiceRuntime::mousePosition() const { return Input::mousePosition(); }

// Names travel as views and are not copied at this level, so the caller's text has to stay alive
// until the call returns.
float EngineServiceRuntime::GetAxis(std::string_view axisName) const { return Input::GetAxis(axisName); }
float EngineServiceRuntime::GetAxisRaw(std::string_view axisName) const { return Input::GetAxisRaw(axisName); }
bool EngineServiceRuntime::GetButton(std::string_view buttonName) const { return Input::GetButton(buttonName); }
bool EngineServiceRuntime::GetButtonDown(std::string_view buttonName) const { return Input::GetButtonDown(buttonName); }
bool EngineServiceRuntime::GetButtonUp(std::string_view buttonName) const { return Input::GetButtonUp(buttonName); }
bool EngineServiceRuntime::GetKey(engine::KeyCode key) const { return Input::GetKey(key); }
bool EngineServiceRuntime::GetKeyDown(engine::KeyCode key) const { return Input::GetKeyDown(key); }
bool EngineServiceRuntime::GetKeyUp(engine::KeyCode key) const { return Input::GetKeyUp(key); }
bool EngineServiceRuntime::GetMouseButton(int button) const { return Input::GetMouseButton(button); }
bool EngineServiceRuntime::GetMouseButtonDown(int button) const { return Input::GetMouseButtonDown(button); }
bool EngineServiceRuntime::GetMouseButtonUp(int button) const { return Input::GetMouseButtonUp(button); }
// The index is handed on without a range check here; touchCount gives the number of touches to
// compare it with.
engine::Touch EngineServiceRuntime::GetTouch(int index) const { return Input::GetTouch(index); }

}  // namespace tovrik
