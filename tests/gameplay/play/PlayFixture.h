#pragma once
// Runs the "Game" scene headless on a built-in song with a scripted stream of played notes,
// for a saved player profile ("Player") whose options are the given ones.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "gameplay/play/GameController.h"
#include "gameplay/play/GameScene.h"
#include "engine/platform/FileAccess.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/SongScore.h"
#include "music/profiles/UserProfile.h"
#include "music/songs/SongInfo.h"
#include "tests/support/TestHost.h"

namespace tovrik::test {

// Played-note index (MIDI - 12) at a song time; 0 is silence.
using NoteScript = std::function<int(float songTime)>;

struct PlayedEnd {
    EndgameScreenType type;
    SongScore result;
    int frame;
};

// Hit line crossing of a note: its time minus the note delay.
inline float CrossingTime(const SongNote& n, const PlayOptions& o) {
    return n.time - static_cast<float>(o.NoteDelay) / 1000.0f;
}
inline int PlayedIndexOf(const SongNote& n, const PlayOptions& o) { return n.fluteIndex + 12 * o.PlayingOctave; }

// A script that plays every note from just before its crossing to just before its end;
// `edit` may change one note's span (start, end; start >= end leaves it out).
struct SpanScript {
    std::vector<SongNote> notes;
    PlayOptions options;
    std::function<void(size_t index, float& from, float& to)> edit;
    std::vector<std::pair<float, float>> gaps;  // silences inside the spans

    int operator()(float t) const {
        for (const auto& g : gaps)
            if (t >= g.first && t < g.second) return 0;
        for (size_t i = 0; i < notes.size(); ++i) {
            float from = CrossingTime(notes[i], options) - 0.02f;
            float to = CrossingTime(notes[i], options) + notes[i].length - 0.06f;
            if (edit) edit(i, from, to);
            if (t >= from && t < to) return PlayedIndexOf(notes[i], options);
        }
        return 0;
    }
};

class PlayFixture {
public:
    explicit PlayFixture(const std::string& folder, PlayOptions options = {}, double dt = 1.0 / 60.0,
                         std::optional<std::string> micFile = std::nullopt, bool scripted = true)
        : options(options), host(MakeConfig(dt, micFile)) {
        Start([&] { return SongInfo::LoadSingleMain(folder); }, scripted);
    }
    // The song is made once the storage folder and the profile exist (a player's song
    // folder, objects that outlive the scene load).
    explicit PlayFixture(const std::function<SongInfoPtr(TestHost&)>& makeSong, PlayOptions options = {})
        : options(options), host(MakeConfig(1.0 / 60.0, std::nullopt)) {
        Start([&] { return makeSong(host); }, true);
    }
    void Start(const std::function<SongInfoPtr()>& makeSong, bool scripted) {
        Overlord::ResetForTests();
        MakeProfile(options);
        Overlord::SongInfo = makeSong();
        GameScene::Register();
        engine::SceneManager::LoadScene(GameScene::SceneName);
        host.Step(1);
        controller = GameController::instance();
        if (!controller) {
            ADD_FAILURE() << "no conductor";
            return;
        }
        if (scripted) controller->microphone.Reset();
        controller->OnSongEnd.Add([this](EndgameScreenType type, const SongScore& r) {
            ends.push_back({type, r, engine::Time::frameCount()});
        });
        // The conductor reads the song when the scene starts.
        host.Step(1);
        hook = engine::Engine::Get().AddHook(engine::FramePhase::Input, "played notes", [this] {
            if (jitter) engine::Time::setTimeScale(jitter());
            if (script && controller) controller->OnPlayedNote(script(controller->SongTime()));
        });
    }
    ~PlayFixture() {
        engine::Engine::Get().RemoveHook(hook);
        engine::Time::setTimeScale(1);
        UserProfile::UnLoad();
        Overlord::ResetForTests();
    }

    static constexpr const char* PlayerName = "Player";
    // The screen of the fixtures made from now on.
    static inline int screenWidth = 1280, screenHeight = 720;

    // The song's entry in one of the player's score files as it lies on disk.
    std::optional<SongScore> StoredScore(const char* fileName = SongScoreFile::MainFileName) const {
        const std::string path = std::string(UserProfile::UsersFolder) + "/" + PlayerName + "/Scores/" + fileName;
        if (!engine::FileAccess::Exists(path)) return std::nullopt;
        auto text = engine::FileAccess::ReadAllText(path);
        if (!text) return std::nullopt;
        const SongScoreTable table = SongScoreFile::Parse(SongScoreFile::Unscramble(*text));
        auto it = table.find(Overlord::SongInfo->name);
        if (it == table.end()) return std::nullopt;
        return it->second;
    }

    // Steps until the song has ended (or the frames run out).
    bool RunToEnd(int maxFrames = 60 * 120) {
        return host.StepUntil([this] { return !ends.empty(); }, maxFrames);
    }
    const Song& song() const { return controller->song(); }

    PlayOptions options;
    TestHost host;
    GameController* controller = nullptr;
    NoteScript script;
    std::function<float()> jitter;
    std::vector<PlayedEnd> ends;

private:
    static void MakeProfile(const PlayOptions& o) {
        UserProfile::LoadDefault();
        UserProfile& p = *UserProfile::Active();
        p.Name = PlayerName;
        p.NoteSpeed = o.NoteSpeed;
        p.NoteDelay = o.NoteDelay;
        p.MusicSpeed = o.MusicSpeed;
        p.PlayingOctave = o.PlayingOctave;
        p.SetRecorderType(o.recorderType);
        p.SetGameInputType(o.buttonsMode ? GameInputType::Buttons : GameInputType::Recorder);
        p.DudadNameDisplay = o.DudadNameDisplay;
        p.SelectedMicrophone = o.SelectedMicrophone;
        p.UseMelody = o.UseMelody;
        if (!UserProfile::Save()) ADD_FAILURE() << "the test profile was not saved";
        p.LoadScores();
    }
    static TestHost::Config MakeConfig(double dt, std::optional<std::string> micFile) {
        TestHost::Config c;
        c.width = screenWidth;
        c.height = screenHeight;
        c.dt = dt;
        c.micFile = std::move(micFile);
        return c;
    }
    int hook = 0;
};

}  // namespace tovrik::test
