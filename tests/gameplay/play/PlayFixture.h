#pragma once
// Runs the "Game" scene headless on a built-in song with a scripted stream of played notes.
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
#include "gameplay/play/PlayContext.h"
#include "music/songs/SongInfo.h"
#include "tests/support/TestHost.h"

namespace tovrik::test {

// Played-note index (MIDI - 12) at a song time; 0 is silence.
using NoteScript = std::function<int(float songTime)>;

struct PlayedEnd {
    EndgameScreenType type;
    PlayResult result;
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
        : host(MakeConfig(dt, micFile)) {
        PlayContext::Reset();
        PlayContext::options = options;
        PlayContext::selected = SongInfo::LoadSingleMain(folder);
        GameScene::Register();
        engine::SceneManager::LoadScene(GameScene::SceneName);
        host.Step(1);
        controller = GameController::instance();
        if (!controller) {
            ADD_FAILURE() << "no conductor";
            return;
        }
        if (scripted) controller->microphone.Reset();
        controller->OnSongEnd.Add([this](EndgameScreenType type, const PlayResult& r) {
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
        PlayContext::Reset();
    }

    // Steps until the song has ended (or the frames run out).
    bool RunToEnd(int maxFrames = 60 * 120) {
        return host.StepUntil([this] { return !ends.empty(); }, maxFrames);
    }
    const Song& song() const { return controller->song(); }

    TestHost host;
    GameController* controller = nullptr;
    NoteScript script;
    std::function<float()> jitter;
    std::vector<PlayedEnd> ends;

private:
    static TestHost::Config MakeConfig(double dt, std::optional<std::string> micFile) {
        TestHost::Config c;
        c.dt = dt;
        c.micFile = std::move(micFile);
        return c;
    }
    int hook = 0;
};

}  // namespace tovrik::test
