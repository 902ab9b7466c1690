/*
 * Turns key, mouse, touch and text events into state that game code can poll frame by frame.
 * InputFeed writes into one shared InputState, Input reads from it, and Input::BeginFrame
 * separates the frames: it clears the per-frame parts (down and up flags, mouse movement, scroll,
 * text, finished touches) and carries out releases and touch ends put off from the frame before.
 * Named axes are computed from the same key states, with a smoothed value kept per axis. Nothing
 * here takes a lock, so feeding and reading belong on one thread.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <set>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

enum class AxisSource { Keys, MouseX, MouseY, ScrollY };

struct NamedInput {
    std::string_view name;
    AxisSource source;
    std::array<KeyCode, 3> positive;
    std::array<KeyCode, 3> negative;
    float sensitivity;  // units a second toward the raw value
    float gravity;      // units a second back to 0
    bool snap;          // jump to 0 when the direction reverses
};

constexpr KeyCode None = KeyCode::None;
constexpr float MouseAxisScale = 0.1f;

// Submit and Cancel are buttons first; their axis follows the keys at once.
constexpr std::array<NamedInput, 7> NamedInputs = {{
    {"Horizontal", AxisSource::Keys, {KeyCode::RightArrow, KeyCode::D, None}, {KeyCode::LeftArrow, KeyCode::A, None}, 3, 3, true},
    {"Vertical", AxisSource::Keys, {KeyCode::UpArrow, KeyCode::W, None}, {KeyCode::DownArrow, KeyCode::S, None}, 3, 3, true},
    {"Submit", AxisSource::Keys, {KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Space}, {None, None, None}, 1000, 1000, false},
    {"Cancel", AxisSource::Keys, {KeyCode::Escape, None, None}, {None, None, None}, 1000, 1000, false},
    {"Mouse X", AxisSource::MouseX, {None, None, None}, {None, None, None}, 0, 0, false},
    {"Mouse Y", AxisSource::MouseY, {None, None, None}, {None, None, None}, 0, 0, false},
    {"Mouse ScrollWheel", AxisSource::ScrollY, {None, None, None}, {None, None, None}, 0, 0, false},
}};

// held and down can be true together, and so can up and down when a key held from before is
// released and pressed again within one frame. releaseNextFrame is set only while held is true.
struct KeyState {
    bool held = false;
    bool down = false;
    bool up = false;
    bool releaseNextFrame = false;  // pressed and released within this frame
};

struct AxisState {
    float value = 0;
    uint64_t advancedFrame = 0;
};

struct TouchState {
    int64_t sourceId = 0;
    Touch touch;
    bool endNextFrame = false;  // began and ended within one frame
    TouchPhase endPhase = TouchPhase::Ended;
    bool movedThisFrame = false;
    float sinceChange = 0;
};

struct InputState {
    std::array<KeyState, KeyCodeCount> keys{};
    std::array<AxisState, NamedInputs.size()> axes{};
    uint64_t frame = 0;
    float deltaTime = 0;
    Vector2 mouse;
    bool mouseKnown = false;
    Vector2 mouseDelta;
    Vector2 scroll;
    std::string text;
    std::vector<TouchState> touches;
    bool focus = true;
    bool touchSupported = false;
    std::set<std::string, std::less<>> reportedNames;
};

InputState& S() {
    static InputState state;
    return state;
}

// Null for None, Count and values outside the enumeration; a negative value turns into a huge
// index and fails the same test. The public key functions rely on this to take any KeyCode.
KeyState* Key(KeyCode key) {
    auto index = static_cast<size_t>(key);
    if (key == KeyCode::None || index >= KeyCodeCount) return nullptr;
    return &S().keys[index];
}

// Adds the button number to Mouse0, so Mouse0, Mouse1 and Mouse2 must stay adjacent in the
// enumeration: button 2 gives Mouse2, button 3 gives None, which Key then rejects.
KeyCode MouseKey(int button) {
    return button >= 0 && button <= 2 ? static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button) : None;
}

const NamedInput* Find(std::string_view name, size_t* index = nullptr) {
    for (size_t i = 0; i < NamedInputs.size(); ++i)
        if (NamedInputs[i].name == name) {
            if (index) *index = i;
            return &NamedInputs[i];
        }
    auto& reported = S().reportedNames;
    if (reported.find(name) == reported.end()) {
        reported.emplace(name);
        Log::Error("Input: no button or axis is named \"" + std::string(name) + "\"");
    }
    return nullptr;
}

template <typename Pred>
bool AnyKey(const std::array<KeyCode, 3>& keys, Pred pred) {
    for (KeyCode k : keys)
        if (k != None && pred(S().keys[static_cast<size_t>(k)])) return true;
    return false;
}

// Mouse sources give this frame's movement times 0.1, with no limit: 25 pixels read as 2.5. Keys
// give -1, 0 or 1, and holding both directions cancels to 0.
float RawValue(const NamedInput& in) {
    switch (in.source) {
        case AxisSource::MouseX: return S().mouseDelta.x * MouseAxisScale;
        case AxisSource::MouseY: return S().mouseDelta.y * MouseAxisScale;
        case AxisSource::ScrollY: return S().scroll.y * MouseAxisScale;
        case AxisSource::Keys: break;
    }
    auto held = [](const KeyState& k) { return k.held; };
    return (AnyKey(in.positive, held) ? 1.0f : 0.0f) - (AnyKey(in.negative, held) ? 1.0f : 0.0f);
}

// One smoothing step per frame, taken at the first read in the frame or, when
// nothing read the axis, at the start of the next frame.
void Advance(size_t index) {
    InputState& s = S();
    AxisState& axis = s.axes[index];
    // At most one step per frame: a second read in the same frame returns the value already
    // computed, even if more key events arrived in between.
    if (axis.advancedFrame == s.frame) return;
    axis.advancedFrame = s.frame;
    const NamedInput& in = NamedInputs[index];
    if (in.source != AxisSource::Keys) return;
    float target = RawValue(in);
    if (target != 0) {
        // On a reversal the old value is dropped before stepping. At 0.5 with target -1,
        // sensitivity 3 and a 0.02 s frame, the value becomes 0 and then -0.06; without the snap
        // it would be 0.44.
        if (in.snap && axis.value != 0 && (axis.value > 0) != (target > 0)) axis.value = 0;
        axis.value = Mathf::MoveTowards(axis.value, target, in.sensitivity * s.deltaTime);
    } else {
        axis.value = Mathf::MoveTowards(axis.value, 0, in.gravity * s.deltaTime);
    }
}

// Finds only a touch that is still down. One that has ended, or is marked to end next frame, no
// longer counts, so a second tap with the same sourceId in that frame starts a touch of its own.
TouchState* FindTouch(int64_t sourceId) {
    for (auto& t : S().touches)
        if (t.sourceId == sourceId && t.touch.phase != TouchPhase::Ended && t.touch.phase != TouchPhase::Canceled &&
            !t.endNextFrame)
            return &t;
    return nullptr;
}

// Ended touches keep their number until BeginFrame removes them. With ids 0 and 2 in the list the
// result is 1; the loop stops because the list is finite.
int FreeFingerId() {
    for (int id = 0;; ++id) {
        bool used = std::any_of(S().touches.begin(), S().touches.end(),
                                [id](const TouchState& t) { return t.touch.fingerId == id; });
        if (!used) return id;
    }
}

void MoveTouch(TouchState& t, Vector2 position) {
    // Several moves in one frame add up in deltaPosition, but only the first takes over
    // sinceChange. After moves in frames 1 and 4 at 0.02 s each, deltaTime in frame 4 is 0.06.
    if (!t.movedThisFrame) {
        t.touch.deltaTime = t.sinceChange;
        t.sinceChange = 0;
        t.movedThisFrame = true;
    }
    t.touch.deltaPosition += position - t.touch.position;
    t.touch.position = position;
    // Began outlasts moves in the same frame, so readers do not miss the start and TouchEnd can
    // still tell that the touch is new.
    if (t.touch.phase != TouchPhase::Began) t.touch.phase = TouchPhase::Moved;
}

}  // namespace

// ---- Input ----

bool Input::GetKey(KeyCode key) {
    const KeyState* k = Key(key);
    return k && k->held;
}
bool Input::GetKeyDown(KeyCode key) {
    const KeyState* k = Key(key);
    return k && k->down;
}
bool Input::GetKeyUp(KeyCode key) {
    const KeyState* k = Key(key);
    return k && k->up;
}
bool Input::anyKey() {
    return std::any_of(S().keys.begin(), S().keys.end(), [](const KeyState& k) { return k.held; });
}
bool Input::anyKeyDown() {
    return std::any_of(S().keys.begin(), S().keys.end(), [](const KeyState& k) { return k.down; });
}

bool Input::GetMouseButton(int button) { return GetKey(MouseKey(button)); }
bool Input::GetMouseButtonDown(int button) { return GetKeyDown(MouseKey(button)); }
bool Input::GetMouseButtonUp(int button) { return GetKeyUp(MouseKey(button)); }
Vector3 Input::mousePosition() { return Vector3(S().mouse); }
Vector2 Input::mouseScrollDelta() { return S().scroll; }
bool Input::mousePresent() { return true; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) {
        Log::Error("Input.GetTouch called with " + std::to_string(index) + " while " + std::to_string(touchCount()) +
                   " touches are present");
        return Touch{};
    }
    return S().touches[static_cast<size_t>(index)].touch;
}
bool Input::touchSupported() { return S().touchSupported; }

float Input::GetAxis(std::string_view name) {
    size_t index = 0;
    const NamedInput* in = Find(name, &index);
    if (!in) return 0;
    if (in->source != AxisSource::Keys) return RawValue(*in);
    Advance(index);
    return S().axes[index].value;
}

float Input::GetAxisRaw(std::string_view name) {
    const NamedInput* in = Find(name);
    return in ? RawValue(*in) : 0.0f;
}

// Either side counts, so "Horizontal" is held when both directions are pressed although its raw
// value is then 0.
bool Input::GetButton(std::string_view name) {
    const NamedInput* in = Find(name);
    auto held = [](const KeyState& k) { return k.held; };
    return in && (AnyKey(in->positive, held) || AnyKey(in->negative, held));
}
bool Input::GetButtonDown(std::string_view name) {
    const NamedInput* in = Find(name);
    auto down = [](const KeyState& k) { return k.down; };
    return in && (AnyKey(in->positive, down) || AnyKey(in->negative, down));
}
bool Input::GetButtonUp(std::string_view name) {
    const NamedInput* in = Find(name);
    auto up = [](const KeyState& k) { return k.up; };
    return in && (AnyKey(in->positive, up) || AnyKey(in->negative, up));
}

std::string Input::inputString() { return S().text; }
bool Input::applicationHasFocus() { return S().focus; }

void Input::BeginFrame(float unscaledDeltaTime) {
    InputState& s = S();
    // Close the last frame's smoothing with its final key states.
    for (size_t i = 0; i < NamedInputs.size(); ++i) Advance(i);
    // Must follow the loop above: Advance compares against the frame number and uses the deltaTime
    // of the frame that is closing.
    ++s.frame;
    s.deltaTime = std::max(0.0f, unscaledDeltaTime);

    for (KeyState& k : s.keys) {
        k.down = false;
        k.up = false;
        // A tap from the last frame is released here, after the old flags are cleared, so its up
        // flag lasts for the whole new frame.
        if (k.releaseNextFrame) {
            k.releaseNextFrame = false;
            k.held = false;
            k.up = true;
        }
    }
    s.mouseDelta = {};
    s.scroll = {};
    s.text.clear();

    // Ended touches go before the loop below gives deferred ones their end phase; in the other
    // order those would be erased before anyone could read the end.
    std::erase_if(s.touches, [](const TouchState& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    for (TouchState& t : s.touches) {
        t.touch.phase = t.endNextFrame ? t.endPhase : TouchPhase::Stationary;
        t.endNextFrame = false;
        t.touch.deltaPosition = {};
        t.movedThisFrame = false;
        t.sinceChange += s.deltaTime;
    }
}

void Input::ResetAll() { S() = InputState{}; }

// ---- InputFeed ----

void InputFeed::KeyDown(KeyCode key) {
    KeyState* k = Key(key);
    if (!k) return;
    if (k->releaseNextFrame) {
        k->releaseNextFrame = false;  // pressed again before the frame ended: still held
        return;
    }
    if (k->held) return;
    k->held = true;
    k->down = true;
}

void InputFeed::KeyUp(KeyCode key) {
    KeyState* k = Key(key);
    // A release of a key that is not held is dropped, so up follows a press that was seen; Focus
    // depends on this when it calls KeyUp for all keys.
    if (!k || !k->held) return;
    if (k->down) {
        k->releaseNextFrame = true;
        return;
    }
    k->held = false;
    k->up = true;
}

void InputFeed::MouseMove(Vector2 position) {
    InputState& s = S();
    if (s.mouseKnown) s.mouseDelta += position - s.mouse;
    s.mouse = position;
    s.mouseKnown = true;
}

void InputFeed::MouseButton(int button, bool down) {
    KeyCode key = MouseKey(button);
    if (key == None) return;
    down ? KeyDown(key) : KeyUp(key);
}

void InputFeed::Scroll(Vector2 delta) { S().scroll += delta; }

void InputFeed::Text(std::string_view utf8) { S().text.append(utf8); }

void InputFeed::TouchBegin(int64_t sourceId, Vector2 position) {
    if (TouchState* existing = FindTouch(sourceId)) {
        // A begin without an end for the same finger: treat it as a move.
        MoveTouch(*existing, position);
        return;
    }
    TouchState t;
    t.sourceId = sourceId;
    t.touch.fingerId = FreeFingerId();
    t.touch.position = position;
    t.touch.phase = TouchPhase::Began;
    S().touches.push_back(t);
}

void InputFeed::TouchMove(int64_t sourceId, Vector2 position) {
    if (TouchState* t = FindTouch(sourceId)) MoveTouch(*t, position);
}

void InputFeed::TouchEnd(int64_t sourceId, Vector2 position) {
    TouchState* t = FindTouch(sourceId);
    if (!t) return;
    // The last stretch of movement is booked before the phase changes, since MoveTouch would turn
    // Ended back into Moved.
    if (position != t->touch.position) MoveTouch(*t, position);
    if (t->touch.phase == TouchPhase::Began) {
        t->endNextFrame = true;
        t->endPhase = TouchPhase::Ended;
    } else {
        t->touch.phase = TouchPhase::Ended;
    }
}

void InputFeed::TouchCancel(int64_t sourceId) {
    TouchState* t = FindTouch(sourceId);
    if (!t) return;
    if (t->touch.phase == TouchPhase::Began) {
        t->endNextFrame = true;
        t->endPhase = TouchPhase::Canceled;
    } else {
        t->touch.phase = TouchPhase::Canceled;
    }
}

void InputFeed::Focus(bool hasFocus) {
    InputState& s = S();
    s.focus = hasFocus;
    if (hasFocus) return;
    // Starts at 1 to pass over None. Keys pressed in this very frame are released in the next, as
    // KeyUp does for a tap.
    for (size_t i = 1; i < KeyCodeCount; ++i) KeyUp(static_cast<KeyCode>(i));
    std::vector<int64_t> ids;
    for (const auto& t : s.touches) ids.push_back(t.sourceId);
    for (int64_t id : ids) TouchCancel(id);
}

void InputFeed::SetTouchSupported(bool supported) { S().touchSupported = supported; }

}  // namespace engine
