/*
 * Builds a promotional panel with a looping, silent video and two buttons, slides it in and out
 * along x, and reports its closing through a callback. Build makes the objects and leaves the
 * panel inactive, Setup then supplies the store action and the callback, and EnterAnimation starts
 * video, slide and the delayed close button, whose click leads to ExitAnimation. The remote flag
 * is read in Awake, so an answer that arrives later does not change this object's active state.
 */
#include "online/showcase/BannerController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Shortcuts.h"
#include "engine/core/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/widgets/URLController.h"
#include "music/profiles/Overlord.h"
#include "online/showcase/CheckAdBanner.h"

namespace tovrik {

void BannerController::Awake() { gameObject()->SetActive(CheckAdBanner::ShouldShowBanner); }

void BannerController::Setup(std::function<void()> onCloseCallback) {
    // The callback is replaced but the click listener is added, so call this once per banner; a
    // second call would open the store page twice per click.
    onClose = std::move(onCloseCallback);
    if (znrButton) znrButton->onClick.Add([] { URLController::OpenURL(ZantorelStoreLink, false); });
}

void BannerController::EnterAnimation() {
    if (!znrBanner) return;
    znrBanner->SetActive(true);
    if (_videoPlayer) _videoPlayer->Play();
    // The wait runs alongside the slide: the button appears 5 s after entry begins, about 4 s
    // after the 1 s slide ends.
    StartCoroutine(ShowCloseButtonLater());
    engine::DOLocalMoveX(znrBanner->transform(), ShownX, SlideSeconds).SetEase(engine::Ease::OutCirc);
}

engine::Routine BannerController::ShowCloseButtonLater() {
    co_await engine::WaitForSeconds{CloseButtonDelay};
    if (!CloseButton) co_return;
    // Binds the click just once. If the banner enters again, a second listener would make one
    // click run ExitAnimation, and so onClose, twice.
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
    // The panel stays active at HiddenX afterwards, so the video is paused here. onClose runs as
    // soon as the slide has started, not when it ends, and before ShowZNRScene is cleared, so the
    // callback still sees the old value.
    if (_videoPlayer) _videoPlayer->Pause();
    if (znrBanner) engine::DOLocalMoveX(znrBanner->transform(), HiddenX, SlideSeconds).SetEase(engine::Ease::OutCirc);
    if (onClose) onClose();
    Overlord::ShowZNRScene = false;
}

BannerController* BannerController::Build(engine::Transform* parent) {
    using engine::GameObject;
    GameObject* root = GameObject::CreateUI("Banner", parent);
    engine::RectTransform* rootRect = root->rectTransform();
    rootRect->setAnchorMin({0.5f, 0.5f});
    rootRect->setAnchorMax({0.5f, 0.5f});
    rootRect->setSizeDelta({0, 0});
    auto* c = root->AddComponent<BannerController>();

    // The panel waits out of sight, left of the screen, until it slides in.
    GameObject* banner = GameObject::CreateUI("Znr Banner", root->transform());
    DialogTemplates::PlaceCentered(banner, {HiddenX, 75, 700, 410});
    banner->AddComponent<engine::Image>()->setSprite(engine::Resources::Load<engine::Sprite>("Textures/Menus/Panel"));
    GameObject* video = GameObject::CreateUI("Znr Video", banner->transform());
    DialogTemplates::PlaceCentered(video, {0, 30, 576, 324});
    auto* picture = video->AddComponent<engine::RawImage>();
    picture->raycastTarget = false;
    auto* player = video->AddComponent<engine::VideoPlayer>();
    player->source = engine::VideoSource::VideoClip;
    player->clip = engine::Resources::Load<engine::VideoClip>(VideoClipPath);
    player->isLooping = true;
    // It plays under the menu music.
    player->audioOutputMode = engine::VideoAudioOutputMode::None;
    // Player and picture must share this one texture: the player draws into it and the picture
    // shows it.
    player->targetTexture = engine::Texture::Create(1, 1);
    picture->texture = player->targetTexture;
    c->_videoPlayer = player;
    c->znrButton = DialogTemplates::AddButton(banner->transform(), "Znr Button", {0, -168, 260, 70},
                                              "Textures/Menus/Button Download", nullptr);
    c->CloseButton = DialogTemplates::AddButton(banner->transform(), "Close Button", {320, 175, 90, 90},
                                                "Textures/Menus/Button Close", nullptr);
    // ShowCloseButtonLater turns it on after the delay.
    c->CloseButton->gameObject()->SetActive(false);
    banner->SetActive(false);
    c->znrBanner = banner;
    return c;
}

}  // namespace tovrik
