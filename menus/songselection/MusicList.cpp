/*
 * Runs the song list: it fills the list with rows for the main songs, the custom songs or one
 * pack, and reacts to pointer, keyboard and language events on them. SetMusicList and RefreshList
 * store or keep the choice and end in setMusicList, which rebuilds the rows from nothing.
 * Selecting a row shows its score and, after a delay, plays a slice of the song; clicking it hands
 * the song to Overlord and loads the next scene. Rows of a pack that is not available play a
 * downloaded preview instead. Audio and downloads run in coroutines whose handles are kept so that
 * stopPlaying and CancelPreviewDownload can end them.
 */
#include "menus/songselection/MusicList.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>
#include <set>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextUGUI.h"
#include "framework/events/Events.h"
#include "framework/input/IInputContext.h"
#include "framework/input/MouseSimulator.h"
#include "framework/input/PointerInput.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/userdata/Userdata.h"
#include "framework/widgets/ScrollRectSliderExtension.h"
#include "framework/widgets/URLController.h"
#include "gameplay/play/MiniDudadSprites.h"
#include "menus/songselection/MiniLevelVampies.h"
#include "menus/songselection/PlayableSongObject.h"
#include "menus/songselection/PreviewableSongObject.h"
#include "menus/songselection/SongRowPointerEvents.h"
#include "menus/songselection/SongSelectionHooks.h"
#include "menus/songselection/SongSelectionMessages.h"
#include "music/notes/LearnedNotes.h"
#include "music/notes/Notes.h"
#include "music/packs/MusicDlcManager.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"
#include "music/songaudio/SongAudioReader.h"
#include "music/songs/SongReader.h"
#include "util/extensions/TransformExtensions.h"

