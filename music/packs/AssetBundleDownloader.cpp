/*
 * Downloads the store's pack list and the packs it names, and records locally which version of
 * each pack is on disk. UpdateList fetches the remote list and merges it into the cached local
 * one; DownloadRequestedFiles then creates a Download for entries that are missing or outdated. A
 * Download holds a routine, which sends an ExtendedWWW request, waits for it, checks the bundle
 * and saves it. The routines share downloadList_ and the cached list, and find entries by id, so a
 * Download must be in downloadList_ before it starts.
 */
#include "music/packs/AssetBundleDownloader.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "engine/bundles/Bundle.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/DownloadHandler.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/FileAccess.h"
#include "engine/platform/Storage.h"
#include "music/packs/DlcIds.h"

namespace tovrik {

using engine::FileAccess;
using engine::Log;
using engine::Routine;

namespace {

// Both "k=1" and "?k=1" give "?k=1", so the result can be appended to an address as it is.
std::string NormaliseParameters(const std::string& parameters) {
    if (parameters.empty()) return {};
    return parameters.front() == '?' ? parameters : "?" + parameters;
}

}  // namespace

// --- ExtendedWWW

AssetBundleDownloader::ExtendedWWW::ExtendedWWW(std::string url, std::uint64_t maxBytes,
                                               std::weak_ptr<const void> owner)
    : url_(std::move(url)) {
    // Reads the member because the url parameter has already been moved from. The size limit and
    // the owner are set before sending, so they hold from the first byte.
    webRequest_ = engine::WebRequest::Get(url_);
    if (maxBytes > 0) webRequest_->downloadHandler()->SetMaxBytes(maxBytes);
    webRequest_->SetOwner(std::move(owner));
    webRequest_->SendWebRequest();
}

// Releasing the last reference to an unfinished request also ends the transfer.
AssetBundleDownloader::ExtendedWWW::~ExtendedWWW() {
    if (webRequest_ && !webRequest_->isDone()) webRequest_->Dispose();
}

// The time limit is for standing still, not for the whole transfer: each change in progress resets
// stallTime. The routine returns alike after success, failure, timeout and disposal, so the caller
// must look at isDisposed() and error(). The shared_ptr is taken by value to keep the request
// alive while the routine is suspended.
Routine AssetBundleDownloader::ExtendedWWW::WaitForDownload(std::shared_ptr<ExtendedWWW> www) {
    // Differs from a real progress value, so the first pass records the progress instead of
    // counting as a stall.
    float lastProgress = -1.0f;
    float stallTime = 0.0f;
    while (true) {
        if (www->isDisposed() || www->isDone()) co_return;
        float progress = www->progress();
        if (progress != lastProgress) {
            lastProgress = progress;
            stallTime = 0.0f;
        } else if (stallTime >= timeoutSeconds) {
            www->TimeOut();
            co_return;
        } else {
            stallTime += engine::Time::deltaTime();
        }
        co_await engine::NextFrame{};
    }
}

// May be called repeatedly. Afterwards text(), bytes() and progress() give empty values, so the
// body must be read before this.
void AssetBundleDownloader::ExtendedWWW::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    if (webRequest_) webRequest_->Dispose();
}

void AssetBundleDownloader::ExtendedWWW::TimeOut() {
    // With this flag set, error() leaves out the request's own message, and the abort below does
    // not add a second error to "Timeout".
    timedOut_ = true;
    _error = "Timeout";
    // A stalled peer must not hold the connection (and its body) any longer.
    if (webRequest_ && !webRequest_->isDone()) webRequest_->Abort();
}

// Adds a failure found after the transfer, such as a bad body, so that error() reports it like a
// network error.
void AssetBundleDownloader::ExtendedWWW::Fail(std::string text) {
    if (!_error.empty()) _error += "\n";
    _error += std::move(text);
}

