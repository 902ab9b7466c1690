#pragma once
// The start-up's scenes ("App Startup", "Opening Logos") and templates (the kept objects,
// the language chooser, the privacy-policy dialog).
namespace tovrik {

class StartupScenes {
public:
    static void Register();
};

}  // namespace tovrik
