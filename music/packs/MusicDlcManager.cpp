/*
 * Static entry points that combine the downloader's id list with file checks on disk, and act
 * through the one instance that Awake registers. Most download actions turn a pack into an id
 * filter, then run a list update followed by the download of the files the filter accepts. Assets
 * are read from bundles that are loaded on first use and shared through assetBundleCache. That
 * cache is emptied, except for the selected pack, when the music selection scene unloads. Awake
 * has to run first, since it also reads the store addresses and installs the song catalogue's
 * adapter.
 */
#include "music/packs/MusicDlcManager.h"

#include <set>
#include <stdexcept>

#include "engine/audio/AudioClip.h"
#include "engine/bundles/Bundle.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileAccess.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "framework/localization/Language.h"
#include "framework/localization/LanguageZone.h"
#include "framework/userdata/ProtectedData.h"
#include "music/packs/DlcIds.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/VisitedPacksData.h"
#include "music/songs/PackSongStore.h"

namespace tovrik {

using engine::FileAccess;
using engine::Log;

namespace {

// What the song catalogue reads of the packs, answered by the store's statics.
class PackSongStoreAdapter final : public IPackSongStore {
public:
    std::vector<std::string> IterateSongsFromPack(const std::string& packId) override {
        return MusicDlcManager::IterateSongsFromPack(packId);
    }
    std::optional<std::string> GetSongInfo(const std::string& songPath) override {
        return TextOf(MusicDlcManager::GetSongInfo(songPath));
    }
    std::optional<std::string> GetScore(const std::string& songPath) override {
        return TextOf(MusicDlcManager::GetScore(songPath));
    }
    std::optional<std::string> GetPackInfo(const std::string& packId) override {
        return TextOf(MusicDlcManager::GetPackInfo(packId));
    }
    std::vector<std::string> GetPackList() override { return MusicDlcManager::GetPackList(); }
    bool HasPackBasicFiles(const std::string& packId) override { return MusicDlcManager::HasPackBasicFiles(packId); }
    bool HasPackFiles(const std::string& packId) override { return MusicDlcManager::HasPackFiles(packId); }
    bool IsDownloadingPack(const std::string& packId) override { return MusicDlcManager::IsDownloadingPack(packId); }

private:
    // Only an asset missing from a loaded bundle becomes nullopt here; a bundle that cannot be
    // loaded has already thrown in the getter, and that exception passes through to the catalogue.
    static std::optional<std::string> TextOf(const std::shared_ptr<const engine::TextAsset>& asset) {
        if (!asset) return std::nullopt;
        return asset->text();
    }
};

// A download still waiting for its turn counts as well, because only the three end states are
// excluded.
bool IsInFlightOrWaiting(const AssetBundleDownloader::Download& d) {
    return !d.isDisposed() && !d.isDone() && !d.hasFailed();
}

}  // namespace

// --- life

void MusicDlcManager::Awake() {
#ifdef TOVRIK_NO_INTERNET_VERSION
    return;
#endif
    // A second instance leaves before registered_ is set, so its OnDestroy returns at once and
    // does not tear down what the first one installed.
    if (instance_) {
        Log::Error("MusicDlcManager already has an instance");
        return;
    }
    instance_ = engine::Ref<MusicDlcManager>(this);
    registered_ = true;
    sceneUnloadedId_ = engine::SceneManager::sceneUnloaded.Add([](engine::Scene& scene) {
        if (scene.name() == musicSelectionScene) UnloadUnusedBundles();
    });
    baseDownloadUrl_ = ProtectedData::GetDLCBlobLink();
    downloadParameters_ = ProtectedData::GetDLCBlobParameters();
    // The parts are joined without a separator before the folder name, so the base address has to
    // bring its own slash: "<base>/" becomes "<base>/Android/".
    downloadUrl_ = baseDownloadUrl_ + GetFolderName() + '/';
    PackSongStore::Set(std::make_shared<PackSongStoreAdapter>());
}

void MusicDlcManager::OnDestroy() {
    if (!registered_) return;
    engine::SceneManager::sceneUnloaded.Remove(sceneUnloadedId_);
    // Unload is called explicitly because clearing the map drops only the cache's reference, while
    // callers may still share the same bundle.
    for (auto& [id, bundle] : assetBundleCache) bundle->Unload();
    assetBundleCache.clear();
    PackSongStore::Set(nullptr);
    instance_ = engine::Ref<MusicDlcManager>();
    registered_ = false;
}

// Common gate of the static operations: a null result is already logged here, so callers just
// return their neutral answer.
AssetBundleDownloader* MusicDlcManager::downloader() {
    MusicDlcManager* self = instance();
    if (!self) {
        Log::Error("MusicDlcManager has no instance");
        return nullptr;
    }
    AssetBundleDownloader* d = self->MusicBundleDownloader.get();
    if (!d) Log::Error("MusicDlcManager has no pack downloader");
    return d;
}

// --- queries

std::vector<std::string> MusicDlcManager::GetPackList() {
    std::vector<std::string> packs;
    if (AssetBundleDownloader* d = downloader())
        for (const std::string& id : d->GetIdList(relativeDlcPath))
            if (DlcIds::IsPackInfoFile(id)) packs.push_back(DlcIds::PackIdOf(id));
    return packs;
}

// A song is recognised by its content file, and the result keeps the pack in front:
// "p1/s1/content" gives "p1/s1". That form is what the path parameters of the song getters expect.
std::vector<std::string> MusicDlcManager::IterateSongsFromPack(const std::string& packName) {
    std::vector<std::string> songs;
    if (AssetBundleDownloader* d = downloader())
        for (const std::string& id : d->GetIdList(relativeDlcPath))
            if (DlcIds::BelongsToPack(id, packName) && id.ends_with("content")) songs.push_back(DlcIds::SongIdOf(id));
    return songs;
}

// A pack for which the list names no songs gives true, as there is no info file to miss.
bool MusicDlcManager::HasSongInfosFromPack(const std::string& packId) {
    for (const std::string& song : IterateSongsFromPack(packId))
        if (!FileAccess::Exists(std::string(relativeDlcPath) + song + "/info")) return false;
    return true;
}

bool MusicDlcManager::HasPackBasicFiles(const std::string& packId) {
    // The pack id is about to become part of a path, so it is checked before the disk is asked.
    if (!DlcIds::IsSafe(packId)) return false;
    return FileAccess::Exists(std::string(relativeDlcPath) + packId + "/base") && HasSongInfosFromPack(packId);
}

// Tests every listed file of the pack except previews, which are optional. If "p1/base" and
// "p1/s1/info" exist but "p1/s1/content" does not, the answer is false. A pack without listed
// files gives true, so callers that need a known pack must check that separately.
bool MusicDlcManager::HasPackFiles(const std::string& packId) {
    AssetBundleDownloader* d = downloader();
    if (!d) return false;
    for (const std::string& id : d->GetIdList(relativeDlcPath))
        if (DlcIds::BelongsToPack(id, packId) && !DlcIds::IsPreviewFile(id) &&
            !FileAccess::Exists(std::string(relativeDlcPath) + id))
            return false;
    return true;
}

// Previews are left out so that listening to a sample does not make the pack look as if it were
// being downloaded. Failed downloads do not count either, so the answer turns false once nothing
// is left waiting or running.
bool MusicDlcManager::IsDownloadingPack(const std::string& packId) {
    AssetBundleDownloader* d = downloader();
    if (!d) return false;
    for (const auto& download : d->GetDownloadList())
        if (DlcIds::BelongsToPack(download->Id(), packId) && !DlcIds::IsPreviewFile(download->Id()) &&
            IsInFlightOrWaiting(*download))
            return true;
    return false;
}

bool MusicDlcManager::HasPreviewFile(const std::string& songPath) {
    AssetBundleDownloader* d = downloader();
    if (!d) return false;
    const std::string id = songPath + "/preview";
    if (!DlcIds::IsSafe(id) || !FileAccess::Exists(std::string(relativeDlcPath) + id)) return false;
    // An outdated preview is reported as absent even though its file exists.
    for (const std::string& outdated : d->GetOutdatedIdList(relativeDlcPath))
        if (outdated == id) return false;
    return true;
}

bool MusicDlcManager::HasUpdates() {
    AssetBundleDownloader* d = downloader();
    if (!d) return false;
    for (const std::string& id : d->GetOutdatedIdList(relativeDlcPath)) {
        // An outdated base or info file counts for any pack, because UpdateStore fetches these for
        // the whole store. Other files count only when their pack is complete on the device, so a
        // pack the player has not downloaded is not announced as an update.
        if (DlcIds::IsBasicFile(id)) return true;
        if (!DlcIds::IsPreviewFile(id) && HasPackFiles(DlcIds::PackIdOf(id))) return true;
    }
    return false;
}

std::string MusicDlcManager::GetLatestPackId() {
    AssetBundleDownloader* d = downloader();
    if (!d) return {};
    // The filter keeps only ids ending in "base", so the newest content file of an older pack
    // cannot decide the result. Without a match the pack id is empty.
    std::optional<std::string> id =
        d->GetLastestId(relativeDlcPath, [](const std::string& file) { return DlcIds::IsPackInfoFile(file); });
    return id ? DlcIds::PackIdOf(*id) : std::string();
}

bool MusicDlcManager::HasUpdatedDlcList() {
    AssetBundleDownloader* d = downloader();
    return d && d->HasUpdatedDlcList();
}

bool MusicDlcManager::HasFinishedAllDownloads() {
    AssetBundleDownloader* d = downloader();
    // Without a downloader nothing can be pending, so the answer is true and code waiting for the
    // end does not wait forever.
    return !d || d->HasFinishedAllDownloads();
}

std::vector<AssetBundleDownloader::DownloadPtr> MusicDlcManager::GetDownloadList() {
    AssetBundleDownloader* d = downloader();
    return d ? d->GetDownloadList() : std::vector<AssetBundleDownloader::DownloadPtr>();
}

// --- actions

engine::Routine MusicDlcManager::updateListAndDownloadFiles(Filter filter) {
    AssetBundleDownloader* d = downloader();
    if (!d) co_return;
    engine::Ref<AssetBundleDownloader> ref(d);
    engine::RoutineHandle update = d->StartCoroutine(d->UpdateList(relativeDlcPath, baseDownloadUrl_, downloadParameters_, nullptr));
    if (update.IsRunning()) co_await update;
    // The downloader is looked up again after the wait because it may have been destroyed
    // meanwhile. The result of the update is not examined here: the download goes by whatever list
    // the downloader holds at that moment.
    if (AssetBundleDownloader* still = ref.get())
        still->DownloadRequestedFiles(relativeDlcPath, downloadUrl_, downloadParameters_, filter, true);
}

void MusicDlcManager::startUpdateAndDownload(Filter filter) {
    MusicDlcManager* self = instance();
    if (!self || !downloader()) return;
    self->StartCoroutine(self->updateListAndDownloadFiles(std::move(filter)));
}

void MusicDlcManager::UpdateDlcList(std::function<void()> onUpdated) {
    MusicDlcManager* self = instance();
    AssetBundleDownloader* d = downloader();
    if (!self || !d) return;
    // The store's own routine: the list update is the downloader's and runs on it.
    self->StartCoroutine(d->UpdateList(relativeDlcPath, baseDownloadUrl_, downloadParameters_, std::move(onUpdated)));
}

void MusicDlcManager::UpdateStore() {
    startUpdateAndDownload([](const std::string& id) { return DlcIds::IsBasicFile(id); });
}

void MusicDlcManager::DownloadPack(const std::string& packId) {
    // The pack id is captured by value, since the filter runs only after the list update, when the
    // reference passed in may no longer be valid.
    startUpdateAndDownload(
        [packId](const std::string& id) { return DlcIds::BelongsToPack(id, packId) && !DlcIds::IsPreviewFile(id); });
}

void MusicDlcManager::DownloadPacks(const std::vector<std::string>& packIds) {
    startUpdateAndDownload([packIds](const std::string& id) {
        // Tested before the packs, so a preview is refused even when its pack was asked for.
        if (DlcIds::IsPreviewFile(id)) return false;
        for (const std::string& pack : packIds)
            if (DlcIds::BelongsToPack(id, pack)) return true;
        return false;
    });
}

void MusicDlcManager::UpdatePacks() {
    // Decided at the first file of each pack, so files arriving during the call do not change it.
    auto complete = std::make_shared<std::map<std::string, bool>>();
    startUpdateAndDownload([complete](const std::string& id) {
        if (DlcIds::IsPreviewFile(id)) return false;
        const std::string pack = DlcIds::PackIdOf(id);
        auto it = complete->find(pack);
        if (it == complete->end()) it = complete->emplace(pack, HasPackFiles(pack)).first;
        return it->second;
    });
}

void MusicDlcManager::DownloadPreviewFile(const std::string& fileId) {
    AssetBundleDownloader* d = downloader();
    if (!d) return;
    const std::string preview = fileId + "/preview";
    // No list update comes first: the preview is looked up in the list the downloader already has,
    // which spares a fetch for a short sample.
    d->DownloadRequestedFiles(relativeDlcPath, downloadUrl_, downloadParameters_,
                              [preview](const std::string& id) { return id == preview; }, false);
}

bool MusicDlcManager::CancelPreviewDownload(const std::string& songPath) {
    AssetBundleDownloader* d = downloader();
    return d && d->CancelAndRemoveDownload(songPath + "/preview");
}

void MusicDlcManager::DeletePack(const std::string& packId) {
    AssetBundleDownloader* d = downloader();
    if (!d) return;
    // Base, info and preview files stay, so the pack can still be shown in the store with its
    // cover and song descriptions. Of "p1/base", "p1/s1/info", "p1/s1/content" and "p1/s1/preview"
    // only the content file is deleted; HasPackFiles then turns false while HasPackBasicFiles is
    // unaffected.
    d->DeleteFiles(relativeDlcPath, [packId](const std::string& id) {
        return DlcIds::BelongsToPack(id, packId) && !DlcIds::IsBasicFile(id) && !DlcIds::IsPreviewFile(id);
    });
}

void MusicDlcManager::DeleteDlcFolder(bool clearVisited) {
    // The selection is dropped first because UnloadUnusedBundles spares the selected pack; in the
    // other order its bundles would stay loaded while their files are deleted.
    Overlord::PackInfo.reset();
    UnloadUnusedBundles();
    if (AssetBundleDownloader* d = downloader()) {
        // Downloads are cancelled before the folder goes, so that none of them is left working on
        // files below it.
        d->CancelAndRemoveAllDownloads();
        d->ClearDlcListLocalCache();
    }
    if (FileAccess::DirectoryExists(dlcFolder) && !FileAccess::DeleteDirectory(dlcFolder))
        Log::Error(std::string("Could not delete the pack folder \"") + dlcFolder + "\"");
    if (clearVisited) VisitedPacksData::ClearVisitedPacks();
}

void MusicDlcManager::UnloadUnusedBundles() {
    MusicDlcManager* self = instance();
    if (!self || self->assetBundleCache.empty()) return;
    // The selected pack's bundles stay loaded for the play scene.
    const std::string selected = Overlord::PackInfo ? Overlord::PackInfo->Id : std::string();
    for (auto it = self->assetBundleCache.begin(); it != self->assetBundleCache.end();) {
        if (!selected.empty() && DlcIds::BelongsToPack(it->first, selected)) {
            ++it;
            continue;
        }
        it->second->Unload();
        // Erasing invalidates the current iterator, so the loop continues from the one that erase
        // returns and does not advance in its header.
        it = self->assetBundleCache.erase(it);
    }
}

// --- progress

DownloadProgress MusicDlcManager::downloadProgress(const Filter& filter) {
    AssetBundleDownloader* d = downloader();
    if (!d) return {};
    int count = 0;
    float sum = 0.0f;
    bool failure = false;
    bool allDone = true;
    for (const auto& download : d->GetDownloadList()) {
        if (download->isDisposed() || !filter(download->Id())) continue;
        ++count;
        if (download->hasFailed()) {
            failure = true;
            continue;
        }
        sum += download->progress();
        allDone = allDone && download->isDone();
    }
    // Also protects the division below: no matching download means NotDownloading, not a failure.
    if (count == 0) return {0.0f, DownloadState::NotDownloading};
    const float progress = sum / static_cast<float>(count);
    if (progress >= 1.0f) return {progress, DownloadState::Completed};
    return {progress, failure && allDone ? DownloadState::Failed : DownloadState::Downloading};
}

DownloadProgress MusicDlcManager::DlcListDownloadProgress() {
    return downloadProgress([](const std::string& id) { return id == AssetBundleDownloader::dlcListFileName; });
}

DownloadProgress MusicDlcManager::PackDownloadProgress(const std::string& packId) {
    // Previews are included here, unlike in IsDownloadingPack, so a preview download alone gives
    // the pack a progress.
    return downloadProgress([packId](const std::string& id) { return DlcIds::BelongsToPack(id, packId); });
}

DownloadProgress MusicDlcManager::TotalDownloadProgress() {
    // Accepts every id, so a download of the list itself is part of the total.
    return downloadProgress([](const std::string&) { return true; });
}

DownloadProgress MusicDlcManager::PreviewDownloadProgress(const std::string& songPath) {
    const std::string preview = songPath + "/preview";
    return downloadProgress([preview](const std::string& id) { return id == preview; });
}

// --- assets

std::shared_ptr<engine::Bundle> MusicDlcManager::getAssetBundleFromCache(const std::string& id) {
    MusicDlcManager* self = instance();
    if (!self) return nullptr;
    if (auto it = self->assetBundleCache.find(id); it != self->assetBundleCache.end()) return it->second;
    AssetBundleDownloader* d = downloader();
    if (!d) return nullptr;
    std::shared_ptr<engine::Bundle> bundle = d->GetAssetBundle(id, relativeDlcPath);
    if (bundle) self->assetBundleCache.emplace(id, bundle);
    return bundle;
}

// Turns a missing bundle into an exception for the getters below. The cover getters go round it,
// because they have a fallback picture.
std::shared_ptr<engine::Bundle> MusicDlcManager::requireBundle(const std::string& id) {
    std::shared_ptr<engine::Bundle> bundle = getAssetBundleFromCache(id);
    if (!bundle) throw std::runtime_error("Could not load the content bundle " + id);
    return bundle;
}

// Needs only the song's small info bundle, so descriptions can be read before the content is
// downloaded. The getters that open "/content" throw until that bundle can be loaded.
std::shared_ptr<const engine::TextAsset> MusicDlcManager::GetSongInfo(const std::string& path) {
    return requireBundle(path + "/info")->LoadTextAsset("info");
}
std::shared_ptr<const engine::TextAsset> MusicDlcManager::GetPackInfo(const std::string& path) {
    return requireBundle(path + "/base")->LoadTextAsset("packInfo");
}
std::shared_ptr<const engine::TextAsset> MusicDlcManager::GetScore(const std::string& path) {
    return requireBundle(path + "/content")->LoadTextAsset("score");
}
std::shared_ptr<engine::AudioClip> MusicDlcManager::GetMelody(const std::string& path) {
    return requireBundle(path + "/content")->LoadAsset<engine::AudioClip>("melody");
}
std::shared_ptr<engine::AudioClip> MusicDlcManager::GetBacking(const std::string& path) {
    return requireBundle(path + "/content")->LoadAsset<engine::AudioClip>("backing");
}
std::shared_ptr<engine::Texture> MusicDlcManager::GetIllustration(const std::string& path) {
    return requireBundle(path + "/content")->LoadAsset<engine::Texture>("illustration");
}
std::shared_ptr<const engine::TextAsset> MusicDlcManager::GetMidi(const std::string& path) {
    return requireBundle(path + "/content")->LoadTextAsset("melody.mid.bytes");
}
std::shared_ptr<engine::AudioClip> MusicDlcManager::GetPreview(const std::string& path) {
    return requireBundle(path + "/preview")->LoadAsset<engine::AudioClip>("preview");
}

namespace {
// The loader comes in as a function pointer because getAssetBundleFromCache is private: this free
// function may not name it, but the member functions that call it may pass its address. A null
// bundle, a missing sprite and a standard exception all end in the fallback.
std::shared_ptr<engine::Sprite> CoverOr(const std::string& id, const char* name,
                                        std::shared_ptr<engine::Sprite> fallback,
                                        std::shared_ptr<engine::Bundle> (*load)(const std::string&)) {
    try {
        std::shared_ptr<engine::Bundle> bundle = load(id);
        if (auto sprite = bundle ? bundle->LoadAsset<engine::Sprite>(name) : nullptr) return sprite;
    } catch (const std::exception&) {
    }
    return fallback;
}
}  // namespace

std::shared_ptr<engine::Sprite> MusicDlcManager::GetCoverFront(const std::string& path) {
    MusicDlcManager* self = instance();
    // Without an instance the fallback itself is null, so the caller can still get no sprite.
    return CoverOr(path + "/base", "CoverFront", self ? self->defaultCoverSprite : nullptr, &getAssetBundleFromCache);
}

std::shared_ptr<engine::Sprite> MusicDlcManager::GetCoverBack(const std::string& path) {
    MusicDlcManager* self = instance();
    return CoverOr(path + "/base", "CoverBack", self ? self->defaultCoverSprite : nullptr, &getAssetBundleFromCache);
}

std::shared_ptr<engine::Texture> MusicDlcManager::GetDefaultIllustration() {
    const std::string base = "Textures/Logo/Tovrik Logo";
    // The picture for the current language zone is tried first, named by the base path, a space
    // and the zone name; the common one serves zones without their own.
    if (auto zoned = engine::Resources::Load<engine::Texture>(base + " " + LanguageTypeExtensions::ToZoneName(Language::CurrentZone())))
        return zoned;
    return engine::Resources::Load<engine::Texture>(base);
}

std::vector<std::string> MusicDlcManager::CachedBundleIds() {
    std::vector<std::string> ids;
    if (MusicDlcManager* self = instance())
        for (const auto& [id, bundle] : self->assetBundleCache) ids.push_back(id);
    return ids;
}

}  // namespace tovrik
