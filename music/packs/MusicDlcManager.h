#pragma once
// The single entry to downloadable song packs: how a pack lies in content bundles and on
// disk, which packs and songs are on the device and in which state, list updates,
// downloads, updates and deletions through the pack downloader, summed progress, and
// assets out of content bundles kept in a cache until no longer needed.
//
// Layout below "Music/DLC/" (every file id is also its bundle id and its address below
// the store's file address):
//   <pack>/base            "packInfo" text, "CoverFront" and "CoverBack" sprites
//   <pack>/<song>/info     "info" text (the song description)
//   <pack>/<song>/content  "score" text, "melody" and "backing" audio, "illustration" texture
//   <pack>/<song>/preview  "preview" audio
//
// Every operation is static and acts on the registered instance (Service Locator).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/routines/Routine.h"
#include "music/packs/AssetBundleDownloader.h"

namespace engine {
class AudioClip;
class Scene;
class Bundle;
class Sprite;
class TextAsset;
class Texture;
}  // namespace engine

namespace tovrik {

enum class DownloadState { NotDownloading = 0, Downloading = 1, Completed = 2, Failed = 3 };

struct DownloadProgress {
    float Progress = 0.0f;
    DownloadState State = DownloadState::NotDownloading;
};

class MusicDlcManager : public engine::Component {
public:
    // Set in the scene.
    engine::Ref<AssetBundleDownloader> MusicBundleDownloader;
    std::shared_ptr<engine::Sprite> defaultCoverSprite;

    static constexpr const char* relativeDlcPath = "Music/DLC/";
    static constexpr const char* dlcFolder = "Music/DLC";
    static constexpr const char* musicSelectionScene = "Music Selection";

    static MusicDlcManager* instance() { return instance_.get(); }
    static std::string GetFolderName() { return "Android"; }
    // The addresses read from the settings when the instance was created.
    static const std::string& baseDownloadUrl() { return baseDownloadUrl_; }
    static const std::string& downloadParameters() { return downloadParameters_; }
    static const std::string& downloadUrl() { return downloadUrl_; }

    // --- queries on the local list and the disk
    static std::vector<std::string> GetPackList();
    static std::vector<std::string> IterateSongsFromPack(const std::string& packName);
    static bool HasSongInfosFromPack(const std::string& packId);
    static bool HasPackBasicFiles(const std::string& packId);
    static bool HasPackFiles(const std::string& packId);
    static bool IsDownloadingPack(const std::string& packId);
    static bool HasPreviewFile(const std::string& songPath);
    static bool HasUpdates();
    static std::string GetLatestPackId();
    static bool HasUpdatedDlcList();
    static bool HasFinishedAllDownloads();
    static std::vector<AssetBundleDownloader::DownloadPtr> GetDownloadList();

    // --- actions
    static void UpdateDlcList(std::function<void()> onUpdated = nullptr);
    static void UpdateStore();
    static void DownloadPack(const std::string& packId);
    static void DownloadPacks(const std::vector<std::string>& packIds);
    static void UpdatePacks();
    static void DownloadPreviewFile(const std::string& fileId);
    static bool CancelPreviewDownload(const std::string& songPath);
    static void DeletePack(const std::string& packId);
    static void DeleteDlcFolder(bool clearVisited);
    static void UnloadUnusedBundles();

    // --- progress
    static DownloadProgress DlcListDownloadProgress();
    static DownloadProgress PackDownloadProgress(const std::string& packId);
    static DownloadProgress TotalDownloadProgress();
    static DownloadProgress PreviewDownloadProgress(const std::string& songPath);

    // --- assets (path: a song id or a pack id). Throw std::runtime_error when the bundle
    // cannot be had; a missing asset in a loaded bundle gives none.
    static std::shared_ptr<const engine::TextAsset> GetSongInfo(const std::string& path);
    static std::shared_ptr<const engine::TextAsset> GetPackInfo(const std::string& path);
    static std::shared_ptr<const engine::TextAsset> GetScore(const std::string& path);
    static std::shared_ptr<engine::AudioClip> GetMelody(const std::string& path);
    static std::shared_ptr<engine::AudioClip> GetBacking(const std::string& path);
    static std::shared_ptr<engine::Texture> GetIllustration(const std::string& path);
    static std::shared_ptr<const engine::TextAsset> GetMidi(const std::string& path);
    static std::shared_ptr<engine::AudioClip> GetPreview(const std::string& path);
    // defaultCoverSprite on any failure or when missing.
    static std::shared_ptr<engine::Sprite> GetCoverFront(const std::string& path);
    static std::shared_ptr<engine::Sprite> GetCoverBack(const std::string& path);
    static std::shared_ptr<engine::Texture> GetDefaultIllustration();

    // Bundle ids in the cache (tests, diagnostics).
    static std::vector<std::string> CachedBundleIds();

    void Awake() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    using Filter = AssetBundleDownloader::Filter;

    static AssetBundleDownloader* downloader();
    static void startUpdateAndDownload(Filter filter);
    engine::Routine updateListAndDownloadFiles(Filter filter);
    static DownloadProgress downloadProgress(const Filter& filter);
    static std::shared_ptr<engine::Bundle> getAssetBundleFromCache(const std::string& id);
    static std::shared_ptr<engine::Bundle> requireBundle(const std::string& id);

    static inline engine::Ref<MusicDlcManager> instance_;
    static inline std::string baseDownloadUrl_;
    static inline std::string downloadParameters_;
    static inline std::string downloadUrl_;

    std::map<std::string, std::shared_ptr<engine::Bundle>> assetBundleCache;
    engine::Event<engine::Scene&>::Id sceneUnloadedId_ = 0;
    bool registered_ = false;
};

}  // namespace tovrik
