#pragma once
// The scrolling list of songs in the song selection: the built-in songs (Main) or the player's
// own (Custom) by level with headers and locks, or the songs of one pack (Extra). It shows the
// selected song's best score, plays a looping slice of its audio, moves through the rows with
// the arrow keys and starts the chosen song: through the finger tutorial when it holds notes
// the profile has not learned, else in the play scene.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/input/KeyCode.h"
#include "engine/routines/Routine.h"
#include "framework/input/IInputMapper.h"
#include "framework/input/KeyState.h"
#include "framework/widgets/KeyboardItemListSelector.h"
#include "gameplay/play/MiniDudadSprites.h"
#include "music/profiles/SongScore.h"
#include "music/songs/PackInfo.h"
#include "music/songs/SongInfo.h"
#include "music/songs/SongOrigin.h"

namespace engine {
class AudioSource;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Slider;
class VerticalLayoutGroup;
}  // namespace engine

namespace tovrik {

class InputContextComponent;
class MiniLevelVampies;
class PlayableSongObject;
class PreviewableSongObject;
class SongObject;

class MusicList : public engine::Component, public IInputMapper {
public:
    static constexpr float itemSelectionTimeDelayFirst = 0.5f;
    static constexpr float itemSelectionTimeDelayNormal = 0.05f;
    static constexpr float scoreMedalHiddenX = 0.0f;
    static constexpr float scoreMedalMoveDuration = 0.3f;
    static constexpr int lastNoRecorderModeSongLevel = 2;
    static constexpr float RetractScoreMedalDelay = 0.5f;
    static constexpr float SongLoadDelay = 0.4f;
    static constexpr float SongPreviewFadeInTime = 1.0f;
    static constexpr float SongPreviewFadeOutTime = 2.0f;
    static constexpr float SliderHiddenLeftPadding = 38.0f;
    static constexpr const char* RecorderOrderButtonTemplate = "Prefabs/Order a Recorder Large Button";
    static constexpr const char* MiniDudadSpritesTemplate = MiniDudadSprites::TemplatePath;
    static constexpr const char* OrderRecorderPath = "/redirect/app-link/order-recorder";

    // Set on the template: row and header templates by resource path.
    std::string PlayableSongTemplate;
    std::string PlayableBonusSongTemplate;
    std::string PlayableCoverSongTemplate;
    std::string PreviewableSongTemplate;
    std::string LevelLabelTemplate;
    engine::Ref<engine::AudioSource> MelodyPlayer;
    engine::Ref<engine::AudioSource> BackingPlayer;
    // The best-score panel; SetMedal fills it with a score before it slides in.
    engine::Ref<engine::RectTransform> ScoreMedal;
    std::function<void(const SongScore&)> SetMedal;
    engine::Ref<engine::Image> Background;
    engine::Ref<engine::VerticalLayoutGroup> ListParentLayout;
    engine::Ref<engine::ScrollRect> ScrollRect;
    engine::Ref<engine::Slider> Slider;
    engine::Ref<InputContextComponent> InputContext;

    SongGroup ActiveSongGroup() const { return activeSongGroup_; }
    void SetActiveSongGroup(SongGroup group) { activeSongGroup_ = group; }
    const std::shared_ptr<PackInfo>& ActivePack() const { return activePack_; }
    void SetActivePack(std::shared_ptr<PackInfo> pack) { activePack_ = std::move(pack); }

    void SetMusicList(SongGroup songGroup);
    void SetMusicList(std::shared_ptr<PackInfo> pack);
    void RefreshList();
    void ExitMusicList();
    void RefreshSelectedObject();
    void ResetScroll();
    void Register(IInputContext& context) override;

    // A tab-separated overview of recorder note indices: the teaching order first ("--" for a
    // note not in the set), then the other notes of the set.
    static std::string GetNoteNames(const std::vector<int>& notes);