// Joins the request's own error and the text added here, one per line. After disposal or a timeout
// only the added text remains.
std::string AssetBundleDownloader::ExtendedWWW::error() const {
    std::string text;
    if (!disposed_ && !timedOut_ && webRequest_) text = webRequest_->error();
    if (!_error.empty()) {
        if (!text.empty()) text += "\n";
        text += _error;
    }
    return text;
}

std::shared_ptr<engine::DownloadHandler> AssetBundleDownloader::ExtendedWWW::downloadHandler() const {
    return webRequest_ ? webRequest_->downloadHandler() : nullptr;
}

void AssetBundleDownloader::ExtendedWWW::SetDownloadHandler(std::shared_ptr<engine::DownloadHandler> handler) {
    if (webRequest_) webRequest_->SetDownloadHandler(std::move(handler));
}

bool AssetBundleDownloader::ExtendedWWW::isDone() const { return webRequest_ && webRequest_->isDone(); }

// A disposed or timed-out request no longer counts here, which frees its place among the parallel
// downloads.
bool AssetBundleDownloader::ExtendedWWW::isInFlight() const {
    return webRequest_ && !disposed_ && !timedOut_ && !webRequest_->isDone();
}

float AssetBundleDownloader::ExtendedWWW::progress() const {
    return webRequest_ && !disposed_ ? webRequest_->downloadProgress() : 0.0f;
}

std::string AssetBundleDownloader::ExtendedWWW::text() const {
    auto handler = downloadHandler();
    return handler && !disposed_ ? handler->text() : std::string();
}

std::vector<std::uint8_t> AssetBundleDownloader::ExtendedWWW::bytes() const {
    auto handler = downloadHandler();
    return handler && !disposed_ ? handler->data() : std::vector<std::uint8_t>();
}

// --- Download

AssetBundleDownloader::Download::Download(std::string id, Routine routine)
    : id_(std::move(id)), routine_(std::move(routine)) {}

// Called once the request exists; clearing waiting_ marks that the download is no longer queued. A
// null request leaves the state untouched.
void AssetBundleDownloader::Download::SetWWW(std::shared_ptr<ExtendedWWW> www) {
    if (!www) {
        Log::Error("Can't assign a null www");
        return;
    }
    www_ = std::move(www);
    waiting_ = false;
}

// Returns false for a download that has no request yet or is still running without error, and so
// leaves it alone.
bool AssetBundleDownloader::Download::tryDispose() {
    if (!www_ || !(www_->isDone() || !www_->error().empty())) return false;
    www_->Dispose();
    return true;
}

// Only the request is disposed. A routine waiting on it notices that on its next pass, while a
// download without a request is not affected and needs StopRoutine.
void AssetBundleDownloader::Download::Cancel() {
    if (www_) www_->Dispose();
}

// No value means no request or a failed one. A request disposed without an error gives an empty
// string instead.
std::optional<std::string> AssetBundleDownloader::Download::GetText() const {
    if (!www_ || !www_->error().empty()) return std::nullopt;
    return www_->text();
}

// The routine is moved to the host, so a Download can run only once; the handle is kept for
// StopRoutine.
void AssetBundleDownloader::Download::Start(engine::Component* host) {
    if (!routine_.valid()) return;
    handle_ = host->StartCoroutine(std::move(routine_));
}

void AssetBundleDownloader::Download::StopRoutine() {
    if (handle_) handle_.Stop();
    // Drops a routine that was never started, along with the arguments and callbacks it holds.
    routine_ = Routine();
    waiting_ = false;
}

// --- the downloader

bool AssetBundleDownloader::HasUpdatedDlcList() const {
    // Without an earlier check the optional is empty and the list counts as outdated.
    return lastUpdateCheck && std::chrono::system_clock::now() - *lastUpdateCheck < checkUpdateInterval;
}

