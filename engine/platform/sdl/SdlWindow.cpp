/*
 * Opens a resizable SDL window and turns its events into engine input. Each PumpEvents call drains
 * the SDL queue, translates keys, buttons and positions with the helpers here, and hands the
 * results to InputFeed, while a quit event goes to Application. The window size is copied to
 * Screen on opening and on every size change, and the position conversions read it back from there
 * to flip y. Open has to succeed before the events mean anything, and Close undoes it.
 */
#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Window.h"

namespace engine {
namespace {

// Contiguous ranges are mapped by offset, so SDLK_c, two past SDLK_a, becomes KeyCode::A + 2. This
// holds only while KeyCode lists its letters, digits, function keys and keypad digits
// consecutively and in the same order. Keys without a counterpart give KeyCode::None, which
// PumpEvents drops.
KeyCode FromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    // SDL places keypad 0 after keypad 9, so the range covers 1 to 9 and the switch below handles
    // 0.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (k - SDLK_KP_1));
    switch (k) {
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
        case SDLK_KP_0: return KeyCode::Keypad0;
        default: return KeyCode::None;
    }
}

// SDL numbers the middle button 2 and the right one 3, while the input state wants right as 1 and
// middle as 2, so the value can't just be shifted by one. Other buttons give -1 and are ignored by
// the caller.
int MouseButtonIndex(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

class SdlVideo final : public VideoBackend {
public:
    // Harmless after an explicit Close, which leaves window_ null.
    ~SdlVideo() override { Close(); }

    bool Open(const std::string& title, int width, int height, std::string& error) override {
        // SDL counts the starts of each subsystem, so this one needs exactly one matching
        // SDL_QuitSubSystem: in the failure path below or in Close.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("SDL video could not start: ") + SDL_GetError();
            return false;
        }
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            // The message is read before the subsystem shuts down, while it still describes the
            // failed window.
            error = std::string("The window could not be opened: ") + SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return false;
        }
        // SDL_TEXTINPUT events arrive only while text input is on; PumpEvents passes them on as
        // typed text.
        SDL_StartTextInput();
        // SDL may give a window of another size than requested, so the real one is read back.
        UpdateSize();
        InputFeed::SetTouchSupported(SDL_GetNumTouchDevices() > 0);
        return true;
    }

    void Close() override {
        // A null window means Open failed, never ran or was already undone, so there is no
        // subsystem start left to balance.
        if (!window_) return;
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    void PumpEvents() override {
        SDL_Event e;
        // Drains the whole queue, so no event waits for a later frame.
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: Application::Quit(); break;
                case SDL_KEYDOWN:
                    // SDL repeats the key-down event while a key is held; only the first counts as
                    // a press. Text input still repeats, as it comes through its own event.
                    if (!e.key.repeat)
                        if (KeyCode k = FromSdl(e.key.keysym.sym); k != KeyCode::None) InputFeed::KeyDown(k);
                    break;
                case SDL_KEYUP:
                    if (KeyCode k = FromSdl(e.key.keysym.sym); k != KeyCode::None) InputFeed::KeyUp(k);
                    break;
                case SDL_TEXTINPUT: InputFeed::Text(e.text.text); break;
                case SDL_MOUSEMOTION:
                    // SDL also makes mouse events out of touches. They are skipped here and for
                    // buttons, or one finger would count as both a touch and a mouse.
                    if (e.motion.which != SDL_TOUCH_MOUSEID) InputFeed::MouseMove(ToScreen(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which != SDL_TOUCH_MOUSEID) {
                        // The position goes in before the button, so that a click is seen where it
                        // happened even without a motion event before it.
                        InputFeed::MouseMove(ToScreen(e.button.x, e.button.y));
                        if (int b = MouseButtonIndex(e.button.button); b >= 0)
                            InputFeed::MouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
                    }
                    break;
                // The precise values keep the fractions of a wheel step that smooth wheels and
                // touchpads send.
                case SDL_MOUSEWHEEL: InputFeed::Scroll({e.wheel.preciseX, e.wheel.preciseY}); break;
                case SDL_FINGERDOWN: InputFeed::TouchBegin(e.tfinger.fingerId, FingerToScreen(e.tfinger)); break;
                case SDL_FINGERMOTION: InputFeed::TouchMove(e.tfinger.fingerId, FingerToScreen(e.tfinger)); break;
                case SDL_FINGERUP: InputFeed::TouchEnd(e.tfinger.fingerId, FingerToScreen(e.tfinger)); break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) InputFeed::Focus(true);
                    else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) InputFeed::Focus(false);
                    else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                    break;
                default: break;
            }
        }
    }

    bool IsHeadless() const override { return false; }
    const char* Name() const override { return "sdl"; }
    void* NativeWindow() const override { return window_; }

private:
    // Everything that asks Screen for its size, the y flips below included, depends on this
    // running after each change.
    void UpdateSize() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        Screen::SetSize(w, h);
    }
    // Window y runs down; the game's screen y runs up from the bottom.
    Vector2 ToScreen(int x, int y) const { return {float(x), float(Screen::height() - y)}; }
    // SDL gives finger positions as fractions of the window with y down. On an 800 by 600 screen,
    // (0.5, 0.25) becomes (400, 450).
    Vector2 FingerToScreen(const SDL_TouchFingerEvent& f) const {
        return {f.x * Screen::width(), (1.0f - f.y) * Screen::height()};
    }
    // Owned here; null whenever no window is open.
    SDL_Window* window_ = nullptr;
};

}  // namespace

std::unique_ptr<VideoBackend> CreateSdlVideo() { return std::make_unique<SdlVideo>(); }

}  // namespace engine
