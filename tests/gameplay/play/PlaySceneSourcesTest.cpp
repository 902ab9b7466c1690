// Where the play scene takes its song, options, audio and picture from, and where a result goes.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/text/TextRenderer.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneId.h"
#include "framework/scenes/SceneLoader.h"
#include "music/notes/Notes.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "framework/audio/MicrophoneManager.h"
#include "framework/dialogs/DialogKinds.h"
#include "framework/dialogs/DialogTemplates.h"
#include "music/notes/Flute.h"
#include "music/packs/MusicDlcManager.h"
#include "music/songaudio/AudioOverlord.h"
#include "tests/gameplay/play/PlayFixture.h"

namespace tovrik {
namespace {

namespace fs = std::filesystem;
using test::PlayFixture;
using test::TestHost;

// Each test builds a PlayFixture, which saves a profile, obtains the song and loads the scene, in
// that order. Whatever the scene must find when it loads is therefore prepared inside the song
// function handed to the fixture. The tests then step frames until playback starts or fails, and
// look at the controller's audio sources, monsters, picture and buttons. Results are followed from
// the end events the fixture collects to the score files on disk. The language, the note name
// lookup and the scene loader are global and outlive a fixture, so tests that change them reset
// them at the end.
const fs::path kBuiltIn = fs::path(TOVRIK_SOURCE_DIR) / "resources/Songs/Main/first-note";

// A player's song folder holding copies of the built-in song's files.
SongInfoPtr FolderSong(TestHost& host, std::initializer_list<const char*> files) {
    // The file list decides which parts the song has, so a test provokes a loading failure by
    // leaving one out. The name matters too: StoredScore looks the song up in the score table by
    // it.
    auto song = std::make_shared<SongInfo>();
    song->path = "Music/Custom/first";
    song->name = "First";
    song->Origin = SongOrigin::Folder;
    song->Group = SongGroup::Custom;
    const fs::path dir = host.storage() / song->path;
    fs::create_directories(dir);
    for (const char* f : files) fs::copy_file(kBuiltIn / f, dir / f);
    return song;
}

// Returns a non-owning pointer meant for comparing identity, or null when the image or its sprite
// is absent.
const engine::Texture* ShownIllustration(const GameController* c) {
    const engine::Image* r = c->songTitlePopupImage.get();
    return r && r->sprite() ? r->sprite()->texture().get() : nullptr;
}

TEST(PlaySceneSources, FolderSongPlaysFromItsFilesAndItsWinGoesToTheCustomScores) {
    PlayFixture f([](TestHost& h) { return FolderSong(h, {"score.xml", "melody.ogg", "backing.ogg"}); });
    ASSERT_NE(f.controller, nullptr);
    ASSERT_TRUE(f.host.StepUntil([&] { return f.controller->IsPlaying(); }, 30));
    EXPECT_GT(f.controller->AudioLength(), 0.0f);
    // No "illustration.png": the default picture.
    EXPECT_EQ(ShownIllustration(f.controller), MusicDlcManager::GetDefaultIllustration().get());

    // Ends the song by hand instead of playing it through. The end event arrives within this call,
    // so the next line can check it without stepping a frame.
    GameController::FinishSong();
    ASSERT_EQ(f.ends.size(), 1u);
    EXPECT_EQ(f.ends[0].type, EndgameScreenType::Winner);
    // The main score file must stay without an entry for this song; only the custom file, read
    // next, may receive it.
    EXPECT_FALSE(f.StoredScore().has_value());
    const std::optional<SongScore> stored = f.StoredScore(SongScoreFile::CustomFileName);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->MaxNotesHit, f.ends[0].result.MaxNotesHit);
}

TEST(PlaySceneSources, SongWhoseAudioCannotBeLoadedSaysSoAndNeverStarts) {
    // Without backing.ogg the audio cannot load, while the score is still there.
    PlayFixture f([](TestHost& h) { return FolderSong(h, {"score.xml", "melody.ogg"}); });
    ASSERT_NE(f.controller, nullptr);
    ASSERT_TRUE(f.host.StepUntil([&] { return f.controller->HasAudioFailed(); }, 30));
    EXPECT_TRUE(f.host.Logged(engine::LogLevel::Error, "The song Music/Custom/first cannot be played"));
    // One second at the fixture's 1/60 s step, so a late start after the failure would show up.
    f.host.Step(60);
    EXPECT_FALSE(f.controller->IsPlaying());
    EXPECT_FALSE(f.controller->HasAudio());
    GameController::FinishSong();  // nothing to finish: no win is stored
    EXPECT_TRUE(f.ends.empty());
    EXPECT_FALSE(f.StoredScore(SongScoreFile::CustomFileName).has_value());
}

TEST(PlaySceneSources, BuiltInSongShowsItsOwnIllustration) {
    PlayFixture f("first-note");
    ASSERT_NE(f.controller, nullptr);
    const engine::Texture* shown = ShownIllustration(f.controller);
    // Checked first because a null picture would also differ from the default one and let the next
    // comparison pass.
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, MusicDlcManager::GetDefaultIllustration().get());
    EXPECT_EQ(shown->width(), 256);
}

