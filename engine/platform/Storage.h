#pragma once
// The app's storage folder: every relative path of FileAccess is under it.
#include <filesystem>

namespace engine {

class Storage {
public:
    // $XDG_DATA_HOME/tovrik, else ~/.local/share/tovrik, unless SetRoot chose
    // another folder. The folder is created on first use.
    static std::filesystem::path Root();
    // Used by the engine's storage option and by tests (a temporary folder).
    static void SetRoot(const std::filesystem::path& root);
    // Forgets a root set by SetRoot; the next Root() works out the default again.
    static void ResetRoot();
    // The default folder from the environment, without creating it.
    static std::filesystem::path DefaultRoot();
};

}  // namespace engine
