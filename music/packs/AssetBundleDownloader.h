#pragma once
// The transport under the pack store: fetches the content store's pack list, keeps its
// local copy "dlclist" (with the server date of every file's copy on the device) and
// downloads listed files into the pack folder. Queued downloads run one at a time behind
// a worker; the list download and out-of-queue downloads run beside them. Every request
// has a stall time-out on the real clock; nothing is retried automatically.
//
// Ids come from the network: the lists refuse every id that is not a safe relative path
// (DlcIds::IsSafe), so nothing here writes, downloads or deletes outside the pack folder.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routines/Routine.h"
#include "music/packs/AssetBundleList.h"

namespace engine {
class Bundle;
class DownloadHandler;
class WebRequest;
}  // namespace engine

namespace tovrik {

class AssetBundleDownloader : public engine::Component {
public:
    using Filter = std::function<bool(const std::string&)>;

    // One HTTP GET, sent at once, with a buffer download handler.
    class ExtendedWWW {
    public:
        static constexpr float timeoutSeconds = 10.0f;
        // A request stalls when fewer bytes than this arrive in timeoutSeconds: a peer that
        // trickles a byte now and then holds the connection as surely as a silent one.
        static constexpr std::uint64_t stallBytes = 1024;

        // maxBytes: a larger body is refused (0 = the handler's default).
        ExtendedWWW(std::string url, std::uint64_t maxBytes, std::weak_ptr<const void> owner);
        ~ExtendedWWW();
        ExtendedWWW(const ExtendedWWW&) = delete;
        ExtendedWWW& operator=(const ExtendedWWW&) = delete;

        // Ends when the request is released or done, or after timeoutSeconds on the real
        // clock in which fewer than stallBytes arrived: then the request is aborted and
        // reports "Timeout". A paused game does not hold the clock.
        static engine::Routine WaitForDownload(std::shared_ptr<ExtendedWWW> www);

        void Dispose();
        // The request's own error (unless released or timed out), then the extra one. A 3xx
        // answer is an error too: redirects are not followed, so it carries no file.
        std::string error() const;
        // Marks a request that arrived but cannot be used (not a bundle, not saved).
        void Fail(std::string text);
        void TimeOut();

        // With the query: never log it, log DlcIds::WithoutQuery of it.
        const std::string& url() const { return url_; }
        std::shared_ptr<engine::DownloadHandler> downloadHandler() const;
        void SetDownloadHandler(std::shared_ptr<engine::DownloadHandler> handler);
        bool isDone() const;
        // Sent, not released, not done and not timed out.
        bool isInFlight() const;
        float progress() const;
        std::uint64_t downloadedBytes() const;
        bool isDisposed() const { return disposed_; }
        std::string text() const;
        std::vector<std::uint8_t> bytes() const;

    private:
        std::string url_;
        std::shared_ptr<engine::WebRequest> webRequest_;
        bool disposed_ = false;
        bool timedOut_ = false;
        std::string _error;
    };

    // One queued or running download.
    class Download {
    public:
        Download(std::string id, engine::Routine routine);

        const std::string& Id() const { return id_; }
        const std::shared_ptr<ExtendedWWW>& www() const { return www_; }
        void SetWWW(std::shared_ptr<ExtendedWWW> www);
        // Releases the request of a finished or failed download.
        bool tryDispose();
        void Cancel();

        bool isWaiting() const { return !www_ && waiting_; }
        bool isDone() const { return www_ && www_->isDone(); }
        bool hasFailed() const { return www_ && !www_->error().empty(); }
        bool isDisposed() const { return www_ && www_->isDisposed(); }
        float progress() const { return www_ ? www_->progress() : 0.0f; }
        std::string Error() const { return www_ ? www_->error() : std::string(); }
        std::vector<std::uint8_t> GetBytes() const { return www_ ? www_->bytes() : std::vector<std::uint8_t>(); }
        std::optional<std::string> GetText() const;

        // The routine that performs it: started once, stopped by Cancel.
        void Start(engine::Component* host);
        const engine::RoutineHandle& routine() const { return handle_; }
        void StopRoutine();

    private:
        std::string id_;
        engine::Routine routine_;
        engine::RoutineHandle handle_;
        std::shared_ptr<ExtendedWWW> www_;
        bool waiting_ = true;
    };

