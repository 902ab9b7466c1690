/*
 * Fills the panel for one pack and runs its download and delete buttons. Setup stores the pack,
 * creates the song list on first use, points it at the pack and picks the button to show; the
 * click handlers then read the stored pack's state afresh. Deleting goes through a confirmation
 * dialog that calls back into ConfirmDelete.
 */
#include "menus/coverflow/CoverDetails.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/localization/Language.h"
#include "music/packs/MusicDlcManager.h"
#include "music/songs/SongOrigin.h"
#include "menus/songselection/MusicList.h"

namespace tovrik {

void CoverDetails::Awake() {
    // Keeps the click handlers from being added twice, which would start two downloads or open two
    // dialogs for one click.
    if (wired_) return;
    wired_ = true;
    if (auto* b = downloadButton.get()) b->onClick.Add([this] { OnDownloadClick(); });
    if (auto* b = deleteButton.get()) b->onClick.Add([this] { OnDeleteClick(); });
}

void CoverDetails::Setup(std::shared_ptr<PackInfo> pack) {
    if (!pack) return;
    packInfo = std::move(pack);
    if (auto* t = coverNameText.get()) t->setText(packInfo->ShowTitle ? packInfo->GetTranslatedName() : std::string());
    // The list is kept between packs, so a later Setup only gives it another pack. An empty
    // template name leaves the panel without a list.
    if (!musicList_ && !MusicListTemplate.empty()) {
        if (engine::GameObject* go = engine::Templates::Instantiate(MusicListTemplate, musicListParent.get())) {
            musicList_ = engine::Ref<MusicList>(go->GetComponent<MusicList>());
            if (!musicList_) engine::Log::Error("The song list template has no song list: " + MusicListTemplate);
        }
    }
    if (auto* list = musicList_.get()) {
        if (auto* bg = list->Background.get()) {
            bg->setSprite(MusicDlcManager::GetCoverBack(packInfo->Id));
            bg->setColor(bg->color().WithAlpha(1));
        }
        list->SetActiveSongGroup(SongGroup::Extra);
        list->SetActivePack(packInfo);
        list->RefreshList();
    }
    setButtons();
    setEnabled(true);
}

void CoverDetails::setButtons() {
    const PackState state = packInfo->GetPackState();
    if (auto* b = downloadButton.get()) b->gameObject()->SetActive(state != PackState::Available);
    if (auto* b = deleteButton.get()) b->gameObject()->SetActive(state == PackState::Available);
}

void CoverDetails::Cleanup() { setEnabled(false); }

void CoverDetails::OnDownloadClick() {
    if (!packInfo) return;
    switch (packInfo->GetPackState()) {
        case PackState::Available:
            // The pack became available after the buttons were last set, so the panel is filled
            // again instead of downloading.
            Setup(packInfo);
            break;
        case PackState::NotDownloaded:
            // With AppVersion 35607, a pack that asks for 35608 gets the notice and one that asks
            // for 35607 is downloaded.
            if (packInfo->MinGameVersion > AppVersion) {
                InformationDialog::Create(Language::Get("additional-gallery-update-required-information"));
                return;
            }
            MusicDlcManager::DownloadPack(packInfo->Id);
            OnDownloadStarted.Invoke();
            break;
        case PackState::Downloading:
            break;
    }
}

void CoverDetails::OnDeleteClick() {
    if (!packInfo) return;
    // The answer may come after the panel is gone; the reference then yields null and nothing is
    // deleted.
    engine::Ref<CoverDetails> self(this);
    ConfirmationDialog::Create(Language::Get("additional-gallery-delete-pack-confirmation"), [self] {
        if (auto* details = self.get()) details->ConfirmDelete();
    });
}

void CoverDetails::ConfirmDelete() {
    if (!packInfo) return;
    // Listeners run before the pack is deleted; the list and buttons are refreshed after it, so
    // they reflect the state it leaves.
    OnDeleteCover.Invoke();
    MusicDlcManager::DeletePack(packInfo->Id);
    if (auto* list = musicList_.get()) list->RefreshList();
    setButtons();
}

void CoverDetails::OnDestroy() { Cleanup(); }

}  // namespace tovrik
