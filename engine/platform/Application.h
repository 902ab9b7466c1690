#pragma once
// App-wide facts and the request to quit.
#include <string>

namespace engine {

class Application {
public:
    // Asks the frame loop to end after the current frame.
    static void Quit();
    static bool QuitRequested();
    static void ResetQuit();

    // The storage folder (Storage::Root()) as text.
    static std::string persistentDataPath();

    // The app's version text, set by the app at start-up ("1.0" until then).
    static std::string version();
    static void SetVersion(std::string version);
};

}  // namespace engine