namespace tovrik {

using engine::Log;

namespace {

constexpr const char* kRetractScoreMedal = "retractScoreMedal";
constexpr float kSimulatedClickDelay = 0.1f;
constexpr float kPreviewCheckInterval = 0.25f;

// Replaces each "{0}" in a translated text. The search resumes behind the inserted value, so a
// value holding "{0}" is not expanded again.
std::string Format1(std::string text, const std::string& value) {
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + value.size()))
        text.replace(at, 3, value);
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // std::tolower is undefined for negative values other than EOF, so the char goes through
    // unsigned char first.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or one of the common colour names.
std::optional<engine::Color> ParseHtmlColour(const std::string& text) {
    // Built once, on the first call. Keys are lower case because the lookup below lowers the
    // input.
    static const std::map<std::string, engine::Color> names = {
        {"red", {1, 0, 0, 1}},       {"cyan", {0, 1, 1, 1}},     {"blue", {0, 0, 1, 1}},
        {"darkblue", {0, 0, 0.627f, 1}}, {"lightblue", {0.678f, 0.847f, 0.902f, 1}},
        {"purple", {0.502f, 0, 0.502f, 1}}, {"yellow", {1, 1, 0, 1}}, {"lime", {0, 1, 0, 1}},
        {"fuchsia", {1, 0, 1, 1}},   {"white", {1, 1, 1, 1}},    {"silver", {0.753f, 0.753f, 0.753f, 1}},
        {"grey", {0.502f, 0.502f, 0.502f, 1}}, {"gray", {0.502f, 0.502f, 0.502f, 1}},
        {"black", {0, 0, 0, 1}},     {"orange", {1, 0.647f, 0, 1}}, {"brown", {0.647f, 0.165f, 0.165f, 1}},
        {"maroon", {0.502f, 0, 0, 1}}, {"green", {0, 0.502f, 0, 1}}, {"olive", {0.502f, 0.502f, 0, 1}},
        {"navy", {0, 0, 0.502f, 1}}, {"teal", {0, 0.502f, 0.502f, 1}}, {"aqua", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
    };
    if (text.empty()) return std::nullopt;
    // Without a leading '#' the text has to be one of the names above, in upper or lower case.
    // Spaces are not trimmed, so " red" is unknown.
    if (text[0] != '#') {
        std::string lower;
        for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto found = names.find(lower);
        if (found == names.end()) return std::nullopt;
        return found->second;
    }
    const std::string hex = text.substr(1);
    std::vector<int> digits;
    for (char c : hex) {
        int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        digits.push_back(d);
    }
    // Alpha stays 1 when the text gives only three channels.
    float channel[4] = {1, 1, 1, 1};
    if (digits.size() == 3 || digits.size() == 4) {
        // A short digit stands for itself doubled, and d * 17 equals d * 16 + d. "#F80" gives 255,
        // 136 and 0, so green becomes 136 / 255, about 0.53.
        for (size_t i = 0; i < digits.size(); ++i) channel[i] = static_cast<float>(digits[i] * 17) / 255.0f;
    } else if (digits.size() == 6 || digits.size() == 8) {
        // Two digits make one channel: "80" is 8 * 16 + 0 = 128, about 0.5. Six digits fill three
        // channels and eight fill four.
        for (size_t i = 0; i < digits.size() / 2; ++i)
            channel[i] = static_cast<float>(digits[2 * i] * 16 + digits[2 * i + 1]) / 255.0f;
    } else {
        // Other lengths are rejected, including a lone "#" with no digits.
        return std::nullopt;
    }
    return engine::Color{channel[0], channel[1], channel[2], channel[3]};
}

// Gives nothing both for a colour the pack leaves out and for one that cannot be read, but logs
// only the second. Callers then keep the colour the template had.
std::optional<engine::Color> PackColour(const std::optional<std::string>& text, const char* what) {
    if (!text) return std::nullopt;
    auto colour = ParseHtmlColour(*text);
    if (!colour) Log::Error(std::string("The pack's ") + what + " is not a colour: " + *text);
    return colour;
}

// Without an active profile this is false, so the limits of the buttons mode do not apply.
bool InButtonsMode() {
    auto profile = UserProfile::Active();
    return profile && profile->GetGameInputType() == GameInputType::Buttons;
}

int ProfileLevel() {
    auto profile = UserProfile::Active();
    // Without a profile progress counts as 1, so in the main and custom lists only songs up to
    // level 1 are open.
    return profile ? profile->SongLevelProgress : 1;
}

engine::GameObject* ObjectOf(engine::Button* button) { return button ? button->gameObject() : nullptr; }

}  // namespace

// ---- lifetime ----------------------------------------------------------------------------

void MusicList::Awake() {
    // Both listeners capture this and are removed again in OnDestroy. A save of the user data
    // rebuilds the whole list, so row pointers must not be kept across one.
    languageListener_ = Language::OnLanguageChanged().Add([this] { OnLanguageChanged(); });
    userdataListener_ = Userdata::OnUserdataSaved.Add([this] { RefreshList(); });
    // The preview fades change the volume of the players, so the full volumes are read here,
    // before a preview can run. PlaySlicePreview scales from them.
    if (MelodyPlayer) defaultMelodyPlayerVolume_ = MelodyPlayer->volume();
    if (BackingPlayer) defaultBackingPlayerVolume_ = BackingPlayer->volume();
}

void MusicList::Start() {
    if (auto* medal = ScoreMedal.get()) {
        // The visible position has to be read before the medal is moved away, since ShowScoreMedal
        // slides back to it.
        shownScoreMedalX_ = medal->anchoredPosition().x;
        medal->setAnchoredPosition({scoreMedalHiddenX, medal->anchoredPosition().y});
        medal->gameObject()->SetActive(false);
    }
    // Back from a song: put the keyboard on the song that was played.
    if (Overlord::SongInfo && !songs_.empty()) {
        for (size_t i = 0; i < songs_.size(); ++i) {
            SongObject* row = songs_[i].get();
            // Songs are compared by path, not by pointer, because the list loads its own SongInfo
            // objects.
            if (!row || !row->SongInfo || row->SongInfo->path != Overlord::SongInfo->path) continue;
            // A row that cannot be clicked is passed over, so the keyboard does not start on a
            // locked song.
            if (!row->MainButton || !row->MainButton->interactable()) continue;
            StartCoroutine(ScrollToLastPlayed(static_cast<int>(i)));
            break;
        }
    }
}

void MusicList::OnDestroy() {
    if (languageListener_) Language::OnLanguageChanged().Remove(languageListener_);
    if (userdataListener_) Userdata::OnUserdataSaved.Remove(userdataListener_);
    languageListener_ = userdataListener_ = 0;
    // A load or preview download still under way is cancelled with the list. The row may already
    // be gone, which is why previewDownloading_ is tested first.
    SongAudioReader::CancelLoad();
    if (previewDownloading_ && previewDownloading_->SongInfo)
        MusicDlcManager::CancelPreviewDownload(previewDownloading_->SongInfo->path);
}

engine::Routine MusicList::ScrollToLastPlayed(int index) {
    // Waits one frame before the rectangles are read, so the rows just created have had a frame to
    // be laid out.
    co_await engine::NextFrame{};
    keyboardSelector_.SetSelectedIndex(index);
    if (index < 0 || index >= static_cast<int>(songs_.size()) || !songs_[static_cast<size_t>(index)]) co_return;
    auto* content = ScrollRect ? ScrollRect->content.get() : nullptr;
    auto* view = ScrollRect ? ScrollRect->viewRect() : nullptr;
    auto* rowRect = songs_[static_cast<size_t>(index)]->gameObject()->rectTransform();
    if (!content || !view || !rowRect) co_return;
    // Move the view so the row's centre lies inside it.
    const float scrollable = content->rect().height - view->rect().height;
    // Content that fits into the view has nothing to scroll, and the division below would fail on
    // zero.
    if (scrollable <= 0) co_return;
    const float fromTop = -rowRect->localPosition().y - content->rect().height * (1 - content->pivot().y);
    const float target = std::clamp(fromTop - view->rect().height / 2, 0.0f, scrollable);
    // The scroll value runs from 1 at the top to 0 at the bottom. With fromTop 500, a view of 400
    // and 600 scrollable, target is 300 and the value is 0.5.
    const float normalized = 1.0f - target / scrollable;
    auto* extension = ScrollRect->gameObject()->GetComponent<ScrollRectSliderExtension>();
    if (extension && extension->VerticalSlider) extension->VerticalSlider->setValue(normalized);
    else ScrollRect->setVerticalNormalizedPosition(normalized);
}

// ---- what the list shows -----------------------------------------------------------------

void MusicList::SetMusicList(SongGroup songGroup) {
    activeSongGroup_ = songGroup;
    // The pack must be dropped here, because RefreshList and AddRow take a set activePack_ as the
    // sign of a pack list.
    activePack_.reset();
    setMusicList();
}

// Shows the songs of one pack. A null pack leaves the list empty, as setMusicList then has no
// branch to take.
void MusicList::SetMusicList(std::shared_ptr<PackInfo> pack) {
    activeSongGroup_ = SongGroup::Extra;
    activePack_ = std::move(pack);
    setMusicList();
}

// Rebuilds the list for the current choice. It also resets the keyboard selection and the scroll
// position, as any rebuild does.
void MusicList::RefreshList() {
    if (activePack_) activeSongGroup_ = SongGroup::Extra;
    setMusicList();
}

// Clears the rows, loads the songs for the current choice and builds new rows. Keyboard count,
// selection and scroll come last because they depend on the finished list.
void MusicList::setMusicList() {
    if (auto* layout = ListParentLayout.get()) {
        auto* parent = layout->transform();
        // Counting down keeps the remaining indices valid whether or not a destroyed child leaves
        // its parent at once.
        for (int i = parent->childCount() - 1; i >= 0; --i) {
            engine::GameObject* child = parent->GetChild(i)->gameObject();
            child->SetActive(false);
            engine::Object::Destroy(child);
        }
    }
    songs_.clear();
    headers_.clear();
    songInfos_.clear();

    try {
        if (activeSongGroup_ == SongGroup::Main || activeSongGroup_ == SongGroup::Custom) {
            // LoadCustom gets this list to fill, so entries from an earlier load must go first.
            leftOutFolders_.clear();
            songInfos_ = activeSongGroup_ == SongGroup::Main ? SongInfo::LoadMain() : SongInfo::LoadCustom(&leftOutFolders_);
            BuildMainStyleList();
        } else if (activePack_) {
            songInfos_ = SongInfo::LoadExtraFromPack(activePack_->Id);
            BuildPackList();
        }
    } catch (const std::exception& e) {
        // A failed load is logged and not passed on; the keyboard selector is then given zero
        // items.
        Log::Error(std::string("The song list could not be read: ") + e.what());
        songInfos_.clear();
    }

    keyboardSelector_.SetItemCount(static_cast<int>(songInfos_.size()));
    keyboardSelector_.ResetSelected();
    ResetScroll();
}

void MusicList::BuildMainStyleList() {
    // Sorting by level and then sublevel puts the song with sublevel 1 first in its level, and the
    // loop below relies on that to place the header.
    std::stable_sort(songInfos_.begin(), songInfos_.end(), [](const SongInfoPtr& a, const SongInfoPtr& b) {
        if (a->level != b->level) return a->level < b->level;
        return a->sublevel < b->sublevel;
    });

    engine::GameObject* spritesObject = nullptr;
    if (engine::Templates::Has(MiniDudadSpritesTemplate))
        spritesObject = engine::Templates::Instantiate(MiniDudadSpritesTemplate, transform());
    MiniDudadSprites* sprites = spritesObject ? spritesObject->GetComponent<MiniDudadSprites>() : nullptr;
    // Static, so the reference taken below stays valid when there is no sprite set. Headers then
    // log their missing pictures and still show their text.
    static const MiniLevelVampies::SpriteMap noSprites;
    const MiniLevelVampies::SpriteMap& spriteMap = sprites ? sprites->SpritesMap() : noSprites;

    const bool buttonsMode = InButtonsMode();
    for (size_t i = 0; i < songInfos_.size(); ++i) {
        const SongInfoPtr& song = songInfos_[i];
        // The first song of a level brings its header. A level without a song of sublevel 1 gets
        // none.
        if (song->sublevel == 1) {
            AddLevelHeader(song->level, &spriteMap);
            if (buttonsMode && song->level == 3) AddRecorderOrderButton();
        }
        const std::string name = std::to_string(song->level) + "-" + std::to_string(song->sublevel) + ": " + song->name;
        // The pack state plays no part here: AddRow looks at it only when a pack is active.
        if (SongObject* row = AddRow(song, static_cast<int>(i), name, PackState::NotDownloaded)) disableIfLocked(row);
    }
    // The sprite set only lends its pictures to the headers.
    if (spritesObject) engine::Object::Destroy(spritesObject);
}

void MusicList::BuildPackList() {
    // The state belongs to the pack, so its rows are either all playable or all previews. Unlike
    // the main list, pack rows do not go through disableIfLocked.
    const PackState state = activePack_->GetPackState();
    for (size_t i = 0; i < songInfos_.size(); ++i)
        AddRow(songInfos_[i], static_cast<int>(i), std::to_string(i) + ": " + songInfos_[i]->name, state);
}

// Creates one row, fills it and wires it by its type. It returns null when no template fits or the
// template has no SongObject.
SongObject* MusicList::AddRow(const SongInfoPtr& song, int index, const std::string& objectName, PackState packState) {
    std::string templatePath;
    if (activeSongGroup_ == SongGroup::Main && !activePack_) {
        // Main songs above level 9 use the bonus template, so 9-1 gets the normal row and 10-1 the
        // bonus one.
        templatePath = song->level > 9 ? PlayableBonusSongTemplate : PlayableSongTemplate;
    } else if (activePack_) {
        templatePath = packState == PackState::Available ? PlayableCoverSongTemplate : PreviewableSongTemplate;
    } else if (activeSongGroup_ == SongGroup::Custom) {
        templatePath = PlayableSongTemplate;
    }
    if (templatePath.empty() || !ListParentLayout) {
        Log::Error("Tried to instantiate SongObject with unknown conditions");
        return nullptr;
    }
    engine::GameObject* object = engine::Templates::Instantiate(templatePath, ListParentLayout->transform());
    if (!object) return nullptr;
    object->setName(objectName);
    object->SetActive(true);
    object->transform()->SetAsLastSibling();

    auto* row = object->GetComponent<SongObject>();
    if (!row) {
        Log::Error("Tried to setup SongObject of unknown type");
        return nullptr;
    }
    row->SongInfo = song;
    if (row->Text) row->Text->setText(song->GetTranslatedName());
    // The index is the song's place in songInfos_, and the keyboard code uses the same number to
    // reach into songs_. Both lists therefore have to stay in step.
    row->Index = index;
    songs_.emplace_back(row);

    if (auto* playable = dynamic_cast<PlayableSongObject*>(row)) {
        WireRow(playable);
        if (activePack_) {
            ApplyPackColours(playable);
            // This flag turns on the border rotation in OnRowBorder, which is meant for playable
            // pack rows only.
            isPackSelected_ = true;
        } else {
            isPackSelected_ = false;
        }
    } else if (auto* previewable = dynamic_cast<PreviewableSongObject*>(row)) {
        if (previewable->MainButton) {
            // The handler holds a Ref and tests it, so a click that arrives after the row is
            // destroyed does nothing.
            engine::Ref<PreviewableSongObject> ref(previewable);
            previewable->MainButton->onClick.Add([this, ref] {
                if (ref) StartPreview(ref.get());
            });
        }
        ApplyPackTextColour(previewable);
    } else {
        Log::Error("Tried to setup SongObject of unknown type");
    }
    return row;
}

// Connects pointer events to selection, border and start. The handlers capture a Ref to the row,
// because a rebuild can destroy it while an event is still to come.
void MusicList::WireRow(PlayableSongObject* row) {
    engine::Ref<SongObject> ref(row);
    if (row->MainButton) {
        auto* events = row->MainButton->gameObject()->AddComponent<SongRowPointerEvents>();
        events->OnEnter = [this, ref](engine::PointerEventData&) {
            // Entering selects only in mouse mode. With other input a row is selected by a long
            // press, so touching it while scrolling does not start a preview.
            if (ref && PointerInput::InputMode() == InputMode::Mouse) SelectSongObject(ref.get());
        };
        events->OnLongPress = [this, ref](engine::PointerEventData&) {
            if (ref) SelectSongObject(ref.get());
        };
        events->OnExit = [this, ref](engine::PointerEventData&) {
            if (ref) OnRowExit(ref.get());
        };
        events->OnDown = [this, ref](engine::PointerEventData&) {
            // The border is turned by 180 degrees while the button is held and goes back on
            // release, or in OnRowExit if the pointer leaves first.
            if (ref) OnRowBorder(ref.get(), 180.0f);
        };
        events->OnUp = [this, ref](engine::PointerEventData&) {
            if (ref) OnRowBorder(ref.get(), 0.0f);
        };
        events->OnClick = [this, ref](engine::PointerEventData&) {
            if (ref) StartSong(ref.get());
        };
    }
    if (row->SecondaryButton) {
        row->SecondaryButton->onClick.Add([this, ref] {
            if (ref) AskForSheet(ref.get());
        });
    }
}

// Adds the header object of one level. spritesPtr must point to a MiniLevelVampies::SpriteMap,
// since it is cast back without a check.
void MusicList::AddLevelHeader(int level, const void* spritesPtr) {
    if (!ListParentLayout || LevelLabelTemplate.empty()) return;
    engine::GameObject* object = engine::Templates::Instantiate(LevelLabelTemplate, ListParentLayout->transform());
    if (!object) return;
    object->setName(std::to_string(level));
    object->SetActive(true);
    object->transform()->SetAsLastSibling();
    auto* header = object->GetComponent<MiniLevelVampies>();
    if (!header) return;
    header->level = level;
    header->UpdateText();
    // A level above the player's progress gets the disabled look and no pictures, so its notes are
    // not shown ahead of time.
    if (level > ProfileLevel()) header->Disable();
    else header->Load(level, *static_cast<const MiniLevelVampies::SpriteMap*>(spritesPtr));
    headers_.emplace_back(header);
}

void MusicList::AddRecorderOrderButton() {
    if (!ListParentLayout || !engine::Templates::Has(RecorderOrderButtonTemplate)) return;
    engine::GameObject* object = engine::Templates::Instantiate(RecorderOrderButtonTemplate, ListParentLayout->transform());
    if (!object) return;
    object->SetActive(true);
    object->transform()->SetAsLastSibling();
    auto* button = object->GetComponent<engine::Button>();
    if (!button) button = object->GetComponentInChildren<engine::Button>(true);
    if (!button) return;
    button->onClick.Add([] {
        // Trailing slashes are cut before the path is added, so the address comes out the same
        // with or without them in the setting.
        std::string site = URLController::CorvalenWebsite;
        while (!site.empty() && site.back() == '/') site.pop_back();
        SongSelectionHooks::Open(site + OrderRecorderPath);
    });
}

// Locks a row that cannot be played yet and shows the reason in it. The recorder check comes
// first, so a song that fails both tests names the recorder. OnLanguageChanged repeats these tests
// in the same order and has to be kept in line.
MusicList::SongObjectDisableReason MusicList::disableIfLocked(SongObject* row) {
    const int level = row->SongInfo->level;
    if (InButtonsMode() && level > lastNoRecorderModeSongLevel) {
        row->Disable(Language::Get("no-recorder-mode-locked-songs"));
        return SongObjectDisableReason::NotInTouchMode;
    }
    if (level > ProfileLevel()) {
        // The text names the level to finish, one below the song's own: with progress 3, a song of
        // level 5 asks for level 4.
        row->Disable(Format1(Language::Get("tovrik/music-selection/complete-to-unlock"), std::to_string(level - 1)));
        return SongObjectDisableReason::NotUnlockedYet;
    }
    return SongObjectDisableReason::None;
}

void MusicList::ApplyPackColours(PlayableSongObject* row) {
    if (row->MainButton) {
        // Works on a copy of the button's colours, so those the pack leaves out keep the
        // template's value.
        engine::ColorBlock colours = row->MainButton->colors();
        if (auto c = PackColour(activePack_->MusicButtonNormalColor, "button colour")) colours.normalColor = *c;
        if (auto c = PackColour(activePack_->MusicButtonHoverColor, "hover colour")) colours.highlightedColor = *c;
        if (auto c = PackColour(activePack_->MusicButtonDownColor, "pressed colour")) colours.pressedColor = *c;
        colours.colorMultiplier = 1;
        colours.fadeDuration = 0;
        row->MainButton->setColors(colours);
    }
    if (row->Text)
        if (auto c = PackColour(activePack_->MusicTextColor, "text colour")) row->Text->setColor(*c);
}

void MusicList::ApplyPackTextColour(PreviewableSongObject* row) {
    if (!activePack_ || !row->Text) return;
    if (auto c = PackColour(activePack_->MusicTextNotAvailableColor, "text colour of missing songs"))
        row->Text->setColor(*c);
}

void MusicList::OnLanguageChanged() {
    // The first pass writes the song name into all rows, locked ones too. The second then puts the
    // lock reason over it, so the passes cannot be swapped.
    for (auto& row : songs_)
        if (row && row->SongInfo && row->Text) row->Text->setText(row->SongInfo->GetTranslatedName());
    for (auto& row : songs_) {
        // A locked row shows its reason, redrawn in the new language.
        if (!row || !row->IsLocked() || !row->SongInfo) continue;
        const int level = row->SongInfo->level;
        if (InButtonsMode() && level > lastNoRecorderModeSongLevel)
            row->Text->setText(Language::Get("no-recorder-mode-locked-songs"));
        else
            row->Text->setText(
                Format1(Language::Get("tovrik/music-selection/complete-to-unlock"), std::to_string(level - 1)));
    }
}

// ---- selection, score panel and audio ----------------------------------------------------

void MusicList::setCurrentSelectedObject(engine::GameObject* object) {
    if (currentSelectedObject_.get() != object) currentSelectedObject_ = engine::Ref<engine::GameObject>(object);
    auto* system = engine::EventSystem::current();
    if (system && system->currentSelectedGameObject() != currentSelectedObject_.get())
        system->SetSelectedGameObject(currentSelectedObject_.get());
}

// Puts our selection back into the event system when something else has changed it there.
void MusicList::RefreshSelectedObject() { setCurrentSelectedObject(currentSelectedObject_.get()); }

// Makes a row the current one: moves the selection, shows or hides the score medal and starts the
// delayed song load. A pending retraction is cancelled first so that the medal does not slide away
// under the new row.
void MusicList::SelectSongObject(SongObject* row) {
    CancelInvoke(kRetractScoreMedal);
    engine::GameObject* main = ObjectOf(row->MainButton.get());
    if (currentSelectedObject_.get() != main) {
        MouseSimulator::SimulatePointerExit(currentSelectedObject_.get());
        setCurrentSelectedObject(main);
    }
    // Keeps the keyboard on the row the pointer chose, so the next arrow key moves on from there.
    keyboardSelector_.SetSelectedIndex(row->Index);

    auto profile = UserProfile::Active();
    std::optional<SongScore> score = profile && row->SongInfo ? profile->GetScore(*row->SongInfo) : std::nullopt;
    // A score out of zero points counts as no score.
    if (!score || score->MaxScore == 0) {
        HideScoreMedal();
    } else if (!isSongSelected_) {
        if (SetMedal) SetMedal(*score);
        ShowScoreMedal();
    }

    // Each selection starts the wait again, so running the pointer quickly over many rows does not
    // load a song for each.
    if (delayedSongLoadRoutine_) StopCoroutine(delayedSongLoadRoutine_);
    delayedSongLoadRoutine_ = StartCoroutine(DelayedSongLoad(row->SongInfo));
    isSongSelected_ = true;
}

// Ends the selection when the pointer leaves the selected row. The border is put back even for a
// row that is not selected, since that one may have been pressed too.
void MusicList::OnRowExit(SongObject* row) {
    if (isPackSelected_) OnRowBorder(row, 0.0f);
    if (!row->MainButton || currentSelectedObject_.get() != row->MainButton->gameObject()) return;
    currentSelectedObject_.Reset();
    isSongSelected_ = false;
    stopPlaying();
    CancelInvoke(kRetractScoreMedal);
    // The medal waits before it retracts. If another row is selected in that time,
    // SelectSongObject cancels the timer and the medal stays out.
    Invoke(kRetractScoreMedal, RetractScoreMedalDelay, [this] { RetractScoreMedal(); });
}

void MusicList::OnRowBorder(SongObject* row, float angle) {
    if (!isPackSelected_ || !row->OverlayedBorder) return;
    row->OverlayedBorder->setLocalRotation(engine::Quaternion::Euler(0, 0, angle));
}

void MusicList::RetractScoreMedal() {
    // The test covers a timer set while the selection was already passing to another row.
    if (!isSongSelected_) HideScoreMedal();
}

void MusicList::ShowScoreMedal() {
    auto* medal = ScoreMedal.get();
    if (!medal) return;
    // A hide still running must be killed, or its completion would switch the medal off after it
    // was shown.
    engine::DOTween::Kill(medal);
    medal->gameObject()->SetActive(true);
    engine::DOAnchorPosX(medal, shownScoreMedalX_, scoreMedalMoveDuration);
}

void MusicList::HideScoreMedal() {
    auto* medal = ScoreMedal.get();
    if (!medal) return;
    engine::DOTween::Kill(medal);
    if (!medal->gameObject()->activeSelf()) return;
    // The tween can outlast the medal, so its completion goes through a Ref.
    engine::Ref<engine::RectTransform> ref(medal);
    engine::DOLocalMoveX(medal, scoreMedalHiddenX, scoreMedalMoveDuration).OnComplete([ref] {
        if (ref) ref->gameObject()->SetActive(false);
    });
}

// Waits, then streams the song's audio and starts the slice preview. stopPlaying can end it both
// during the wait and during the load.
engine::Routine MusicList::DelayedSongLoad(SongInfoPtr song) {
    co_await engine::WaitForSeconds{SongLoadDelay};
    if (!song) co_return;
    // The load can finish after the list is gone, so the callback reaches it through a Ref and not
    // through this.
    engine::Ref<MusicList> self(this);
    SongAudioReader::LoadWithStreaming(
        song, this, [self](engine::AudioClipPtr melody, engine::AudioClipPtr backing, SongInfoPtr loaded) {
            MusicList* list = self.get();
            if (!list) return;
            // A preview still looping is stopped first, as two routines would both set the volume
            // and position of the same players.
            if (list->playSlicePreviewRoutine_) list->StopCoroutine(list->playSlicePreviewRoutine_);
            list->playSlicePreviewRoutine_ =
                list->StartCoroutine(list->PlaySlicePreview(std::move(melody), std::move(backing), std::move(loaded)));
        });
}

// Plays the part of a song between its preview times in a loop, with fades at both ends. The
// melody is required and its position drives the timing; the backing only follows it.
engine::Routine MusicList::PlaySlicePreview(engine::AudioClipPtr melody, engine::AudioClipPtr backing,
                                            SongInfoPtr song) {
    engine::AudioSource* melodyPlayer = MelodyPlayer.get();
    engine::AudioSource* backingPlayer = BackingPlayer.get();
    if (!melodyPlayer || !melody || !song) co_return;
    const bool hasBacking = backing && backingPlayer;
    const float start = song->PreviewStartTime;
    const float end = song->PreviewEndTime;

    melodyPlayer->setClip(melody);
    melodyPlayer->setTime(start);
    melodyPlayer->Play();
    if (hasBacking) {
        backingPlayer->setClip(backing);
        backingPlayer->setTime(start);
        backingPlayer->Play();
    }
    // Equal times mean there is no slice: the song plays on from the start point without fades or
    // loop.
    if (start == end) co_return;

    // Takes a share of the full volume from 0 to 1. At 0.5 each player gets half of the volume
    // read in Awake, so their balance is kept.
    auto volume = [&](float r) {
        r = std::clamp(r, 0.0f, 1.0f);
        melodyPlayer->setVolume(r * defaultMelodyPlayerVolume_);
        if (hasBacking) backingPlayer->setVolume(r * defaultBackingPlayerVolume_);
    };
    volume(0);
    while (true) {
        while (true) {
            // The fade follows the playing position, not a clock of its own, so it stays with the
            // audio if playback starts late.
            const float in = melodyPlayer->time() - start;
            volume(std::min(in / SongPreviewFadeInTime, 1.0f));
            if (in >= SongPreviewFadeInTime) break;
            co_await engine::NextFrame{};
        }
        while (melodyPlayer->time() < end) co_await engine::NextFrame{};
        while (true) {
            // The fade begins at the end time and runs past it: with an end of 40 and a fade of 2
            // seconds, sound is heard until 42.
            const float f = std::min((melodyPlayer->time() - end) / SongPreviewFadeOutTime, 1.0f);
            volume(1 - f);
            if (f >= 1) break;
            co_await engine::NextFrame{};
        }
        // Leaves a silent pause as long as the fade before jumping back. The next pass then starts
        // at volume zero.
        co_await engine::WaitForSeconds{SongPreviewFadeOutTime};
        melodyPlayer->setTime(start);
        if (hasBacking) backingPlayer->setTime(start);
    }
}

// Stops everything that could be heard or could still start. The delayed load and the pending
// audio load are ended as well, or a preview would begin after the players had stopped.
void MusicList::stopPlaying() {
    if (playSlicePreviewRoutine_) StopCoroutine(playSlicePreviewRoutine_);
    if (delayedSongLoadRoutine_) StopCoroutine(delayedSongLoadRoutine_);
    playSlicePreviewRoutine_ = {};
    delayedSongLoadRoutine_ = {};
    SongAudioReader::CancelLoad();
    if (MelodyPlayer) MelodyPlayer->Stop();
    if (BackingPlayer) BackingPlayer->Stop();
}

void MusicList::ExitMusicList() {
    stopPlaying();
    CancelPreviewDownload();
    MouseSimulator::SimulatePointerExit(currentSelectedObject_.get());
    HideScoreMedal();
    // Comes after the simulated pointer exit, because OnRowExit can set this timer again.
    CancelInvoke(kRetractScoreMedal);
}

// ---- starting a song ---------------------------------------------------------------------

void MusicList::StartSong(SongObject* row) {
    if (!row || !row->SongInfo || row->IsLocked()) return;
    if (row->MainButton && !row->MainButton->interactable()) return;
    const SongInfoPtr song = row->SongInfo;
    // Pack rows are not locked by disableIfLocked, so the limits of the buttons mode are tested
    // again here and explained in a message.
    if (InButtonsMode() && (song->level > lastNoRecorderModeSongLevel || song->Origin == SongOrigin::AssetBundle)) {
        SongSelectionHooks::Information(Language::Get("cant-play-song-in-no-recorder-mode"));
        return;
    }

    // GetOrLoadScore takes no argument and works from this shared state, so it has to be set
    // first. The failure paths below clear SongInfo again.
    Overlord::SongInfo = song;
    Overlord::PackInfo = activePack_;
    Overlord::SongInfos = songInfos_;

    // A score that is missing or does not read leaves the player in the list.
    std::vector<int> notesToLearn;
    try {
        auto score = Overlord::GetOrLoadScore();
        if (!score) {
            Overlord::SongInfo.reset();
            Log::Error("Failed to load score of song " + song->name);
            return;
        }
        const Song playable = SongReader::LoadSong(*score);
        // The flag is true for songs outside the main group.
        notesToLearn = LearnedNotes::GetNotYetLearnedNotesFromSong(playable, song->Group != SongGroup::Main);
    } catch (const std::exception& e) {
        Overlord::SongInfo.reset();
        Log::Error("Failed to load score of song " + song->name + ": " + e.what());
        return;
    }

    if (!notesToLearn.empty()) {
        // The tutorial scene takes the notes from here, so they are stored before it is loaded.
        Overlord::NotesToLearn = notesToLearn;
        SceneLoader::LoadScene(SceneId::FingerTutorial, false, SceneLoaderConfiguration::FadeOutSceneDuration,
                               SceneLoaderConfiguration::FadeInSceneDuration);
    } else {
        SceneLoader::LoadScene(SceneId::Game, false, SceneLoaderConfiguration::FadeOutSceneDuration,
                               SceneLoaderConfiguration::FadeInSceneDuration);
    }
}

// Silences the list before it raises the event that asks for the song's sheet.
void MusicList::AskForSheet(SongObject* row) {
    if (!row || !row->SongInfo) return;
    stopPlaying();
    Events::Raise(SheetButtonClickEvent{row->SongInfo});
}

// ---- pack previews -----------------------------------------------------------------------

void MusicList::StartPreview(PreviewableSongObject* row) {
    // Only one preview download is tracked at a time. Ending the old one also gives its row back a
    // working button.
    CancelPreviewDownload();
    if (!row || !row->SongInfo) return;
    const std::string path = row->SongInfo->path;
    // A preview already on disk plays at once, without the button being blocked.
    if (MusicDlcManager::HasPreviewFile(path)) {
        playPreview(row);
        return;
    }
    previewDownloading_ = engine::Ref<PreviewableSongObject>(row);
    // Blocks a second click during the download. IsSelectable reads the same flag, so the arrow
    // keys skip this row until it is done.
    if (row->MainButton) row->MainButton->setInteractable(false);
    MusicDlcManager::DownloadPreviewFile(path);
    checkPreviewDownloadRoutine_ = StartCoroutine(CheckPreviewDownload(previewDownloading_, path));
}

// Polls the download four times a second and shows its progress as the fill of the row's button.
// It takes the row as a Ref and the path as a copy, because the list can be rebuilt while it
// waits.
engine::Routine MusicList::CheckPreviewDownload(engine::Ref<PreviewableSongObject> row, std::string path) {
    co_await engine::WaitForSeconds{kPreviewCheckInterval};
    while (true) {
        const DownloadProgress progress = MusicDlcManager::PreviewDownloadProgress(path);
        // Looked up anew on each pass, since the row may have been destroyed during the wait.
        engine::Image* buttonImage = row && row->MainButton ? row->MainButton->image() : nullptr;
        if (progress.State == DownloadState::Downloading) {
            if (row && row->PreviewButtonDark && !row->PreviewButtonDark->gameObject()->activeSelf())
                row->PreviewButtonDark->gameObject()->SetActive(true);
            if (buttonImage) buttonImage->setFillAmount(progress.Progress);
            co_await engine::WaitForSeconds{kPreviewCheckInterval};
            continue;
        }
        if (progress.State == DownloadState::Failed)
            SongSelectionHooks::Information(Language::Get("additional-gallery-pack-download-failed"));
        if (buttonImage) buttonImage->setFillAmount(1);
        if (row && row->PreviewButtonDark) row->PreviewButtonDark->gameObject()->SetActive(false);
        // Only the row still on record is released, so a newer download keeps its own entry.
        if (row && previewDownloading_.get() == row.get()) {
            if (row->MainButton) row->MainButton->setInteractable(true);
            previewDownloading_.Reset();
        }
        if (progress.State == DownloadState::Completed) {
            co_await engine::NextFrame{};
            // The row is tested again because a frame has passed since the last check.
            if (row) playPreview(row.get());
        }
        co_return;
    }
}

// Ends the tracked download and puts its row back to normal: full button, clickable, no dark
// overlay. It is harmless to call when nothing is downloading.
void MusicList::CancelPreviewDownload() {
    if (PreviewableSongObject* row = previewDownloading_.get()) {
        if (row->SongInfo) MusicDlcManager::CancelPreviewDownload(row->SongInfo->path);
        if (row->MainButton) {
            if (auto* image = row->MainButton->image()) image->setFillAmount(1);
            row->MainButton->setInteractable(true);
        }
        if (row->PreviewButtonDark) row->PreviewButtonDark->gameObject()->SetActive(false);
        previewDownloading_.Reset();
    }
    // Stopped even when the row is gone, or the polling would go on for a row that no longer
    // exists.
    if (checkPreviewDownloadRoutine_) StopCoroutine(checkPreviewDownloadRoutine_);
    checkPreviewDownloadRoutine_ = {};
}

// Loads a preview file and plays it once from its beginning, without the fades and loop of
// PlaySlicePreview.
void MusicList::playPreview(PreviewableSongObject* row) {
    stopPlaying();
    engine::Ref<MusicList> self(this);
    SongAudioReader::LoadPreview(row->SongInfo, this,
                                 [self](engine::AudioClipPtr melody, engine::AudioClipPtr backing, SongInfoPtr) {
                                     MusicList* list = self.get();
                                     if (!list) return;
                                     auto play = [](engine::AudioSource* player, engine::AudioClipPtr clip) {
                                         if (!player || !clip) return;
                                         player->setClip(std::move(clip));
                                         player->setTime(0);
                                         player->PlayDelayed(SongLoadDelay);
                                     };
                                     play(list->MelodyPlayer.get(), std::move(melody));
                                     play(list->BackingPlayer.get(), std::move(backing));
                                 });
}

// ---- scroll ------------------------------------------------------------------------------

void MusicList::ResetScroll() {
    // With the list inactive the scroll position and slider are left as they are.
    if (!gameObject()->activeInHierarchy()) return;
    // Several rebuilds can follow each other closely; only the last reset should run to its end.
    if (resetScrollRoutine_) StopCoroutine(resetScrollRoutine_);
    resetScrollRoutine_ = StartCoroutine(ResetScrollRoutine());
}

engine::Routine MusicList::ResetScrollRoutine() {
    auto* extension = ScrollRect ? ScrollRect->gameObject()->GetComponent<ScrollRectSliderExtension>() : nullptr;
    engine::Slider* bound = extension ? extension->VerticalSlider.get() : nullptr;
    // Half-way first, so that setting the top is a change the view follows.
    if (bound) bound->setValue(0.5f);
    else if (ScrollRect) ScrollRect->setVerticalNormalizedPosition(0.5f);
    co_await engine::NextFrame{};
    if (bound) bound->setValue(1.0f);
    else if (ScrollRect) ScrollRect->setVerticalNormalizedPosition(1.0f);

    if (!ScrollRect || !ScrollRect->content) co_return;
    auto* view = ScrollRect->viewRect();
    // Measured after the frame wait, when the new rows have been laid out. Content of 900 in a
    // view of 600 overflows: the slider is shown and the left padding is 0. Content of 400 hides
    // it and uses SliderHiddenLeftPadding.
    const bool overflows = view && ScrollRect->content->rect().height > view->rect().height;
    if (auto* layout = ListParentLayout.get()) {
        engine::RectOffset padding = layout->padding();
        padding.left = overflows ? 0 : static_cast<int>(SliderHiddenLeftPadding);
        layout->setPadding(padding);
    }
    if (auto* slider = Slider.get()) {
        slider->gameObject()->SetActive(overflows);
        if (overflows) slider->setValue(1.0f);
    }
}

// ---- keyboard ----------------------------------------------------------------------------

void MusicList::Register(IInputContext& context) {
    using engine::KeyCode;
    // The arrow keys also listen for Stay, which gives the repeat while held. The other keys act
    // once per press.
    context.AddKeyListener(KeyCode::UpArrow, KeyState::Down, KeyCallback(this, &MusicList::OnMoveKey));
    context.AddKeyListener(KeyCode::UpArrow, KeyState::Stay, KeyCallback(this, &MusicList::OnMoveKey));
    context.AddKeyListener(KeyCode::DownArrow, KeyState::Down, KeyCallback(this, &MusicList::OnMoveKey));
    context.AddKeyListener(KeyCode::DownArrow, KeyState::Stay, KeyCallback(this, &MusicList::OnMoveKey));
    context.AddKeyListener(KeyCode::Return, KeyState::Down, KeyCallback(this, &MusicList::OnMainKey));
    context.AddKeyListener(KeyCode::KeypadEnter, KeyState::Down, KeyCallback(this, &MusicList::OnMainKey));
    context.AddKeyListener(KeyCode::S, KeyState::Down, KeyCallback(this, &MusicList::OnSecondaryKey));
    context.AddKeyListener(KeyCode::RightArrow, KeyState::Down, KeyCallback(this, &MusicList::OnSecondaryKey));
}

// Turns a held arrow key into steps: one at once, the next after the longer first delay, then one
// after each normal delay. MoveSelection stores the time these delays are measured from.
bool MusicList::OnMoveKey(engine::KeyCode key, KeyState state) {
    if (songs_.empty()) return false;
    const float now = engine::Time::realtimeSinceStartup();
    bool act = false;
    if (state == KeyState::Down) {
        hasJustPressedKey_ = true;
        act = true;
    } else if (lastListItemSelectionKey_ != key) {
        act = true;
    } else if (hasJustPressedKey_) {
        if (now - lastListItemSelectionTime_ > itemSelectionTimeDelayFirst) {
            // From here on the shorter delay applies, until the next fresh press.
            hasJustPressedKey_ = false;
            act = true;
        }
    } else {
        act = now - lastListItemSelectionTime_ > itemSelectionTimeDelayNormal;
    }
    if (act) MoveSelection(key);
    return true;
}

void MusicList::MoveSelection(engine::KeyCode key) {
    lastListItemSelectionKey_ = key;
    lastListItemSelectionTime_ = engine::Time::realtimeSinceStartup();
    if (key == engine::KeyCode::DownArrow)
        keyboardSelector_.Next([this](int current) { return getNextSongDown(current); });
    else
        keyboardSelector_.Previous([this](int current) { return getNextSongUp(current); });

    // The selector may still have no valid index, for example when all rows are locked and none
    // was chosen before.
    const int index = keyboardSelector_.SelectedIndex();
    if (index < 0 || index >= static_cast<int>(songs_.size()) || !songs_[static_cast<size_t>(index)]) return;
    engine::GameObject* target = ObjectOf(songs_[static_cast<size_t>(index)]->MainButton.get());
    MouseSimulator::SimulatePointerExit(currentSelectedObject_.get());
    MouseSimulator::SimulatePointerEnter(target);
    // Set here directly, because the enter handler of a row selects only in mouse mode.
    setCurrentSelectedObject(target);
    Events::Raise(KeyboardItemSelectionEvent{engine::Ref<engine::GameObject>(target)});
}

bool MusicList::IsSelectable(int index) const {
    if (index < 0 || index >= static_cast<int>(songs_.size())) return false;
    const SongObject* row = songs_[static_cast<size_t>(index)].get();
    return row && row->MainButton && row->MainButton->interactable();
}

// When no row can be chosen, the selection stays where it was (none stays none).
int MusicList::getNextSongDown(int current) const {
    const int count = static_cast<int>(songs_.size());
    if (count == 0) return current;
    // Starts at the top when nothing is selected or the last row is. With five rows, 1 selected
    // and 2 locked, the search goes from 2 to 3 and returns 3.
    int start = (current < 0 || current >= count - 1) ? 0 : current + 1;
    for (int step = 0; step < count; ++step) {
        const int index = (start + step) % count;
        if (IsSelectable(index)) return index;
    }
    return current;
}

int MusicList::getNextSongUp(int current) const {
    const int count = static_cast<int>(songs_.size());
    if (count == 0) return current;
    // The mirror of the search down: from the first row, or from none, it starts at the last.
    int start = (current <= 0 || current >= count) ? count - 1 : current - 1;
    for (int step = 0; step < count; ++step) {
        // start - step can be negative, and % keeps the sign in C++. With five rows, start 1 and
        // step 3, -2 % 5 is -2, and adding 5 gives row 3.
        const int index = ((start - step) % count + count) % count;
        if (IsSelectable(index)) return index;
    }
    return current;
}

bool MusicList::OnMainKey(engine::KeyCode, KeyState) {
    if (songs_.empty()) return false;
    SimulatedAction(true);
    return true;
}

bool MusicList::OnSecondaryKey(engine::KeyCode, KeyState) {
    if (songs_.empty()) return false;
    SimulatedAction(false);
    return true;
}

// Presses the main or secondary button of the selected row through the mouse simulator, so a key
// takes the same path as a click, including the checks in StartSong.
void MusicList::SimulatedAction(bool main) {
    const int index = keyboardSelector_.SelectedIndex();
    if (index < 0 || index >= static_cast<int>(songs_.size()) || !keyboardSelector_.CanInteract()) return;
    SongObject* row = songs_[static_cast<size_t>(index)].get();
    if (!row) return;
    engine::Button* button = main ? row->MainButton.get() : row->SecondaryButton.get();
    if (!button) return;
    StartCoroutine(
        MouseSimulator::SimulateClickBeforeDelay(engine::Ref<engine::GameObject>(button->gameObject()), kSimulatedClickDelay));
}

// ---- note names --------------------------------------------------------------------------

std::string MusicList::GetNoteNames(const std::vector<int>& notes) {
    const std::set<int> held(notes.begin(), notes.end());
    std::string out;
    for (int index : LearnedNotes::NotesUnlockOrderInt) {
        // The lists hold note numbers 72 below those IndexToName expects, so note 5 is looked up
        // as 77.
        out += held.contains(index) ? Notes::IndexToName(index + 72) : std::string("--");
        out += '\t';
    }
    for (int index : notes) {
        if (std::find(LearnedNotes::NotesUnlockOrderInt.begin(), LearnedNotes::NotesUnlockOrderInt.end(), index) !=
            LearnedNotes::NotesUnlockOrderInt.end())
            continue;
        out += Notes::IndexToName(index + 72);
        out += '\t';
    }
    return out;
}

}  // namespace tovrik
