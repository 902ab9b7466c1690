#pragma once
// Timed input replayed into the game: one event a line, "<seconds> <action> [args]".
//
//   # comment
//   0.5 key Space            press and release the next frame
//   0.6 keydown LeftArrow
//   0.9 keyup LeftArrow
//   1.0 click Canvas/Start   press and release on the middle of a named object
//   1.2 mousemove 640 360    pixels, y up from the bottom
//   1.3 mousedown 0
//   1.4 mouseup 0
//   1.5 scroll -1
//   9.0 quit
//
// Seconds are real time since start-up (the frame clock with --fixed-dt).
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class InputScript {
public:
    struct Step {
        double time = 0;
        std::string action;
        std::vector<std::string> args;
        int line = 0;
    };

    static std::optional<InputScript> Parse(const std::string& text, std::string& error);
    static std::optional<InputScript> Load(const std::string& file, std::string& error);

    // Feeds every step that is due; call once a frame after the platform's events.
    void Apply(double now);
    bool Finished() const { return next_ >= steps_.size() && releases_.empty(); }
    const std::vector<Step>& steps() const { return steps_; }

    // Where a click on an object lands, in screen pixels.
    static Vector2 ScreenPointOf(GameObject* go);

private:
    std::vector<Step> steps_;
    size_t next_ = 0;
    struct Release {
        int kind;  // 0 key, 1 mouse button
        int code;
    };
    std::vector<Release> releases_;
};

}  // namespace engine
