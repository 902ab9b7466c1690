#include "online/showcase/BannerController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"
#include "framework/widgets/URLController.h"
#include "music/profiles/Overlord.h"
#include "online/showcase/CheckAdBanner.h"

namespace tovrik {

void BannerController::Awake() { gameObject()->SetActive(CheckAdBanner::ShouldShowBanner); }

void BannerController::Setup(std::function<void()> onCloseCallback) {
    onClose = std::move(onCloseCallback);
    if (znrButton) znrButton->onClick.Add([] { URLController::OpenURL(ZantorelStoreLink, false); });
}

void BannerController::EnterAnimation() {
    if (!znrBanner) return;
    znrBanner->SetActive(true);
    // The banner's video is not played here; its picture stands in.
    StartCoroutine(ShowCloseButtonLater());
    engine::DOLocalMoveX(znrBanner->transform(), -270.0f, 1.0f).SetEase(engine::Ease::OutCirc);
}

engine::Routine BannerController::ShowCloseButtonLater() {
    co_await engine::WaitForSeconds{CloseButtonDelay};
    if (!CloseButton) co_return;
    if (!closeBound_) {
        closeBound_ = true;
        engine::Ref<BannerController> self(this);
        CloseButton->onClick.Add([self] {
            if (self) self->ExitAnimation();
        });
    }
    CloseButton->gameObject()->SetActive(true);
}

void BannerController::ExitAnimation() {
    if (znrBanner) engine::DOLocalMoveX(znrBanner->transform(), -2000.0f, 1.0f).SetEase(engine::Ease::OutCirc);
    if (onClose) onClose();
    Overlord::ShowZNRScene = false;
}

}  // namespace tovrik
