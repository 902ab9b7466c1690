// The game executable: engine options in, the first scene out.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    // Skips argv[0], the program name.
    std::vector<std::string> args(argv + 1, argv + argc);
    engine::EngineOptions options;
    std::string error;
    // Exit status 2 means bad options, 1 an engine that did not start.
    if (!engine::EngineOptions::Parse(args, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    engine::Engine& e = engine::Engine::Get();
    if (!e.Init(options, error)) {
        std::fprintf(stderr, "tovrik: %s\n", error.c_str());
        return 1;
    }
    tovrik::Game::Start();
    // The loop's result is kept across Shutdown, so it can still become the exit status.
    int code = e.Run();
    e.Shutdown();
    return code;
}
