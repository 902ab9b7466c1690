#pragma once
// Per-frame input state: keys, mouse, touches, named buttons and axes.
//
// Frame contract: the frame loop calls Input::BeginFrame once at the start of
// every frame, then feeds that frame's events through InputFeed. What is fed
// in frame N reads as Down / Up during exactly frame N. A key pressed and
// released within one frame reads as Down and held in that frame and as Up in
// the next one, so no tap is lost and GetKeyDown always implies GetKey. Touches
// follow the same rule: a touch that begins and ends in one frame is Began in
// that frame and Ended in the next.
//
// Positions are window pixels with y going up from the bottom of the window;
// the backend flips the system's top-down y before feeding.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
enum class TouchType { Direct, Indirect, Stylus };

struct Touch {
    int fingerId = 0;  // the smallest number no other current touch uses
    Vector2 position;
    Vector2 deltaPosition;  // movement during this frame
    float deltaTime = 0;    // seconds between this frame's movement and the one before
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
    TouchType type = TouchType::Direct;
};

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Keys and mouse buttons alike.
    static bool anyKey();
    static bool anyKeyDown();

    // Buttons 0 (left), 1 (right), 2 (middle); others read as not pressed.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();  // scroll fed during this frame
    static bool mousePresent();

    static int touchCount();
    // In order of arrival; an index out of range logs an error and gives a
    // default touch.
    static Touch GetTouch(int index);
    static bool touchSupported();

    // Named inputs: "Horizontal" (Left/Right arrows, A/D), "Vertical" (Up/Down
    // arrows, W/S), "Submit" (Return, keypad Enter, Space), "Cancel" (Escape),
    // "Mouse X" / "Mouse Y" (this frame's mouse movement in pixels × 0.1),
    // "Mouse ScrollWheel" (this frame's vertical scroll × 0.1). GetAxis moves
    // the key axes toward their raw value at 3 units a second, back to 0 at 3
    // units a second when released, and jumps to 0 first when the direction
    // reverses; the mouse axes are not smoothed. An unknown name logs an error
    // (once per name) and reads as 0 / false.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    // Held while any of the input's keys is held; Down / Up when any of them
    // went down / up this frame.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    // Text typed during this frame (UTF-8).
    static std::string inputString();
    static bool applicationHasFocus();

    // Called by the frame loop once per frame before the frame's events.
    static void BeginFrame(float unscaledDeltaTime);
    // Everything back to the state at start: nothing held, focus on, no touch
    // support. For tests.
    static void ResetAll();
};

// How backends and test scripts put events into Input; game code reads Input.
class InputFeed {
public:
    // Repeated downs of a held key (key repeat) are ignored.
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    static void MouseMove(Vector2 position);
    static void MouseButton(int button, bool down);
    static void Scroll(Vector2 delta);
    static void Text(std::string_view utf8);
    // sourceId: the backend's id of the finger, any number; Touch::fingerId is
    // assigned small.
    static void TouchBegin(int64_t sourceId, Vector2 position);
    static void TouchMove(int64_t sourceId, Vector2 position);
    static void TouchEnd(int64_t sourceId, Vector2 position);
    static void TouchCancel(int64_t sourceId);
    // Losing focus releases every key and button and cancels every touch: the
    // system sends no releases for what is let go while another window has
    // the focus.
    static void Focus(bool hasFocus);
    static void SetTouchSupported(bool supported);
};

}  // namespace engine
