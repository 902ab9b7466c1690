#pragma once
// The main menu's banner for the sibling app Zantorel: it slides in, offers the store page at
// once and, after 5 s, a close button. It is there only when the remote flag said so.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/routines/Routine.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace tovrik {

class BannerController : public engine::Component {
public:
    static inline std::string ZantorelStoreLink = "https://go.corvalen.com/zantorel";
    static constexpr float CloseButtonDelay = 5.0f;

    engine::Ref<engine::GameObject> znrBanner;
    engine::Ref<engine::Button> znrButton;
    engine::Ref<engine::Button> CloseButton;
    std::function<void()> onClose;

    void Awake() override;
    void Setup(std::function<void()> onCloseCallback);
    void EnterAnimation();
    void ExitAnimation();

private:
    engine::Routine ShowCloseButtonLater();
    bool closeBound_ = false;
};

}  // namespace tovrik
