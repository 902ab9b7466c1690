#pragma once
// One app of the maker's family: name, subtitle, description, icon, age rating, the app's
// picture where its trailer would play, and a button to its store page.
#include <functional>
#include <string>

#include "framework/dialogs/Dialog.h"
#include "online/showcase/QuillmereApps.h"

namespace engine {
class Button;
class Image;
class TextUGUI;
class Transform;
}  // namespace engine

namespace tovrik {

class QuillmereAppDialog : public Dialog {
public:
    static constexpr const char* kTemplatePath = "Dialogs/Quillmere App Dialog";

    engine::Ref<engine::Image> iconApp;
    engine::Ref<engine::TextUGUI> appNameText, subtitleText, agesText, appDescriptionText;
    // Stands where the trailer plays: the app's picture (videos are not played here).
    engine::Ref<engine::Image> thumbnailImage;
    engine::Ref<engine::Button> getItNowButton;

    AppNames appName = AppNames::Tovrik;
    std::string redirectLinkAndroid;

    // Creates and opens the dialog; onExit runs when it is confirmed or cancelled (may be none).
    static QuillmereAppDialog* Create(AppNames app, std::function<void()> onExit);
    // The app's store page, after the player confirms.
    static bool OpenSite(AppNames app);

    void Setup();

    static void RegisterTemplate();
};

}  // namespace tovrik
