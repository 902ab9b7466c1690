#pragma once
// Loads a song's melody and backing clips from wherever the song lives: the built-in
// resources, a player's song folder in the storage folder, or a downloaded pack.
// A player's folder song is decoded from its files over a couple of frames; a file that
// is missing or cannot be decoded is reported through the failure callback.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "music/songs/SongInfo.h"
#include "util/routines/ResultRoutine.h"

namespace tovrik {

// What a folder load ends with: both clips, or the reason it failed.
struct SongAudioLoadResult {
    engine::AudioClipPtr melody;
    engine::AudioClipPtr backing;
    std::string error;  // empty on success
    bool ok() const { return error.empty() && melody != nullptr; }
};

class SongAudioReader {
public:
    using OnAudioReadyToPlay =
        std::function<void(engine::AudioClipPtr melody, engine::AudioClipPtr backing, SongInfoPtr song)>;
    using OnAudioLoadFailed = std::function<void(const std::string& error, SongInfoPtr song)>;

    // Where a pack song's clips come from: the pack store (MusicDlcManager) by default.
    struct PackAudio {
        std::function<engine::AudioClipPtr(const std::string& songPath)> GetMelody;
        std::function<engine::AudioClipPtr(const std::string& songPath)> GetBacking;
        std::function<engine::AudioClipPtr(const std::string& songPath)> GetPreview;
    };
    // Replaces the pack store's clips (tests); an empty PackAudio puts the store back.
    static void SetPackAudio(PackAudio audio);

    // The reader of the folder load in progress, or null.
    static inline std::shared_ptr<SongAudioReader> instance;
    std::optional<ResultRoutine<SongAudioLoadResult>> asyncLoadSong;

    // Built-in and pack songs call back at once (a missing clip comes as null); a folder
    // song calls back once both files are decoded, or calls onFailed.
    static void Load(const SongInfoPtr& song, engine::Component* host, OnAudioReadyToPlay onReady,
                     OnAudioLoadFailed onFailed = nullptr);
    static void LoadWithStreaming(const SongInfoPtr& song, engine::Component* host, OnAudioReadyToPlay onReady,
                                  OnAudioLoadFailed onFailed = nullptr);
    // A pack song's preview clip as the melody, no backing.
    static void LoadPreview(const SongInfoPtr& song, engine::Component* host, OnAudioReadyToPlay onReady);
    // Ends the folder load in progress (its callbacks never come) and forgets it.
    static void CancelLoad();

    // A folder song's file, read from the storage folder; null and the reason in error.
    static engine::AudioClipPtr ReadFolderClip(const std::string& relativePath, const std::string& clipName,
                                               std::string& error);

private:
    static ResultMethod<SongAudioLoadResult> LoadFromFolder(SongInfoPtr song, OnAudioReadyToPlay onReady,
                                                            OnAudioLoadFailed onFailed);
};

}  // namespace tovrik
