/*
 * Fetches a song's two clips and hands them to callbacks, choosing the way by the song's origin.
 * Pack and built-in songs are answered before Load returns, while a folder song runs as a
 * coroutine on the host component and is answered in a later step. Load failures go through Fail,
 * which logs the reason and then calls the failure callback if there is one. The static instance
 * holds the latest folder load so that CancelLoad can end it.
 */
#include "music/songaudio/SongAudioReader.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/FileAccess.h"
#include "music/packs/MusicDlcManager.h"

namespace tovrik {

namespace {
// A static inside the function is built on first use, so a replacement can be set at any point of
// the program's start.
SongAudioReader::PackAudio& PackAudioOverride() {
    static SongAudioReader::PackAudio audio;
    return audio;
}

// The pack store's clips unless a test replaced them.
const SongAudioReader::PackAudio& PackAudioSource() {
    static const SongAudioReader::PackAudio store{&MusicDlcManager::GetMelody, &MusicDlcManager::GetBacking,
                                                  &MusicDlcManager::GetPreview};
    const SongAudioReader::PackAudio& replaced = PackAudioOverride();
    // One filled function is enough to replace the whole set; the others are not taken from the
    // store. A replacement with only GetPreview therefore makes Load fail for pack songs.
    return replaced.GetMelody || replaced.GetBacking || replaced.GetPreview ? replaced : store;
}

// The song may be null, as it is when Load is called without one; the log then shows an empty
// name.
void Fail(const SongInfoPtr& song, const std::string& error, const SongAudioReader::OnAudioLoadFailed& onFailed) {
    engine::Log::Error("Couldn't load the audio of song \"" + (song ? song->name : std::string()) + "\": " + error);
    if (onFailed) onFailed(error, song);
}
}  // namespace

void SongAudioReader::SetPackAudio(PackAudio audio) { PackAudioOverride() = std::move(audio); }

engine::AudioClipPtr SongAudioReader::ReadFolderClip(const std::string& relativePath, const std::string& clipName,
                                                     std::string& error) {
    // The file itself, by its path under the storage folder: no address is built from it.
    const auto path = engine::FileAccess::Resolve(relativePath);
    // The checks run from path to decoding, and each failure leaves its own reason in error, so a
    // null result comes with a message to report.
    if (!path) {
        error = "the path \"" + relativePath + "\" is outside the storage folder";
        return nullptr;
    }
    if (!engine::FileAccess::Exists(*path)) {
        error = "missing file " + path->string();
        return nullptr;
    }
    auto bytes = engine::FileAccess::ReadAllBytes(*path);
    if (!bytes) {
        error = "unreadable file " + path->string();
        return nullptr;
    }
    auto clip = engine::AudioClip::LoadFromMemory(*bytes, clipName);
    // A clip that decodes to zero samples is treated as damaged, so a caller does not receive a
    // clip with nothing to play.
    if (!clip || clip->samples() == 0) {
        error = "damaged audio file " + path->string();
        return nullptr;
    }
    clip->setName(clipName);
    return clip;
}

// The song and the callbacks are taken by value because the coroutine goes on after Load has
// returned and its arguments are gone.
ResultMethod<SongAudioLoadResult> SongAudioReader::LoadFromFolder(SongInfoPtr song, OnAudioReadyToPlay onReady,
                                                                  OnAudioLoadFailed onFailed) {
    SongAudioLoadResult result;
    result.melody = ReadFolderClip(song->MelodyFilePath(), song->name + " (Melody)", result.error);
    // The backing is not tried after a failed melody, so error keeps the reason of the first
    // failure.
    if (result.melody) {
        // One file a frame: decoding a song's file takes a while.
        co_await engine::NextFrame{};
        result.backing = ReadFolderClip(song->BackingFilePath(), song->name + " (Backing)", result.error);
    }
    if (!result.melody || !result.backing) {
        // A good melody is dropped when the backing fails, so a failed result holds no clips at
        // all.
        result.melody.reset();
        result.backing.reset();
        Fail(song, result.error, onFailed);
        co_yield result;
        co_return;
    }
    if (onReady) onReady(result.melody, result.backing, song);
    co_yield result;
}

void SongAudioReader::Load(const SongInfoPtr& song, engine::Component* host, OnAudioReadyToPlay onReady,
                           OnAudioLoadFailed onFailed) {
    if (!song) {
        Fail(song, "no song", onFailed);
        return;
    }
    switch (song->Origin) {
        case SongOrigin::AssetBundle: {
            const PackAudio& pack = PackAudioSource();
            if (!pack.GetMelody || !pack.GetBacking) {
                Fail(song, "no pack store to read pack songs from", onFailed);
                return;
            }
            engine::AudioClipPtr melody, backing;
            // Only the store's calls stand inside the try. An exception thrown by onReady is
            // passed on to the caller and is not reported as a failed load.
            try {
                melody = pack.GetMelody(song->path);
                backing = pack.GetBacking(song->path);
            } catch (const std::exception& e) {
                Fail(song, e.what(), onFailed);
                return;
            }
            if (onReady) onReady(std::move(melody), std::move(backing), song);
            return;
        }
        case SongOrigin::Resources: {
            auto melody = engine::Resources::Load<engine::AudioClip>(song->MelodyFilePath());
            auto backing = engine::Resources::Load<engine::AudioClip>(song->BackingFilePath());
            // There is no failure report on this path: a missing resource reaches onReady as a
            // null clip, and the receiver has to check for it.
            if (onReady) onReady(std::move(melody), std::move(backing), song);
            return;
        }
        case SongOrigin::Folder: {
            if (!host) {
                Fail(song, "no component to run the load on", onFailed);
                return;
            }
            // A new load replaces the instance; an earlier one runs on to its end.
            auto reader = std::make_shared<SongAudioReader>();
            // The instance is set before the routine starts, so a callback that comes during the
            // start already finds it. The local pointer keeps the reader alive through emplace
            // even if that callback resets the instance.
            instance = reader;
            reader->asyncLoadSong.emplace(
                RoutineHostExtensions::StartResultRoutine(host, LoadFromFolder(song, std::move(onReady), std::move(onFailed))));
            return;
        }
    }
}

void SongAudioReader::LoadWithStreaming(const SongInfoPtr& song, engine::Component* host, OnAudioReadyToPlay onReady,
                                        OnAudioLoadFailed onFailed) {
    // Takes the same path as Load, so a folder song is still decoded in full before onReady is
    // called.
    Load(song, host, std::move(onReady), std::move(onFailed));
}

void SongAudioReader::LoadPreview(const SongInfoPtr& song, engine::Component*, OnAudioReadyToPlay onReady) {
    if (!song) return;
    if (song->Origin != SongOrigin::AssetBundle) {
        engine::Log::Error("Tried to preview song that's not from an asset bundle\nSong Name: " + song->name +
                           " | Path: " + song->path);
        return;
    }
    const PackAudio& pack = PackAudioSource();
    engine::AudioClipPtr preview;
    try {
        // Without a preview function, or after an exception, the clip stays null and onReady is
        // still called. A null song or one of another origin returns earlier, without a callback.
        if (pack.GetPreview) preview = pack.GetPreview(song->path);
    } catch (const std::exception& e) {
        engine::Log::Error("Couldn't load the preview of song \"" + song->name + "\": " + e.what());
    }
    if (onReady) onReady(std::move(preview), nullptr, song);
}

void SongAudioReader::CancelLoad() {
    if (!instance) return;
    // The routine can still be empty if this is called while the load is being started. Only the
    // latest load is held here, so that is the one that ends.
    if (instance->asyncLoadSong) instance->asyncLoadSong->Exit();
    instance.reset();
}

}  // namespace tovrik
