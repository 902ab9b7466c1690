#pragma once
// One pack's cover in the pack browser: title, state text, "new" label, the disk that slides
// out of an available pack, and the download progress drawn as the cover filling up. Its
// title follows language changes.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "framework/localization/LocalizationListener.h"
#include "music/packs/MusicDlcManager.h"
#include "music/songs/PackInfo.h"

namespace engine {
class GameObject;
class Transform;
class Image;
class TextUGUI;
}  // namespace engine

namespace tovrik {

class CoverObject : public LocalizationListener {
public:
    engine::Ref<engine::Image> CoverImage;
    engine::Ref<engine::TextUGUI> CoverNameText;
    engine::Ref<engine::TextUGUI> InformationText;
    engine::Ref<engine::Image> DiskImage;
    engine::Ref<engine::Image> CoverImageDark;
    engine::Ref<engine::GameObject> NewLabel;
    engine::Ref<engine::TextUGUI> downloadProgress;

    int Index = 0;
    std::shared_ptr<tovrik::PackInfo> PackInfo;
    bool canSelectCover = false;
    bool previousStateWasFailed = false;

    static constexpr float outDiskAnimationDuration = 0.5f;
    static constexpr float inDiskAnimationDuration = 0.2f;
    static constexpr float diskOutX = 120.0f;

    void SetupCover(int i, std::shared_ptr<tovrik::PackInfo> packInfo);
    void SetLabelsState();
    void UpdateInfoText();
    void UpdateDisk();
    engine::Tween AnimateOutDisk();
    engine::Tween AnimateInDisk();
    void HideInfoAndDisk();
    void ShowCoverInformation();
    void HideInformationLabels() { canSelectCover = false; }
    void SetDownloadProgress(DownloadProgress packProgress);
    void removeDownloadProgress();
    void DownloadVisualUpdateFix() { removeDownloadProgress(); }

    void SetLanguage() override;
    void OnDestroy() override;

private:
    engine::Tween outDiskTween;
    engine::Tween inDiskTween;
};

// The covers lie at depths (local Z) that the canvas does not draw in perspective: this draws
// its cover's view as a camera at CameraDistance in front of the row would see it, smaller
// and nearer the middle the deeper it lies.
class CoverPerspective : public engine::Component {
public:
    static constexpr float CameraDistance = 1200;
    engine::Ref<engine::Transform> View;
    void LateUpdate() override;
};

}  // namespace tovrik
