#pragma once
// The main menu's banner for the sibling app Zantorel: it slides in with its video, offers the
// store page at once and, after 5 s, a close button. It is there only when the remote flag
// said so.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/routines/Routine.h"

namespace engine {
class Button;
class GameObject;
class Transform;
class VideoPlayer;
}  // namespace engine

namespace tovrik {

class BannerController : public engine::Component {
public:
    static inline std::string ZantorelStoreLink = "https://go.corvalen.com/zantorel";
    static constexpr float CloseButtonDelay = 5.0f;
    static constexpr const char* VideoClipPath = "Videos/Zantorel Banner";
    // Local x of the banner while shown, and where it waits out of sight.
    static constexpr float ShownX = -270.0f;
    static constexpr float HiddenX = -2000.0f;
    static constexpr float SlideSeconds = 1.0f;

    engine::Ref<engine::GameObject> znrBanner;
    engine::Ref<engine::Button> znrButton;
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::VideoPlayer> _videoPlayer;
    std::function<void()> onClose;

    void Awake() override;
    void Setup(std::function<void()> onCloseCallback);
    void EnterAnimation();
    void ExitAnimation();

    // The banner as the main menu shows it, under `parent` (a canvas).
    static BannerController* Build(engine::Transform* parent);

private:
    engine::Routine ShowCloseButtonLater();
    bool closeBound_ = false;
};

}  // namespace tovrik