TEST(PlaySceneSources, RecorderTypeChangeOfTheProfileMovesTheMonstersWhileTheSceneLives) {
    // Finds the first note whose lane differs between the two recorder types. A note with the same
    // lane in both would not move, and the test would prove nothing.
    int index = -1;
    for (int i = 0; i < 24 && index < 0; ++i)
        if (Flute::FluteIndexToLaneGerman(i) != Flute::FluteIndexToLaneBaroque(i)) index = i;
    ASSERT_GE(index, 0);
    // Declared outside the block so that this shared pointer keeps the profile alive after the
    // fixture unloads it; the listener count is read from it afterwards.
    auto profile = std::shared_ptr<UserProfile>();
    size_t handlersBefore = 0;
    {
        PlayFixture f("first-note");
        ASSERT_NE(f.controller, nullptr);
        profile = UserProfile::Active();
        ASSERT_TRUE(f.host.StepUntil([&] { return f.controller->IsPlaying(); }, 60));
        SongNote note;
        note.fluteIndex = index;
        // Fifty seconds ahead keeps the monster far from its hit line for the whole test.
        note.time = f.controller->SongTime() + 50.0f;
        f.controller->CreateDudadNote(note, note.time);
        // The monster just created is the last in the list.
        SongNoteObject* m = f.controller->noteObjects().back().get();
        const GamePositions* spots = f.controller->gamePositions.get();
        const float germanY = spots->GetPlayingSpotPosition(Flute::FluteIndexToLaneGerman(index)).y;
        const float baroqueY = spots->GetPlayingSpotPosition(Flute::FluteIndexToLaneBaroque(index)).y;
        EXPECT_FLOAT_EQ(m->transform()->localPosition().y, germanY);
        handlersBefore = profile->OnRecorderTypeChanged.Count();
        // No frame is stepped between this change and the check, so the move has to happen inside
        // the change notification itself.
        profile->SetRecorderType(RecorderType::Baroque);
        EXPECT_FLOAT_EQ(m->transform()->localPosition().y, baroqueY);
    }
    // The scene is gone: its listener left the profile with it.
    EXPECT_EQ(profile->OnRecorderTypeChanged.Count(), handlersBefore - 1);
    profile->SetRecorderType(RecorderType::German);
}

TEST(PlaySceneSources, SkipToEndIsOfferedOnlyForASongWithAStoredScore) {
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        PlayFixture f([stored](TestHost&) {
            SongInfoPtr song = SongInfo::LoadSingleMain("first-note");
            // Set only in memory, which is enough here: this test never reads the score file.
            if (stored) UserProfile::Active()->SetScore(*song, SongScore{0, 50, 100, 5, 10});
            return song;
        });
        ASSERT_NE(f.controller, nullptr);
        ASSERT_TRUE(f.host.StepUntil([&] { return f.controller->IsPlaying(); }, 60));
        const SongNote& last = f.song().notes.back();
        const float pastNotes = last.time + last.length + 0.2f;
        // The target must lie before the end of the audio, or the fraction passed below would
        // reach 1. For example, a last note at 10 s lasting 1 s in 14 s of audio gives 11.2 / 14 =
        // 0.8.
        ASSERT_LT(pastNotes, f.controller->AudioLength());
        GameController::RestartSongAtNormalizedTime(pastNotes / f.controller->AudioLength());
        f.host.Step(1);
        EXPECT_EQ(f.controller->SkipToEndButton->activeSelf(), stored);
    }
}