// Reads the file once and then returns the cached list, whatever path is passed, until
// ClearDlcListLocalCache. The path is joined to the file name directly, so it must end with a
// separator. A missing file gives an empty list. The reference does not outlive a cache reset.
AssetBundleList& AssetBundleDownloader::getLocalList(const std::string& relativeDlcPath) {
    if (dlcListLocalCache) return *dlcListLocalCache;
    const std::string path = relativeDlcPath + dlcListFileName;
    AssetBundleList list;
    if (FileAccess::Exists(path)) {
        std::optional<std::string> text = FileAccess::ReadAllText(path);
        try {
            // Thrown inside the try so that an unreadable file ends in the same handler as a
            // damaged one.
            if (!text) throw std::runtime_error("it cannot be read");
            list = AssetBundleList::FromJson(*text, "local pack list");
        } catch (const std::exception& e) {
            // The packs on disk stay; their files are fetched again on the next update.
            Log::Error("The local pack list \"" + path + "\" is damaged and was ignored: " + e.what());
            list = AssetBundleList();
        }
    }
    dlcListLocalCache = std::move(list);
    return *dlcListLocalCache;
}

void AssetBundleDownloader::saveLocalListFile(const std::string& relativeDlcPath) {
    if (!dlcListLocalCache) return;
    FileAccess::CreateDirectory(relativeDlcPath);
    if (!FileAccess::WriteAllText(relativeDlcPath + dlcListFileName, dlcListLocalCache->ToJson(), false))
        Log::Error("Could not save the pack list \"" + relativeDlcPath + dlcListFileName + "\"");
}

// The remote list decides which entries exist and in what order; only LastLocalUpdate is carried
// over from the local one. An id new to the list has no LastLocalUpdate and so counts as not
// downloaded. An id gone from the remote list loses its entry, but its file is not deleted here.
void AssetBundleDownloader::updateLocalList(const std::string& relativeDlcPath, const AssetBundleList& remote) {
    AssetBundleList& local = getLocalList(relativeDlcPath);
    // The first local entry of each id, found in constant time: lists can be long.
    std::unordered_map<std::string_view, const AssetBundleInfo*> localById;
    localById.reserve(local.AssetBundles.size());
    // With duplicate ids emplace keeps the first. The map holds views and pointers into
    // local.AssetBundles, so that vector must not change before the last lookup.
    for (const AssetBundleInfo& l : local.AssetBundles) localById.emplace(l.Id, &l);
    std::vector<AssetBundleInfo> merged;
    merged.reserve(remote.AssetBundles.size());
    for (const AssetBundleInfo& r : remote.AssetBundles) {
        AssetBundleInfo entry{r.Id, r.LastUpdate, std::nullopt};
        if (auto l = localById.find(r.Id); l != localById.end()) entry.LastLocalUpdate = l->second->LastLocalUpdate;
        merged.push_back(std::move(entry));
    }
    local.AssetBundles = std::move(merged);
    local.LastUpdate = remote.LastUpdate;
    saveLocalListFile(relativeDlcPath);
}

// Merges only a strictly newer list, but records the check in either case, so an unchanged list
// also holds off the next request until the interval has passed.
void AssetBundleDownloader::ApplyRemoteList(const std::string& relativeDlcPath, const AssetBundleList& remote) {
    if (getLocalList(relativeDlcPath).LastUpdate < remote.LastUpdate) updateLocalList(relativeDlcPath, remote);
    lastUpdateCheck = std::chrono::system_clock::now();
}

// Clears the way for a new download of this id. One unfinished download, even one still queued,
// makes it return false with nothing removed; otherwise the old entries go and the result is true,
// also when there were none.
bool AssetBundleDownloader::tryDisposeAndRemove(const std::string& id) {
    for (const DownloadPtr& d : downloadList_)
        if (d->Id() == id && !d->isDisposed() && !d->isDone() && !d->hasFailed()) return false;
    std::erase_if(downloadList_, [&](const DownloadPtr& d) {
        if (d->Id() != id) return false;
        d->tryDispose();
        return true;
    });
    return true;
}

AssetBundleDownloader::DownloadPtr AssetBundleDownloader::tryGetDownload(const std::string& id) const {
    for (const DownloadPtr& d : downloadList_)
        if (d->Id() == id && !d->isDisposed()) return d;
    return nullptr;
}

