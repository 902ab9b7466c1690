#pragma once
// The engine's command line (the game itself reads none).
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct EngineOptions {
    std::string video = "auto";  // sdl, null, auto (sdl when a display is found)
    std::string audio = "auto";
    std::optional<std::string> storage;
    std::optional<std::string> resources;
    std::optional<std::string> inputScript;
    std::optional<std::string> micFile;
    std::optional<std::string> screenshot;
    int frames = -1;       // run this many frames, then quit
    double fixedDt = 0.0;  // 0: the wall clock
    int width = 1280;
    int height = 720;
    std::string title = "Tovrik";

    // False with a message for unknown options and bad values.
    static bool Parse(const std::vector<std::string>& args, EngineOptions& out, std::string& error);
    static std::string Usage();
};

}  // namespace engine
