#pragma once
// One app of the maker's family: name, subtitle, description, icon, age rating, the trailer
// video with its still picture, and a button to the app's store page.
#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "framework/dialogs/Dialog.h"
#include "online/showcase/QuillmereApps.h"
#include "engine/routines/Routine.h"

namespace engine {
class Button;
class Image;
class RawImage;
class ScrollRect;
class TextUGUI;
class Texture;
class Transform;
class VideoPlayer;
}  // namespace engine

namespace tovrik {

class QuillmereAppDialog : public Dialog {
public:
    static constexpr const char* kTemplatePath = "Dialogs/Quillmere App Dialog";
    // The video service's thumbnail host (a setting).
    static inline std::string ThumbnailHost = "https://img.youtube.com";
    // The video page form, then the service's short links.
    static const std::regex& VideoIdPattern(int which);
    static constexpr int VideoIdPatternCount = 2;
    static constexpr float SpinnerTurnSeconds = 2.0f;

    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::Image> iconApp;
    engine::Ref<engine::TextUGUI> appNameText, subtitleText, agesText, appDescriptionText;
    engine::Ref<engine::RawImage> thumbnailImage;
    engine::Ref<engine::RawImage> videoImage;
    engine::Ref<engine::Image> loadingImage;
    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<engine::Button> getItNowButton;
    engine::Ref<engine::Button> playVideoButton;

    AppNames appName = AppNames::Tovrik;
    std::string redirectLinkAndroid;

    // Creates and opens the dialog; onExit runs when it is confirmed or cancelled (may be none).
    static QuillmereAppDialog* Create(AppNames app, std::function<void()> onExit);
    // The app's store page, after the player confirms.
    static bool OpenSite(AppNames app);
    // Routines that run on the caller's host and leave their answer in `result`:
    // "watch?v=" and the trailer's video id, from where the trailer link leads;
    static engine::Routine GetFinalYoutubeLink(std::string trailerLink, std::shared_ptr<std::string> result);
    // the trailer's still picture, or none.
    static engine::Routine LoadVideoThumbnailFromYouTube(std::string watchLink,
                                                         std::shared_ptr<std::shared_ptr<engine::Texture>> result);
    // What a final address says: "watch?v=" and the id (empty when no pattern matches).
    static std::string WatchLinkOf(std::string finalAddress);

    // Runs on after the dialog has opened, as a routine of the dialog: the picture, the video
    // and the play button come as their requests finish.
    engine::Routine Setup();

    static void RegisterTemplate();
};

}  // namespace tovrik
