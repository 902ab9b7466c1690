/*
 * Builds the app dialog in code and fills it with one app's texts, icon and trailer.
 * RegisterTemplate ties Build to the template path, which Create needs when it asks for the
 * dialog; Create then starts Setup as a routine. Setup fills the local data first, then follows
 * the trailer link, fetches the still picture and prepares the video, one after the other. The two
 * network routines hand their answers back through shared pointers, and the player's events switch
 * the play button, spinner and still picture.
 */
#include "online/showcase/QuillmereAppDialog.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/net/DownloadHandlerTexture.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TextUGUI.h"
#include "engine/video/VideoPlayer.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/localization/Language.h"
#include "util/extensions/ScrollRectExtensions.h"

namespace tovrik {

using engine::GameObject;

namespace {

// Redirects a trailer link may take on its way to the video page.
constexpr int kTrailerRedirects = 10;

// Changes the alpha alone and keeps the tint. A null graphic is skipped, so callers can pass a
// reference's pointer unchecked.
void SetAlpha(engine::Graphic* g, float a) {
    if (!g) return;
    engine::Color c = g->color();
    c.a = a;
    g->setColor(c);
}

void ShowObject(engine::Component* c, bool active) {
    if (c) c->gameObject()->SetActive(active);
}

}  // namespace

// Each pattern captures everything up to the end of the address, extra parameters included, so the
// callers cut the id out afterwards. The index is not checked: it must be 0 or 1.
const std::regex& QuillmereAppDialog::VideoIdPattern(int which) {
    static const std::regex patterns[VideoIdPatternCount] = {std::regex(R"(/watch\?v=(.+))"),
                                                             std::regex(R"(youtu\.be/(.+))")};
    return patterns[which];
}

QuillmereAppDialog* QuillmereAppDialog::Create(AppNames app, std::function<void()> onExit) {
    // Confirming and cancelling share one callback. With no onExit an empty Callback is passed,
    // because a wrapper around an empty function would throw when called.
    auto exit = onExit ? Callback([onExit] { onExit(); }) : Callback();
    auto* d = dynamic_cast<QuillmereAppDialog*>(Dialog::Create(kTemplatePath, exit, exit));
    if (!d) return nullptr;
    // Must be set before Setup starts, since the routine reads it to choose the app's row.
    d->appName = app;
    d->StartCoroutine(d->Setup());
    return d;
}

bool QuillmereAppDialog::OpenSite(AppNames app) {
    return URLController::OpenURL(URLController::GetStoreRedirectLink(QuillmereApps::Info(app).storeEntry), true);
}

// Decodes "%3D" first, because the first pattern needs a literal "=". For example
// "/watch?v%3Dabc%26t" becomes "/watch?v=abc%26t", the capture is "abc%26t", and the cut at "%"
// leaves "watch?v=abc". An address that matches no pattern gives "watch?v=" with an empty id.
std::string QuillmereAppDialog::WatchLinkOf(std::string address) {
    for (size_t at = address.find("%3D"); at != std::string::npos; at = address.find("%3D", at + 1))
        address.replace(at, 3, "=");
    std::string id;
    for (int i = 0; i < VideoIdPatternCount; ++i) {
        std::smatch match;
        if (std::regex_search(address, match, VideoIdPattern(i))) {
            id = match[1].str();
            break;
        }
    }
    return "watch?v=" + id.substr(0, id.find('%'));
}

// Only the address reached after the redirects matters here; the body is ignored. A failed request
// passes on an empty address, so the result is "watch?v=" and the caller carries on without an id.
engine::Routine QuillmereAppDialog::GetFinalYoutubeLink(std::string trailerLink, std::shared_ptr<std::string> result) {
    auto request = engine::WebRequest::Get(std::move(trailerLink));
    request->SetRedirectLimit(kTrailerRedirects);
    co_await request->SendWebRequest();
    const bool ok = request->result() == engine::WebRequest::Result::Success;
    *result = WatchLinkOf(ok ? request->finalUrl() : std::string());
}

engine::Routine QuillmereAppDialog::LoadVideoThumbnailFromYouTube(
    std::string watchLink, std::shared_ptr<std::shared_ptr<engine::Texture>> result) {
    // The id lies between the first "=" and the second, or the end. In "watch?v=abc=x" these are
    // at 7 and 11, so 11 - 7 - 1 = 3 characters are taken: "abc". Without any "=" the id is empty
    // and the request is still sent.
    const size_t first = watchLink.find('=');
    const size_t second = first == std::string::npos ? first : watchLink.find('=', first + 1);
    const std::string id = first == std::string::npos ? std::string()
                                                      : watchLink.substr(first + 1, second == std::string::npos
                                                                                        ? std::string::npos
                                                                                        : second - first - 1);
    auto request = engine::WebRequest::Get(ThumbnailHost + "/vi/" + id + "/maxresdefault.jpg");
    auto handler = std::make_shared<engine::DownloadHandlerTexture>("trailer thumbnail");
    request->SetDownloadHandler(handler);
    co_await request->SendWebRequest();
    *result = request->result() == engine::WebRequest::Result::Success ? handler->texture() : nullptr;
}

engine::Routine QuillmereAppDialog::Setup() {
    if (engine::ScrollRect* s = scrollRect.get()) ScrollRectExtensions::ForceToDefaultPosition(s, false, false, 2);
    const QuillmereAppInfo& info = QuillmereApps::Info(appName);
    if (appNameText) appNameText->setText(Language::Get(info.titleKey));
    if (subtitleText) subtitleText->setText(Language::Get(info.subtitleKey));
    if (appDescriptionText) appDescriptionText->setText(Language::Get(info.descriptionKey));
    if (iconApp) iconApp->setSprite(engine::Resources::Load<engine::Sprite>(info.icon));
    redirectLinkAndroid = QuillmereApps::TrailerLink(appName);

    // Stays hidden until the player reports that the video is prepared.
    ShowObject(playVideoButton.get(), false);
    if (getItNowButton) {
        // The handler copies the app value, so it does not depend on the dialog when clicked.
        const AppNames app = appName;
        getItNowButton->onClick.Add([app] { OpenSite(app); });
    }
    if (agesText) agesText->setText(QuillmereApps::AgeText(appName));
    // Both pictures stay transparent while the requests run; the steps below make them visible
    // again.
    SetAlpha(thumbnailImage.get(), 0);
    SetAlpha(videoImage.get(), 0);

    // The link is cut at "&" once it arrives: "watch?v=abc&t=5" becomes "watch?v=abc". Without the
    // cut, the thumbnail routine would read up to the second "=" and ask for "abc&t".
    auto link = std::make_shared<std::string>();
    co_await GetFinalYoutubeLink(redirectLinkAndroid, link);
    *link = link->substr(0, link->find('&'));
    auto thumbnail = std::make_shared<std::shared_ptr<engine::Texture>>();
    co_await LoadVideoThumbnailFromYouTube(*link, thumbnail);
    if (engine::RawImage* t = thumbnailImage.get()) {
        t->texture = *thumbnail;
        // If no picture came, the still stays transparent and the video image beneath it shows
        // through.
        if (*thumbnail) SetAlpha(t, 1);
    }
    SetAlpha(videoImage.get(), 1);

    if (engine::Image* spinner = loadingImage.get()) {
        // Turns by 359 degrees every 2 s without end. The linear ease keeps the speed even, so the
        // restarts do not show as pauses.
        engine::DOLocalRotate(spinner->transform(), {0, 0, -359}, SpinnerTurnSeconds, engine::RotateMode::FastBeyond360)
            .SetEase(engine::Ease::Linear)
            .SetRelative()
            .SetLoops(-1, engine::LoopType::Restart);
        ShowObject(spinner, true);
    }
    engine::VideoPlayer* video = videoPlayer.get();
    if (!video) co_return;
    // The handlers below run later, when the dialog may be gone, so each one tests this reference
    // before touching a member.
    engine::Ref<QuillmereAppDialog> self(this);
    video->source = engine::VideoSource::Url;
    // The plain link served to find the still picture; the player gets the same link with "-ios"
    // added.
    video->url = redirectLinkAndroid + "-ios";
    // Added before Prepare is called, so the event cannot be missed however soon it comes.
    video->prepareCompleted.Add([self](engine::VideoPlayer*) {
        if (!self) return;
        ShowObject(self->playVideoButton.get(), true);
        ShowObject(self->loadingImage.get(), false);
    });
    video->Prepare();
    if (playVideoButton)
        playVideoButton->onClick.Add([self] {
            if (!self) return;
            if (self->videoPlayer) self->videoPlayer->Play();
            ShowObject(self->playVideoButton.get(), false);
        });
    // The still is hidden when playback starts rather than on the click, so it covers the video
    // image until then.
    video->started.Add([self](engine::VideoPlayer*) {
        if (!self) return;
        ShowObject(self->thumbnailImage.get(), false);
        ShowObject(self->loadingImage.get(), false);
    });
}

namespace {

engine::RawImage* AddRawImage(engine::Transform* parent, const char* name, engine::Rect rect) {
    GameObject* go = GameObject::CreateUI(name, parent);
    DialogTemplates::PlaceCentered(go, rect);
    auto* image = go->AddComponent<engine::RawImage>();
    image->raycastTarget = false;
    return image;
}

// The description scrolls inside its rectangle when it is longer than the rectangle.
engine::ScrollRect* AddDescription(QuillmereAppDialog* d, engine::Transform* panel, engine::Rect rect) {
    GameObject* scroll = GameObject::CreateUI("Description Scroll", panel);
    DialogTemplates::PlaceCentered(scroll, rect);
    const DialogTemplates::ScrollView view = DialogTemplates::AddVerticalScrollView(scroll);
    // Lets the layout set the text's height, so a long description grows beyond the visible
    // rectangle and can be scrolled.
    view.content->gameObject()->AddComponent<engine::VerticalLayoutGroup>()->childControlHeight = true;
    d->appDescriptionText = DialogTemplates::AddText(view.content, "Description", {0, 0, rect.width, rect.height}, 32);
    return view.scrollRect;
}

// The order of creation is the drawing order: frame, video, still, spinner, then play button on
// top. Texts, the app icon's sprite and the click handlers are left to Setup, which knows the app.
GameObject* Build(engine::Transform* parent) {
    auto* d = DialogTemplates::BuildFrame<QuillmereAppDialog>("Quillmere App Dialog", parent, {1400, 860});
    engine::Transform* panel = d->DialogTransform.get();
    GameObject* icon = GameObject::CreateUI("App Icon", panel);
    DialogTemplates::PlaceCentered(icon, {-520, 270, 220, 220});
    d->iconApp = icon->AddComponent<engine::Image>();
    d->iconApp->preserveAspect = true;
    d->appNameText = DialogTemplates::AddText(panel, "App Name", {100, 320, 1000, 90}, 60);
    d->subtitleText = DialogTemplates::AddText(panel, "Subtitle", {100, 195, 1000, 60}, 40);
    d->agesText = DialogTemplates::AddText(panel, "Ages", {-520, 120, 220, 60}, 40);
    d->scrollRect = AddDescription(d, panel, {-300, -150, 600, 420});

    // The trailer: a dark frame, the video under its still picture, a spinner and a play button.
    const engine::Rect trailer{340, -20, 576, 324};
    GameObject* frame = GameObject::CreateUI("Trailer Frame", panel);
    // 16 units larger each way, 592 by 340, which leaves a border of 8 units on every side of the
    // trailer.
    DialogTemplates::PlaceCentered(frame, {trailer.x, trailer.y, trailer.width + 16, trailer.height + 16});
    auto* frameImage = frame->AddComponent<engine::Image>();
    frameImage->setColor({0.08f, 0.06f, 0.05f, 0.85f});
    frameImage->raycastTarget = false;
    d->videoImage = AddRawImage(panel, "Video", trailer);
    auto* video = d->videoImage->gameObject()->AddComponent<engine::VideoPlayer>();
    video->targetTexture = engine::Texture::Create(1, 1);
    video->audioOutputMode = engine::VideoAudioOutputMode::Direct;
    // The image shows the same texture that the player draws into, so the two must stay paired.
    d->videoImage->texture = video->targetTexture;
    d->videoPlayer = video;
    d->thumbnailImage = AddRawImage(panel, "Thumbnail", trailer);
    GameObject* spinner = GameObject::CreateUI("Loading", panel);
    DialogTemplates::PlaceCentered(spinner, {trailer.x, trailer.y, 120, 120});
    auto* spinnerImage = spinner->AddComponent<engine::Image>();
    if (auto atlas = engine::Resources::Load<engine::SpriteAtlas>("Textures/Menus/Loading Spinner"))
        spinnerImage->setSprite(atlas->GetSprite("Spinner 0"));
    spinnerImage->raycastTarget = false;
    spinner->SetActive(false);
    d->loadingImage = spinnerImage;
    d->playVideoButton = DialogTemplates::AddButton(panel, "Play Video Button", {trailer.x, trailer.y, 150, 150},
                                                    "Textures/Menus/Button Play", nullptr);
    d->playVideoButton->gameObject()->SetActive(false);

    d->getItNowButton = DialogTemplates::AddButton(panel, "Get It Now Button", {trailer.x, -320, 380, 100},
                                                   "Textures/Menus/Button Download", nullptr);
    // An inherited member: unlike the other two buttons, it gets no click handler in this class.
    d->CancelButton = DialogTemplates::AddButton(panel, "Close Button", {640, 370, 100, 100},
                                                 "Textures/Menus/Button Exit", nullptr);
    return d->gameObject();
}

}  // namespace

void QuillmereAppDialog::RegisterTemplate() { engine::Templates::Register(kTemplatePath, &Build); }

}  // namespace tovrik