TEST(PlaySceneSources, MelodyAndBackingFollowTheProfileSwitches) {
    for (const bool useMelody : {false, true}) {
        SCOPED_TRACE(useMelody);
        PlayOptions options;
        options.UseMelody = useMelody;
        // Declared before the fixture because the song function fills it while the fixture is
        // being constructed.
        engine::Ref<engine::GameObject> overlord;
        PlayFixture f(
            [&](TestHost&) {
                // The overlord lives across scenes and reads the profile when it is made.
                engine::GameObject* go = engine::GameObject::Create("Audio Overlord");
                go->AddComponent<AudioOverlord>();
                // The fixture loads the scene after this function returns, and the object has to
                // survive that load.
                engine::Object::DontDestroyOnLoad(go);
                overlord = go;
                return SongInfo::LoadSingleMain("first-note");
            },
            options);
        ASSERT_NE(f.controller, nullptr);
        ASSERT_TRUE(f.host.StepUntil([&] { return f.controller->IsPlaying(); }, 60));
        EXPECT_EQ(f.controller->MelodyAudioSource->mute(), !useMelody);
        EXPECT_FALSE(f.controller->BackingAudioSource->mute());
        // Surviving scene loads also means it would linger into the next round, so it is removed
        // by hand.
        if (overlord) engine::Object::DestroyImmediate(overlord.get());
    }
}

TEST(PlaySceneSources, WithoutAMicrophoneTheSongStartsOnceTheErrorDialogIsConfirmed) {
    // Registered before the fixture, since the scene already runs frames during the fixture's
    // construction.
    DialogTemplates::RegisterAll();
    MicrophoneManager::ShowConfirmation = nullptr;  // no retry question: the start gives up at once
    {
        // No microphone file: the host has no capture device.
        PlayFixture f("first-note", {}, 1.0 / 60.0, std::nullopt, false);
        // The last fixture argument, false, leaves the controller's microphone in place; a
        // scripted fixture resets it and would bypass the start being tested here.
        ASSERT_NE(f.controller, nullptr);
        engine::GameObject* go = nullptr;
        ASSERT_TRUE(f.host.StepUntil([&] { return (go = engine::GameObject::Find("Error Dialog")) != nullptr; }, 120));
        auto* dialog = go->GetComponent<ErrorDialog>();
        ASSERT_NE(dialog, nullptr);
        // A second of waiting shows that the song is held back by the dialog and not merely slow
        // to start.
        f.host.Step(60);
        EXPECT_FALSE(f.controller->IsPlaying());
        dialog->Confirm();
        ASSERT_TRUE(f.host.StepUntil([&] { return f.controller->IsPlaying(); }, 60));
    }
    MicrophoneManager::ShowConfirmation = nullptr;
}


TEST(PlaySceneSources, WhenTheAudioCannotBeLoadedADialogSaysSoAndLeadsBackToTheSongList) {
    DialogTemplates::RegisterAll();
    PlayFixture f([](TestHost& h) { return FolderSong(h, {"score.xml", "melody.ogg"}); });
    ASSERT_NE(f.controller, nullptr);
    SceneLoader::ResetStatics();
    SceneLoader::RegisterTemplate();
    // The loader has to outlive the play scene it leads away from.
    engine::Object::DontDestroyOnLoad(engine::Templates::Instantiate(SceneLoader::TemplatePath));
    // The target scene holds a single named object, so finding that object proves the scene change
    // took place.
    SceneIdExtensions::Register(SceneId::MusicSelection, [](engine::Scene&) { engine::GameObject::Create("Song List Stand-in"); });
    engine::GameObject* go = nullptr;
    ASSERT_TRUE(f.host.StepUntil([&] { return (go = engine::GameObject::Find("Error Dialog")) != nullptr; }, 60));
    EXPECT_EQ(go->GetComponent<ErrorDialog>()->Text->text(), Language::Get("song-audio-cannot-be-loaded"));
    f.host.Step(40);  // the dialog has opened
    // Goes through the button itself, whereas the microphone test calls Confirm directly.
    ASSERT_TRUE(f.host.Click("Error Dialog/Panel/Confirm Button"));
    ASSERT_TRUE(f.host.StepUntil([] { return engine::GameObject::Find("Song List Stand-in") != nullptr; }, 300));
    SceneLoader::ResetStatics();
}