// Drops finished and released requests from inFlight_ before counting. The list holds weak
// pointers, so it does not keep a request alive.
int AssetBundleDownloader::numActiveDownloads() const {
    std::erase_if(inFlight_, [](const std::weak_ptr<ExtendedWWW>& w) {
        auto www = w.lock();
        return !www || !www->isInFlight();
    });
    return static_cast<int>(inFlight_.size());
}

// Address "x/", id "a" and parameters "k=1" give "x/a?k=1"; no separator is added. The request is
// sent at once and attached to the Download with this id. If there is none, that is logged and the
// request still runs.
std::shared_ptr<AssetBundleDownloader::ExtendedWWW> AssetBundleDownloader::beginRequest(const std::string& id,
                                                                                    const std::string& address,
                                                                                    const std::string& parameters,
                                                                                    std::uint64_t maxBytes) {
    auto www = std::make_shared<ExtendedWWW>(address + id + NormaliseParameters(parameters), maxBytes, Lifetime());
    if (DownloadPtr d = tryGetDownload(id))
        d->SetWWW(www);
    else
        Log::Error("Could not find " + id + " in the download list");
    inFlight_.push_back(www);
    return www;
}

// The callback also runs after an error, a timeout or a disposal, so it must examine the request
// itself. The strings are taken by value because the routine outlives the call that created it.
Routine AssetBundleDownloader::downloadFile(std::string id, std::string address, std::string parameters,
                                            std::function<void(std::shared_ptr<ExtendedWWW>)> callback) {
    auto www = beginRequest(id, address, parameters, maxListBytes);
    co_await ExtendedWWW::WaitForDownload(www);
    if (callback) callback(www);
}

// The list arrives through result, which is left as it was on any failure or cancellation; the
// reason goes to the log.
Routine AssetBundleDownloader::FetchRemoteList(std::string listDownloadUrl, std::string parameters,
                                               std::shared_ptr<std::optional<AssetBundleList>> result) {
    if (!tryDisposeAndRemove(dlcListFileName)) {
        Log::Warning("The pack list is already being downloaded");
        co_return;
    }
    // Shared: the request routine may outlive this one.
    auto kept = std::make_shared<std::shared_ptr<ExtendedWWW>>();
    auto download = std::make_shared<Download>(
        dlcListFileName, downloadFile(dlcListFileName, listDownloadUrl, parameters,
                                      [kept](std::shared_ptr<ExtendedWWW> w) { *kept = std::move(w); }));
    // Must come before Start, because beginRequest looks the download up by id to attach the
    // request.
    downloadList_.push_back(download);
    download->Start(this);
    // Start may already have run the routine to its end, and then there is nothing to wait for.
    if (download->routine().IsRunning()) co_await download->routine();
    std::shared_ptr<ExtendedWWW> www = *kept;

    // No request was handed over, so the routine ended before its callback. A disposed or removed
    // download means that it was cancelled.
    if (!www) {
        if (download->isDisposed() || !tryGetDownload(dlcListFileName))
            Log::Info("The pack list download was cancelled");
        else
            Log::Error("WWW was null!");
        co_return;
    }
    if (www->isDisposed()) {
        Log::Info("The pack list download was cancelled");
        co_return;
    }
    if (std::string error = www->error(); !error.empty()) {
        // The request parameters are part of the url, so it goes through WithoutQuery before it is
        // logged.
        Log::Error(std::string("Error downloading ") + dlcListFileName + " | URL: " + DlcIds::WithoutQuery(www->url()) +
                   " | Error: " + error);
        co_return;
    }
    if (!www->downloadHandler()) {
        Log::Error("The pack list answer has no download handler");
        co_return;
    }
    try {
        *result = AssetBundleList::FromJson(www->text(), "pack list from the store");
    } catch (const std::exception& e) {
        Log::Error(std::string("Could not read the pack list from the store: ") + e.what());
    }
}

