/*
 * Reads a script of timed input and plays it into InputFeed. Load hands the file's text to Parse,
 * which checks every line and sorts the steps by time, so Apply can convert arguments without
 * testing them again. Apply is called once a frame and moves a cursor through the steps without
 * going back. Short presses leave an entry in releases_, which the next call to Apply lets go
 * before it runs new steps.
 */
#include "engine/core/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"

namespace engine {
namespace {
// Splits on blanks; the rest of the line after a click is one path (names may hold blanks).
std::vector<std::string> Words(const std::string& line) {
    // Stream extraction also counts tabs and carriage returns as blanks, so Windows line endings
    // leave nothing on the last word.
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}
// A finite decimal no larger than limit in size (times, pixels, wheel steps); "1e39" is refused
// rather than overflowing the float it becomes.
bool IsNumber(const std::string& s, double limit = 1e6) {
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        // Comparing used with the length refuses trailing text such as "1.5s", which stod alone
        // would read as 1.5.
        return used == s.size() && std::isfinite(v) && std::fabs(v) <= limit;
    } catch (...) {
        return false;
    }
}
}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so messages give the line as an
        // editor shows it.
        ++number;
        // A hash cuts the line wherever it stands, also inside a quoted path.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        auto words = Words(line);
        if (words.empty()) continue;
        // One bad line refuses the whole script; the steps read so far are dropped.
        auto fail = [&](const std::string& why) {
            error = "Input script line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        // The order matters: the word count guards words[0], and IsNumber guards stod, which would
        // throw on text. Times may reach 1e7 seconds, above the default limit of 1e6.
        if (words.size() < 2 || !IsNumber(words[0], 1e7) || std::stod(words[0]) < 0)
            return fail("expected '<seconds> <action> [args]'");
        Step s;
        s.time = std::stod(words[0]);
        s.action = words[1];
        s.line = number;
        if (s.action == "click") {
            // The word before it is a number, so the first "click" found is the action. In '1.0
            // click "Main Menu/Start"' it begins at 4, so the path is cut from 9.
            size_t at = line.find("click") + 5;
            std::string path = line.substr(at);
            path.erase(0, path.find_first_not_of(" \t"));
            // For a path of blanks alone the first erase empties the string; here npos + 1 wraps
            // to 0, which is harmless, and the empty check below reports it.
            path.erase(path.find_last_not_of(" \t\r") + 1);
            // The length test keeps a single quote mark from counting as both ends.
            if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
            if (path.empty()) return fail("click needs an object path");
            s.args = {path};
        } else {
            s.args.assign(words.begin() + 2, words.end());
            const auto& a = s.args;
            if (s.action == "key" || s.action == "keydown" || s.action == "keyup") {
                if (a.size() != 1 || KeyCodeFromName(a[0]) == KeyCode::None) return fail("unknown key");
            } else if (s.action == "mousemove") {
                if (a.size() != 2 || !IsNumber(a[0]) || !IsNumber(a[1])) return fail("mousemove needs X Y");
            } else if (s.action == "mousedown" || s.action == "mouseup") {
                // No argument is allowed and means button 0, which Apply fills in.
                if (a.size() > 1 || (a.size() == 1 && a[0] != "0" && a[0] != "1" && a[0] != "2"))
                    return fail("mouse button is 0, 1 or 2");
            } else if (s.action == "scroll") {
                if (a.size() != 1 || !IsNumber(a[0])) return fail("scroll needs an amount");
            } else if (s.action != "quit") {
                return fail("unknown action '" + s.action + "'");
            }
        }
        script.steps_.push_back(std::move(s));
    }
    // Stable, so steps with equal times keep their order in the file; a keydown and keyup both at
    // 0.6 must not swap.
    std::stable_sort(script.steps_.begin(), script.steps_.end(),
                     [](const Step& a, const Step& b) { return a.time < b.time; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "Input script not found: " + file;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), error);
}

Vector2 InputScript::ScreenPointOf(GameObject* go) {
    // The engine's hook is asked first; without a hook, or when it gives no point, the object's
    // own geometry decides.
    if (Engine::Get().screenPointOf)
        if (auto p = Engine::Get().screenPointOf(go)) return *p;
    if (auto* rt = go->rectTransform()) {
        Vector3 c[4];
        rt->GetWorldCorners(c);
        // The middle of two opposite corners: (100, 50) and (300, 90) give (200, 70). The corners
        // are used as pixels and z is dropped.
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    Vector3 p = go->transform()->position();
    return {p.x, p.y};
}

void InputScript::Apply(double now) {
    // Releases from last frame's presses first, so a press lasts exactly one frame.
    for (const Release& r : releases_) {
        if (r.kind == 0) InputFeed::KeyUp(static_cast<KeyCode>(r.code));
        else InputFeed::MouseButton(r.code, false);
    }
    releases_.clear();
    // Runs every step that is due, not one a frame: after a slow start with now at 1.0, steps at
    // 0.5, 0.6 and 1.0 all run in this call.
    while (next_ < steps_.size() && steps_[next_].time <= now) {
        // The cursor moves on before the step runs, so a click whose object is missing is logged
        // and skipped, not tried again next frame.
        const Step& s = steps_[next_++];
        const auto& a = s.args;
        if (s.action == "key") {
            KeyCode k = KeyCodeFromName(a[0]);
            InputFeed::KeyDown(k);
            // Queued for the next call; sending the release now would put press and release in the
            // same frame.
            releases_.push_back({0, static_cast<int>(k)});
        } else if (s.action == "keydown") {
            InputFeed::KeyDown(KeyCodeFromName(a[0]));
        } else if (s.action == "keyup") {
            InputFeed::KeyUp(KeyCodeFromName(a[0]));
        } else if (s.action == "mousemove") {
            InputFeed::MouseMove({std::stof(a[0]), std::stof(a[1])});
        } else if (s.action == "mousedown" || s.action == "mouseup") {
            InputFeed::MouseButton(a.empty() ? 0 : std::stoi(a[0]), s.action == "mousedown");
        } else if (s.action == "scroll") {
            InputFeed::Scroll({0, std::stof(a[0])});
        } else if (s.action == "click") {
            // Looked up when the step is due, so a script may name objects that are created after
            // it was parsed.
            GameObject* go = GameObject::Find(a[0]);
            if (!go) {
                Log::Warning("Input script line " + std::to_string(s.line) + ": no active object '" + a[0] + "'");
                continue;
            }
            // The pointer moves first, so the press happens at the target and not at the old
            // position.
            InputFeed::MouseMove(ScreenPointOf(go));
            InputFeed::MouseButton(0, true);
            releases_.push_back({1, 0});
        } else if (s.action == "quit") {
            Application::Quit();
        }
    }
}

}  // namespace engine