    using DownloadPtr = std::shared_ptr<Download>;

    static constexpr int maxParallelDownloads = 1;
    static constexpr const char* dlcListFileName = "dlclist";
    static constexpr std::chrono::hours checkUpdateInterval{1};
    // The pack list is small; a larger answer is not a list.
    static constexpr std::uint64_t maxListBytes = 16ull * 1024 * 1024;
    // Seconds after the queue ran empty that finished downloads are removed from it.
    static constexpr float clearFinishedDelay = 4.0f;

    bool HasUpdatedDlcList() const;
    // Fetches the remote list and merges it into the local one when it is newer;
    // onUpdated after every successful fetch.
    engine::Routine UpdateList(std::string relativeDlcPath, std::string listDownloadUrl, std::string parameters,
                               std::function<void()> onUpdated);
    void DownloadRequestedFiles(const std::string& relativeDlcPath, const std::string& downloadUrl,
                                const std::string& parameters, const Filter& filter, bool useQueue);
    bool HasFinishedAllDownloads() const;
    bool CancelAndRemoveDownload(const std::string& id);
    void CancelAndRemoveAllDownloads();
    void ClearDlcListLocalCache();
    const std::vector<DownloadPtr>& GetDownloadList() const { return downloadList_; }
    std::shared_ptr<engine::Bundle> GetAssetBundle(const std::string& id, const std::string& relativePath);
    std::vector<std::string> GetIdList(const std::string& relativeDlcPath);
    std::vector<std::string> GetOutdatedIdList(const std::string& relativeDlcPath);
    std::optional<std::string> GetLastestId(const std::string& relativeDlcPath, const Filter& filter);
    void DeleteFiles(const std::string& relativeDlcPath, const Filter& filter);
    void DeleteFile(const std::string& path);
    bool isDownloadListFull() const { return numActiveDownloads() >= maxParallelDownloads; }
    // Requests in flight: sent and not yet ended, released or timed out. Counted from the
    // requests themselves, so a cancelled download always frees its place.
    int numActiveDownloads() const;
    bool isCheckingDownloads() const { return worker_.IsRunning(); }

    // Fetches the remote list without touching the local one: the slot holds it when
    // the fetch succeeded. For callers that must know the store answers before they act.
    engine::Routine FetchRemoteList(std::string listDownloadUrl, std::string parameters,
                                    std::shared_ptr<std::optional<AssetBundleList>> result);
    // Merges a list fetched by FetchRemoteList as a successful list update would.
    void ApplyRemoteList(const std::string& relativeDlcPath, const AssetBundleList& remote);

    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    AssetBundleList& getLocalList(const std::string& relativeDlcPath);
    void saveLocalListFile(const std::string& relativeDlcPath);
    void updateLocalList(const std::string& relativeDlcPath, const AssetBundleList& remote);
    bool tryDisposeAndRemove(const std::string& id);
    DownloadPtr tryGetDownload(const std::string& id) const;
    void startWorker();
    engine::Routine downloadListWorker();
    void clearFinishedDownloads();
    std::shared_ptr<ExtendedWWW> beginRequest(const std::string& id, const std::string& address,
                                              const std::string& parameters, std::uint64_t maxBytes);
    engine::Routine downloadFile(std::string id, std::string address, std::string parameters,
                                 std::function<void(std::shared_ptr<ExtendedWWW>)> callback);
    engine::Routine downloadAndSaveFile(std::string id, std::string relativePath, std::string address,
                                        std::string parameters,
                                        std::function<void(const std::shared_ptr<ExtendedWWW>&)> onFinished);
    std::function<void(const std::shared_ptr<ExtendedWWW>&)> generateOnFinishedCallback(std::string relativeDlcPath,
                                                                                      std::string id);

    std::optional<AssetBundleList> dlcListLocalCache;
    std::vector<DownloadPtr> downloadList_;
    mutable std::vector<std::weak_ptr<ExtendedWWW>> inFlight_;
    engine::RoutineHandle worker_;
    // None stands for the minimum date: no successful fetch in this run.
    std::optional<std::chrono::system_clock::time_point> lastUpdateCheck;
};

}  // namespace tovrik
