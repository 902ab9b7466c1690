/*
 * Finds the packs that are complete on the device, asks the player, and on consent replaces them
 * with a fresh download. The packs are collected before the question because completeness is
 * judged from files that the later deletion removes. Control then waits frame by frame for the
 * dialog and passes to Redownload, which fetches and checks the store's list before it deletes
 * anything. Each early exit up to that point leaves the pack folder as it was.
 */
#include "music/packs/DlcUpdater.h"

#include <optional>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/FileAccess.h"
#include "framework/localization/Language.h"
#include "music/packs/AssetBundleDownloader.h"
#include "music/packs/DlcIds.h"
#include "music/packs/MusicDlcManager.h"

namespace tovrik {

using engine::Log;
using engine::Routine;

engine::Routine DlcUpdater::ExecuteUpdate(int32_t lastRunVersion) {
#ifdef TOVRIK_NO_INTERNET_VERSION
    co_return;
#endif
    // The bound is inclusive: a last run of 33499 is still offered the download, 33500 is not.
    if (lastRunVersion > lastAffectedVersion || !engine::FileAccess::DirectoryExists(MusicDlcManager::dlcFolder))
        co_return;
    std::vector<std::string> packs = GetPacksForDownload();
    if (packs.empty()) co_return;
    co_await DownloadAndWaitForDialog(std::move(packs));
}

std::vector<std::string> DlcUpdater::GetPacksForDownload() const {
    std::vector<std::string> packs;
    if (!MusicDlcManager::instance()) return packs;
    for (const std::string& folder : engine::FileAccess::ListDirectories(MusicDlcManager::dlcFolder))
        if (DlcIds::IsSafe(folder) && MusicDlcManager::HasPackFiles(folder)) packs.push_back(folder);
    return packs;
}

engine::Routine DlcUpdater::DownloadAndWaitForDialog(std::vector<std::string> packsList) {
    // The flags live on the heap and the callbacks hold their own references, so an answer can
    // still be written when this routine's frame is gone.
    auto answered = std::make_shared<bool>(false);
    auto confirmed = std::make_shared<bool>(false);
    std::string text = Language::Get("re-downloading-dlcs");
    // 3 is the length of "{0}". Only the first placeholder is replaced, and a text without one is
    // shown unchanged.
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, Language::Get("app-name"));

    if (!ShowConfirmation) {
        Log::Warning("No confirmation dialog to offer the pack download; the packs are kept");
        co_return;
    }
    ShowConfirmation(
        text,
        [answered, confirmed] {
            *confirmed = true;
            *answered = true;
        },
        [answered] { *answered = true; });
    while (!*answered) co_await engine::NextFrame{};
    if (*confirmed) co_await Redownload(std::move(packsList));
}

engine::Routine DlcUpdater::Redownload(std::vector<std::string> packsList) {
    MusicDlcManager* store = MusicDlcManager::instance();
    AssetBundleDownloader* downloader = store ? store->MusicBundleDownloader.get() : nullptr;
    if (!downloader) {
        Log::Error("The packs cannot be downloaded again without the pack store; they are kept");
        co_return;
    }
    // The raw pointer cannot show whether the downloader outlived the wait below, so the reference
    // is tested again before use.
    engine::Ref<AssetBundleDownloader> ref(downloader);
    auto remote = std::make_shared<std::optional<AssetBundleList>>();
    engine::RoutineHandle fetch = downloader->StartCoroutine(
        downloader->FetchRemoteList(MusicDlcManager::baseDownloadUrl(), MusicDlcManager::downloadParameters(), remote));
    if (fetch.IsRunning()) co_await fetch;
    // A "yes" must not be lost to a passing network fault: the step fails, the start-up keeps
    // the last-run version and offers the download again at the next start.
    if (!ref || !*remote)
        throw std::runtime_error("The pack list could not be fetched; the packs are kept and offered again at the next start");
    // One missing pack stops the whole step: with "p1" listed and "p2" not, neither is deleted,
    // since the deletion takes the entire folder.
    std::vector<std::string> unlisted;
    for (const std::string& pack : packsList) {
        bool listed = false;
        for (const AssetBundleInfo& info : (*remote)->AssetBundles) listed = listed || DlcIds::BelongsToPack(info.Id, pack);
        if (!listed) unlisted.push_back(pack);
    }
    if (!unlisted.empty()) {
        std::string names;
        for (const std::string& pack : unlisted) names += (names.empty() ? "" : ", ") + pack;
        Log::Error("The store no longer lists the packs " + names + "; the packs are kept");
        co_return;
    }
    // Must come before ApplyRemoteList, because it clears the downloader's local list cache. False
    // keeps the record of visited packs.
    MusicDlcManager::DeleteDlcFolder(false);
    // The list just fetched stands for this run's list update, so the download needs no second fetch.
    ref->ApplyRemoteList(MusicDlcManager::relativeDlcPath, **remote);
    MusicDlcManager::DownloadPacks(packsList);
}

}  // namespace tovrik