// onUpdated runs after a successful fetch even if the list was not newer. It does not run when the
// last check is recent, when the list is already being fetched or when the fetch fails. A failed
// fetch does not count as a check, so the next call tries again.
Routine AssetBundleDownloader::UpdateList(std::string relativeDlcPath, std::string listDownloadUrl,
                                          std::string parameters, std::function<void()> onUpdated) {
    if (HasUpdatedDlcList()) co_return;
    getLocalList(relativeDlcPath);
    if (!tryDisposeAndRemove(dlcListFileName)) co_return;
    // Keeps a cleanup scheduled by an earlier worker from running during this fetch.
    CancelInvoke("clearFinishedDownloads");

    auto remote = std::make_shared<std::optional<AssetBundleList>>();
    co_await FetchRemoteList(std::move(listDownloadUrl), std::move(parameters), remote);
    if (!*remote) co_return;
    ApplyRemoteList(relativeDlcPath, **remote);
    if (onUpdated) onUpdated();
}

void AssetBundleDownloader::DownloadRequestedFiles(const std::string& relativeDlcPath, const std::string& downloadUrl,
                                                   const std::string& parameters, const Filter& filter,
                                                   bool useQueue) {
    // Copied: a download that starts at once may save the list while this walks it.
    const std::vector<AssetBundleInfo> entries = getLocalList(relativeDlcPath).AssetBundles;
    for (const AssetBundleInfo& entry : entries) {
        // Three cases need a download: a pack never recorded as saved, one with a newer version in
        // the store, and one whose file is gone from disk.
        const bool needsDownload = !entry.LastLocalUpdate ||
                                   (entry.LastUpdate && *entry.LastUpdate > *entry.LastLocalUpdate) ||
                                   !FileAccess::Exists(relativeDlcPath + entry.Id);
        // tryDisposeAndRemove comes last because it changes the list: finished downloads of packs
        // that are not wanted stay where they are.
        if (!needsDownload || (filter && !filter(entry.Id)) || !tryDisposeAndRemove(entry.Id)) continue;
        auto download = std::make_shared<Download>(
            entry.Id, downloadAndSaveFile(entry.Id, relativeDlcPath, downloadUrl, parameters,
                                          generateOnFinishedCallback(relativeDlcPath, entry.Id)));
        // Added before either way of starting: the routine looks itself up by id, and a worker
        // that found no unfinished download would end at once. Only the queue observes
        // maxParallelDownloads; a direct start does not wait for a free place.
        downloadList_.push_back(download);
        if (useQueue)
            startWorker();
        else
            download->Start(this);
    }
}

Routine AssetBundleDownloader::downloadAndSaveFile(std::string id, std::string relativePath, std::string address,
                                                   std::string parameters,
                                                   std::function<void(const std::shared_ptr<ExtendedWWW>&)> onFinished) {
    // The transfer gets the same size limit that applies to bundle archives.
    auto www = beginRequest(id, address, parameters, engine::Bundle::Limits().maxArchiveBytes);
    co_await ExtendedWWW::WaitForDownload(www);
    // A cancelled download writes nothing and does not call onFinished.
    if (www->isDisposed()) co_return;

    if (www->error().empty()) {
        const std::vector<std::uint8_t> bytes = www->bytes();
        // The pack list may have been replaced during the transfer. Without an entry there is no
        // place to record the version, so no file is written.
        if (!getLocalList(relativePath).Find(id)) {
            Log::Warning("Skipped the download of " + id + ": it is no longer in the pack list");
            co_return;
        }
        // A body that is not a whole bundle (cut short, an error page) must not replace a good file.
        engine::Bundle::LoadResult check = engine::Bundle::Read(bytes, id, engine::Bundle::Limits());
        if (!check.bundle)
            www->Fail("Not a content bundle: " + check.error);
        else if (!FileAccess::WriteAllBytes(relativePath + id, bytes))
            www->Fail("Could not save the file");
    }
    // Runs after failures too. Those found above were added with Fail, so the callback sees them
    // in error() and does not record the pack as saved.
    if (onFinished) onFinished(www);
}

