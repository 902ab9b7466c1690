#pragma once
// Looks at the user interface on screen as a player would and lists what is broken: texts
// that do not fit, are cut off, too small to read or show an undefined key; controls that lie
// partly off the screen, overlap one another or cannot be hit by the pointer.
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace tovrik::tour {

enum class Check {
    TextOverflow,   // the text needs more room than its rectangle
    TextCutOff,     // lines dropped, or glyphs clipped by a mask or the screen edge
    TextTooSmall,   // drawn below the readable size
    MissingGlyphs,  // no font has some of its characters
    UndefinedKey,   // shows a localization key that has no text
    MissingAsset,   // the log says a picture or another resource is missing
    BlankPicture,   // a white box where a picture should be (an image without its sprite)
    OffScreen,      // a control lies partly outside the screen
    ControlCutOff,  // a control partly clipped by a mask that is not a scroll view's
    Covered,        // a control partly hidden behind another picture of its canvas
    Overlap,        // two controls of one canvas overlap
    Unreachable,    // a control the pointer cannot hit at its middle
    ClickIgnored,   // a click a player makes did not do what it shows
    EmptyTitle,     // a dialog frame's title band with nothing in it
};

const char* CheckName(Check check);

struct Fault {
    Check check;
    std::string object;  // path from the root ("Canvas/Panel/Button")
    std::string detail;
};

struct AuditSettings {
    // Text below this height in screen pixels counts as unreadable (auto-size included).
    float readablePixels = 12;
    // Slack in screen pixels before a rectangle counts as outside another or overlapping.
    float tolerance = 2;
};

// The faults of everything shown this frame (run after the frame's layout).
std::vector<Fault> AuditScreen(const AuditSettings& settings = {});

// Faults for the log lines that report a missing picture, sound, template or text.
std::vector<Fault> AuditLog(const std::vector<std::string>& lines);

// "Canvas/Panel/Button".
std::string PathOf(const engine::GameObject* go);

}  // namespace tovrik::tour