    // What the list shows (read by its owners and tests).
    const std::vector<engine::Ref<SongObject>>& songs() const { return songs_; }
    const std::vector<SongInfoPtr>& songInfos() const { return songInfos_; }
    // The player's song folders the last Custom list could not read.
    const std::vector<std::string>& leftOutFolders() const { return leftOutFolders_; }
    engine::GameObject* currentSelectedObject() const { return currentSelectedObject_.get(); }
    void setCurrentSelectedObject(engine::GameObject* object);
    const KeyboardItemListSelector& KeyboardSelector() const { return keyboardSelector_; }
    bool IsSongSelected() const { return isSongSelected_; }
    bool IsPackSelected() const { return isPackSelected_; }
    PreviewableSongObject* previewDownloading() const { return previewDownloading_.get(); }

    // Row actions, as the pointer and the keys reach them.
    void SelectSongObject(SongObject* row);
    void StartSong(SongObject* row);
    void AskForSheet(SongObject* row);
    void StartPreview(PreviewableSongObject* row);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    enum class SongObjectDisableReason { None, NotInTouchMode, NotUnlockedYet };

    void setMusicList();
    void BuildMainStyleList();
    void BuildPackList();
    SongObject* AddRow(const SongInfoPtr& song, int index, const std::string& objectName, PackState packState);
    void AddLevelHeader(int level, const void* sprites);
    void AddRecorderOrderButton();
    SongObjectDisableReason disableIfLocked(SongObject* row);
    void ApplyPackColours(PlayableSongObject* row);
    void ApplyPackTextColour(PreviewableSongObject* row);
    void WireRow(PlayableSongObject* row);

    void OnRowExit(SongObject* row);
    void OnRowBorder(SongObject* row, float angle);
    void ShowScoreMedal();
    void HideScoreMedal();
    void RetractScoreMedal();

    void stopPlaying();
    void CancelPreviewDownload();
    void playPreview(PreviewableSongObject* row);
    engine::Routine DelayedSongLoad(SongInfoPtr song);
    engine::Routine PlaySlicePreview(engine::AudioClipPtr melody, engine::AudioClipPtr backing, SongInfoPtr song);
    engine::Routine CheckPreviewDownload(engine::Ref<PreviewableSongObject> row, std::string path);
    engine::Routine ResetScrollRoutine();
    engine::Routine ScrollToLastPlayed(int index);

    bool OnMoveKey(engine::KeyCode key, KeyState state);
    bool OnMainKey(engine::KeyCode key, KeyState state);
    bool OnSecondaryKey(engine::KeyCode key, KeyState state);
    void MoveSelection(engine::KeyCode key);
    void SimulatedAction(bool main);
    int getNextSongDown(int current) const;
    int getNextSongUp(int current) const;
    bool IsSelectable(int index) const;

    void OnLanguageChanged();

    SongGroup activeSongGroup_ = SongGroup::Main;
    std::shared_ptr<PackInfo> activePack_;
    engine::Ref<engine::GameObject> currentSelectedObject_;
    std::vector<engine::Ref<SongObject>> songs_;
    std::vector<engine::Ref<MiniLevelVampies>> headers_;
    KeyboardItemListSelector keyboardSelector_{true};
    bool isSongSelected_ = false;
    bool isPackSelected_ = false;
    engine::RoutineHandle delayedSongLoadRoutine_;
    engine::RoutineHandle playSlicePreviewRoutine_;
    engine::RoutineHandle checkPreviewDownloadRoutine_;
    engine::RoutineHandle resetScrollRoutine_;
    std::vector<SongInfoPtr> songInfos_;
    std::vector<std::string> leftOutFolders_;
    float lastListItemSelectionTime_ = 0;
    bool hasJustPressedKey_ = false;
    std::optional<engine::KeyCode> lastListItemSelectionKey_;
    engine::Ref<PreviewableSongObject> previewDownloading_;
    float shownScoreMedalX_ = 0;
    float defaultMelodyPlayerVolume_ = 1;
    float defaultBackingPlayerVolume_ = 1;
    engine::Event<>::Id languageListener_ = 0;
    engine::Event<>::Id userdataListener_ = 0;
};

}  // namespace tovrik