std::function<void(const std::shared_ptr<AssetBundleDownloader::ExtendedWWW>&)>
AssetBundleDownloader::generateOnFinishedCallback(std::string relativeDlcPath, std::string id) {
    return [this, relativeDlcPath = std::move(relativeDlcPath), id = std::move(id)](
               const std::shared_ptr<ExtendedWWW>& www) {
        if (!www || www->isDisposed()) return;
        if (std::string error = www->error(); !error.empty()) {
            Log::Error("Error downloading " + id + " | URL: " + DlcIds::WithoutQuery(www->url()) + " | Error: " + error);
            return;
        }
        // Looked up again by id, because a list update during the download replaces the entries
        // and would leave an earlier pointer dangling.
        AssetBundleInfo* entry = getLocalList(relativeDlcPath).Find(id);
        if (!entry) {
            Log::Warning("Downloaded " + id + ", which is no longer in the pack list");
            return;
        }
        // Records the store's version date, not the time of the download. With both at day 5 the
        // pack is current; when a later list says day 8, 8 > 5 and it is fetched again.
        entry->LastLocalUpdate = entry->LastUpdate;
        saveLocalListFile(relativeDlcPath);
    };
}

// One worker serves the whole queue, so calling this for each added download is harmless.
void AssetBundleDownloader::startWorker() {
    if (worker_.IsRunning()) return;
    worker_ = StartCoroutine(downloadListWorker());
}

// Polls the queue ten times a second, starting waiting downloads while places are free. It ends
// when no unfinished download is left, including those started without the queue, and then
// schedules the cleanup.
Routine AssetBundleDownloader::downloadListWorker() {
    // The name must match the one given to Invoke below, or the old cleanup would still run.
    CancelInvoke("clearFinishedDownloads");
    while (true) {
        if (HasFinishedAllDownloads()) {
            Invoke("clearFinishedDownloads", clearFinishedDelay, [this] { clearFinishedDownloads(); });
            co_return;
        }
        // Size and active count are read anew on each pass, because a started download may send
        // its request at once and take up a place.
        for (std::size_t i = 0; i < downloadList_.size() && numActiveDownloads() < maxParallelDownloads; ++i) {
            // A copy of the pointer keeps the download alive should the list change while it
            // starts.
            DownloadPtr d = downloadList_[i];
            if (d->isWaiting()) d->Start(this);
        }
        co_await engine::WaitForSeconds{0.1f};
    }
}

