/*
 * Shows one pack as a cover and keeps its texts, disk and download display in step with the pack's
 * state. SetupCover binds the pack first, since most updates do nothing without one. Progress
 * reports then go through SetDownloadProgress, and removeDownloadProgress restores the normal look
 * once the download is over. The flag canSelectCover decides whether the disk may come out, and
 * previousStateWasFailed holds a failure on screen. CoverPerspective separately turns a cover's
 * depth into scale and shift.
 */
#include "menus/coverflow/CoverObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "framework/localization/Language.h"
#include "music/profiles/VisitedPacksData.h"

namespace tovrik {

using engine::Color;

// The first cover gets white texts; the others keep the colour they were built with. A null pack
// is stored too, but then the pictures and texts stay as they were.
void CoverObject::SetupCover(int i, std::shared_ptr<tovrik::PackInfo> pack) {
    if (i == 0) {
        if (auto* t = CoverNameText.get()) t->setColor(Color(1, 1, 1, 1));
        if (auto* t = InformationText.get()) t->setColor(Color(1, 1, 1, 1));
    }
    Index = i;
    PackInfo = std::move(pack);
    if (!PackInfo) return;
    if (auto* t = CoverNameText.get()) t->setText(PackInfo->GetTranslatedName());
    // Both pictures share one sprite, so the bright one covers the dark one exactly as it fills.
    // The fill starts at 1, which shows the cover whole when no download runs.
    auto sprite = MusicDlcManager::GetCoverFront(PackInfo->Id);
    if (auto* img = CoverImage.get()) {
        img->setSprite(sprite);
        img->type = engine::Image::Type::Filled;
        img->fillMethod = engine::Image::FillMethod::Vertical;
        img->setFillAmount(1);
    }
    if (auto* dark = CoverImageDark.get()) {
        dark->setSprite(sprite);
        dark->gameObject()->SetActive(false);
    }
    SetLabelsState();
    UpdateInfoText();
}

void CoverObject::SetLabelsState() {
    if (!PackInfo) return;
    if (auto* label = NewLabel.get()) label->SetActive(!VisitedPacksData::HasVisitedPack(PackInfo->Id));
}

// In states other than Downloading the text is emptied, which also clears the message left from a
// finished download.
void CoverObject::UpdateInfoText() {
    auto* t = InformationText.get();
    if (!t || !PackInfo) return;
    t->setText(PackInfo->GetPackState() == PackState::Downloading
                   ? Language::Get("additional-gallery-pack-state-downloading")
                   : std::string());
}

// An available pack's disk slides out from where it is now; in other states it is hidden at once,
// without an animation.
void CoverObject::UpdateDisk() {
    auto* disk = DiskImage.get();
    if (!disk || !PackInfo) return;
    if (PackInfo->GetPackState() == PackState::Available) {
        disk->gameObject()->SetActive(true);
        AnimateOutDisk();
    } else {
        disk->gameObject()->SetActive(false);
    }
}

// The tween is kept so that HideInfoAndDisk and OnDestroy can stop it. Without a disk the result
// is an empty tween.
engine::Tween CoverObject::AnimateOutDisk() {
    if (!DiskImage) return nullptr;
    outDiskTween = engine::DOLocalMoveX(DiskImage->transform(), diskOutX, outDiskAnimationDuration);
    return outDiskTween;
}

engine::Tween CoverObject::AnimateInDisk() {
    if (!DiskImage) return nullptr;
    inDiskTween = engine::DOLocalMoveX(DiskImage->transform(), 0.0f, inDiskAnimationDuration);
    return inDiskTween;
}

// The flag makes a second call do nothing. The outward tween is killed first, because otherwise it
// and the inward one would both write the disk's x.
void CoverObject::HideInfoAndDisk() {
    if (!canSelectCover) return;
    outDiskTween.Kill();
    AnimateInDisk();
    canSelectCover = false;
}

// Brings back what HideInfoAndDisk took away, and sets the flag so that the next hide works again.
void CoverObject::ShowCoverInformation() {
    UpdateDisk();
    UpdateInfoText();
    canSelectCover = true;
}

// After a failure, further reports are ignored until removeDownloadProgress clears the flag, so
// the red message is not overwritten by a late report. A state other than Downloading or Failed
// ends the display.
void CoverObject::SetDownloadProgress(DownloadProgress p) {
    if (previousStateWasFailed) return;
    auto* label = downloadProgress.get();
    float fill = 0;
    if (p.State == DownloadState::Downloading) {
        // The fill is taken from the rounded percentage, so picture and label agree: a progress of
        // 0.125 gives 12.5, rounds to 12, shows "(12%)" and fills 0.12.
        const int q = static_cast<int>(std::nearbyint(p.Progress * 100.0f));  // halves to even
        if (label) {
            label->setText(Language::Get("downloading") + " (" + std::to_string(q) + "%)");
            label->setColor(Color(1, 1, 1, 1));
        }
        fill = static_cast<float>(q) / 100.0f;
    } else if (p.State == DownloadState::Failed) {
        if (label) {
            label->setText(Language::Get("additional-gallery-pack-download-failed"));
            label->setColor(Color(1, 0, 0, 1));
        }
        previousStateWasFailed = true;
        fill = p.Progress;
    } else {
        removeDownloadProgress();
        return;
    }
    if (auto* img = CoverImage.get()) {
        img->setFillAmount(fill);
        if (label) {
            auto* rt = dynamic_cast<engine::RectTransform*>(label->transform());
            auto* coverRt = dynamic_cast<engine::RectTransform*>(img->transform());
            if (rt && coverRt) {
                const float H = coverRt->rect().height;
                const float h = rt->rect().height;
                engine::Vector2 pos = rt->anchoredPosition();
                // The label sits 50 above the filling edge but stops below the cover's top. With H
                // = 400 and h = 60, a fill of 0.5 gives 250, while 0.9 would give 410 and is held
                // at 370.
                pos.y = std::min(fill * H + 50.0f, H - h / 2.0f);
                rt->setAnchoredPosition(pos);
            }
        }
    }
    if (auto* dark = CoverImageDark.get(); dark && !dark->gameObject()->activeSelf()) dark->gameObject()->SetActive(true);
    if (label && !label->gameObject()->activeSelf()) label->gameObject()->SetActive(true);
}

// Can be called when no progress is shown: each part is changed only if it needs it. The disk is
// updated only while the cover is selectable, so a download that ends behind an opened pack does
// not push the disk out.
void CoverObject::removeDownloadProgress() {
    if (auto* dark = CoverImageDark.get(); dark && dark->gameObject()->activeSelf()) dark->gameObject()->SetActive(false);
    if (auto* label = downloadProgress.get(); label && label->gameObject()->activeSelf())
        label->gameObject()->SetActive(false);
    if (auto* img = CoverImage.get(); img && img->fillAmount() < 1) img->setFillAmount(1);
    if (canSelectCover) UpdateDisk();
    UpdateInfoText();
    previousStateWasFailed = false;
}

void CoverObject::SetLanguage() {
    if (!PackInfo) return;
    if (auto* t = CoverNameText.get()) t->setText(PackInfo->GetTranslatedName());
    UpdateInfoText();
}

// The tweens move the disk's transform, so they are stopped before the cover goes away.
void CoverObject::OnDestroy() {
    outDiskTween.Kill();
    inDiskTween.Kill();
    LocalizationListener::OnDestroy();
}

// Runs in LateUpdate, so it works from the position and turn the cover was given during the
// frame's update.
void CoverPerspective::LateUpdate() {
    engine::Transform* view = View.get();
    if (!view) return;
    engine::Transform* t = transform();
    const engine::Vector3 p = t->localPosition();
    // Depths in front of the row count as 0, so a cover is never enlarged. At z = 400 the scale is
    // 1200 / 1600 = 0.75.
    const float s = CameraDistance / (CameraDistance + std::max(p.z, 0.0f));
    // The view's own x runs along the turned cover, so the shift is divided by the turn's cosine.
    const float c = std::cos(t->localEulerAngles().y * 3.14159265f / 180.0f);
    view->setLocalScale(engine::Vector3(s, s, 1));
    // With x = 400, scale 0.75 and a turn of 20 degrees, the shift is -100 / 0.94, about -106
    // along the cover, which puts it at 300 = 400 * 0.75 across the row. Close to edge-on the
    // cosine nears 0 and the division would throw the view far away, so the shift is dropped.
    view->setLocalPosition(engine::Vector3(std::fabs(c) > 0.1f ? p.x * (s - 1) / c : 0.0f, 0, 0));
}

}  // namespace tovrik