// The skip-to-end button, shown after the last note of a song with a stored score, ends a
// training run as a training end: nothing is stored.
TEST(PlaySceneSources, TheSkipToEndButtonEndsATrainingRunWithoutStoringIt) {
    const SongScore stored{0, 50, 100, 5, 10};
    PlayFixture f([&](TestHost&) {
        SongInfoPtr song = SongInfo::LoadSingleMain("first-note");
        UserProfile::Active()->SetScore(*song, stored);
        // Written to disk because the final check reads the file; a score kept only in memory
        // would not be found there.
        UserProfile::Active()->SaveScores();
        return song;
    });
    ASSERT_NE(f.controller, nullptr);
    ASSERT_TRUE(f.host.StepUntil([&] { return f.controller->IsPlaying(); }, 60));
    const SongNote& last = f.song().notes.back();
    GameController::RestartSongAtNormalizedTime((last.time + last.length + 0.2f) / f.controller->AudioLength());
    // Jumping within the song is what switches training mode on, and that decides the type of end
    // expected below.
    ASSERT_TRUE(f.controller->scoreManager->IsTrainingModeEnabled());
    // Gives the button frames to appear before it is clicked.
    f.host.Step(2);
    ASSERT_TRUE(f.host.Click("Play Canvas/Skip To End Button"));
    ASSERT_TRUE(f.host.StepUntil([&] { return !f.ends.empty(); }, 5));
    EXPECT_EQ(f.ends.front().type, EndgameScreenType::Training);
    // Shows that the click ended the run, not the audio running out.
    EXPECT_LT(f.controller->SongTime(), f.controller->AudioLength());
    const auto onDisk = f.StoredScore();
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->Score, stored.Score);
    EXPECT_EQ(onDisk->MaxScore, stored.MaxScore);
}

// With note names on, each monster carries its note's name in the player's language.
TEST(PlaySceneSources, MonstersCarryTheirNoteNamesInThePlayersLanguage) {
    const auto previous = Notes::LocalizedText;
    // Routes note names through the loaded language; the previous lookup is kept to be restored at
    // the end.
    Notes::LocalizedText = [](std::string_view key) { return Language::Get(key); };
    // The naming system is the player's choice in the options, the words the language's.
    struct Case {
        LanguageZone zone;
        DudadNameDisplayType names;
        // Expected label for flute index 11. The microphone test plays that index as MIDI 72 + 11
        // = 83, a B, which German naming calls H.
        const char* b;
    };
    for (const Case& c : {Case{LanguageZone::en_gb, DudadNameDisplayType::Name, "B"},
                          Case{LanguageZone::de_de, DudadNameDisplayType::NameH, "H"}}) {
        SCOPED_TRACE(static_cast<int>(c.zone));
        Language::Load(c.zone);
        PlayOptions options;
        options.DudadNameDisplay = c.names;
        PlayFixture f("first-note", options);
        ASSERT_NE(f.controller, nullptr);
        ASSERT_TRUE(f.host.StepUntil([&] { return !f.controller->noteObjects().empty(); }, 600));
        int labelled = 0;
        for (const auto& n : f.controller->noteObjects()) {
            ASSERT_TRUE(n);
            engine::Transform* label = n->transform()->Find("Note Name");
            ASSERT_NE(label, nullptr);
            const std::string text = label->gameObject()->GetComponent<engine::TextRenderer>()->text();
            const std::string name = Flute::FluteIndexToLocalizedName(c.names, n->note.fluteIndex, 0);
            // The closing bracket before the name and the end tag after it pin the whole label, so
            // B would not match a longer name starting with B.
            EXPECT_NE(text.find(">" + name + "</color>"), std::string::npos) << text;
            // The name above comes from Flute's own function, so this literal is the independent
            // check that the naming system was applied.
            if (n->note.fluteIndex == 11) EXPECT_NE(text.find(std::string(">") + c.b + "</color>"), std::string::npos) << text;
            ++labelled;
        }
        // Makes sure the loop really examined monsters.
        EXPECT_GT(labelled, 0);
    }
    Notes::LocalizedText = previous;
    Language::ResetForTests();
}

}  // namespace
}  // namespace tovrik