// Walks backwards so that erasing an entry does not shift those still to be visited. Unfinished
// downloads stay, because tryDispose refuses them.
void AssetBundleDownloader::clearFinishedDownloads() {
    for (std::size_t i = downloadList_.size(); i-- > 0;) {
        const DownloadPtr& d = downloadList_[i];
        if (d->isDisposed() || d->tryDispose()) downloadList_.erase(downloadList_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// An empty list counts as finished.
bool AssetBundleDownloader::HasFinishedAllDownloads() const {
    for (const DownloadPtr& d : downloadList_)
        if (!d->isDisposed() && !d->isDone() && !d->hasFailed()) return false;
    return true;
}

bool AssetBundleDownloader::CancelAndRemoveDownload(const std::string& id) {
    DownloadPtr d = tryGetDownload(id);
    if (!d) {
        Log::Error("Couldn't find " + id + " in download list");
        return false;
    }
    // Cancel ends the transfer and StopRoutine the code waiting for it, so no completion callback
    // follows. The local pointer keeps the download alive until both are done.
    d->Cancel();
    d->StopRoutine();
    std::erase(downloadList_, d);
    return true;
}

void AssetBundleDownloader::CancelAndRemoveAllDownloads() {
    std::vector<DownloadPtr> all;
    // The list is emptied first, so code that runs during the cancelling no longer finds these
    // downloads in it.
    all.swap(downloadList_);
    for (const DownloadPtr& d : all) {
        d->Cancel();
        d->StopRoutine();
    }
}

// The next access reads the list file again, and the next UpdateList asks the store regardless of
// the interval.
void AssetBundleDownloader::ClearDlcListLocalCache() {
    dlcListLocalCache.reset();
    lastUpdateCheck.reset();
}

std::shared_ptr<engine::Bundle> AssetBundleDownloader::GetAssetBundle(const std::string& id,
                                                                      const std::string& relativePath) {
    // The id becomes part of a file path below, so it is checked before any use.
    if (!DlcIds::IsSafe(id)) {
        Log::Error("Refused to load the bundle \"" + id + "\": " + DlcIds::WhyUnsafe(id));
        return nullptr;
    }
    std::shared_ptr<engine::Bundle> bundle;
    // A finished download still in the list is loaded from memory. If there is none, or loading it
    // gives no bundle, the file on disk is tried; the result is null if that fails too.
    if (DownloadPtr d = tryGetDownload(id); d && d->isDone() && !d->hasFailed())
        bundle = engine::Bundle::LoadFromMemory(d->GetBytes(), id);
    if (!bundle && FileAccess::Exists(relativePath + id)) {
        std::optional<FileAccess::Path> full = FileAccess::Resolve(relativePath + id);
        if (full) bundle = engine::Bundle::LoadFromFile(full->string());
    }
    return bundle;
}

std::vector<std::string> AssetBundleDownloader::GetIdList(const std::string& relativeDlcPath) {
    std::vector<std::string> ids;
    for (const AssetBundleInfo& info : getLocalList(relativeDlcPath).AssetBundles) ids.push_back(info.Id);
    return ids;
}

// Lists packs with a newer version in the store or no file on disk. Unlike DownloadRequestedFiles,
// it does not list a pack just because LastLocalUpdate is missing.
std::vector<std::string> AssetBundleDownloader::GetOutdatedIdList(const std::string& relativeDlcPath) {
    std::vector<std::string> ids;
    for (const AssetBundleInfo& info : getLocalList(relativeDlcPath).AssetBundles) {
        const bool older = info.LastUpdate && info.LastLocalUpdate && *info.LastLocalUpdate < *info.LastUpdate;
        if (older || !FileAccess::Exists(relativeDlcPath + info.Id)) ids.push_back(info.Id);
    }
    return ids;
}

// Returns the last matching entry in list order; the dates are not compared with each other. Packs
// without a recorded download are passed over.
std::optional<std::string> AssetBundleDownloader::GetLastestId(const std::string& relativeDlcPath,
                                                               const Filter& filter) {
    std::optional<std::string> latest;
    for (const AssetBundleInfo& info : getLocalList(relativeDlcPath).AssetBundles)
        if (info.LastLocalUpdate && *info.LastLocalUpdate > DlcDateTime::MinValue() && (!filter || filter(info.Id)))
            latest = info.Id;
    return latest;
}

// The entries stay in the list without LastLocalUpdate, so DownloadRequestedFiles will fetch the
// packs again. An empty filter selects the whole list. The date is cleared even if the file cannot
// be deleted.
void AssetBundleDownloader::DeleteFiles(const std::string& relativeDlcPath, const Filter& filter) {
    for (AssetBundleInfo& info : getLocalList(relativeDlcPath).AssetBundles) {
        if (filter && !filter(info.Id)) continue;
        info.LastLocalUpdate.reset();
        if (!FileAccess::Delete(relativeDlcPath + info.Id)) Log::Error("Could not delete the pack file " + info.Id);
    }
    saveLocalListFile(relativeDlcPath);
}

void AssetBundleDownloader::DeleteFile(const std::string& path) { FileAccess::Delete(path); }

// Disposes the requests before the list is dropped, so that no transfer goes on for a destroyed
// downloader.
void AssetBundleDownloader::OnDestroy() {
    for (const DownloadPtr& d : downloadList_) d->Cancel();
    downloadList_.clear();
}

}  // namespace tovrik
