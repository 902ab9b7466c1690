#pragma once
// Walks the laid-out sheet in playing order (MeasureOrder: repeats, first endings, collapsed
// rests, the same order the song is played in) and moves a marker from figure to figure on its
// own beat clock at the score's tempo.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/routines/Routine.h"
#include "music/musicxml/Score.h"
#include "sheet/Figures.h"

namespace tovrik {

class SheetPlayer : public engine::Component {
public:
    static constexpr const char* PlayingStickTemplate = "Sheet/Sheet Prefabs/Playing Stick Prefab";

    float PlayingSpeed = 1;

    void Play(std::shared_ptr<MusicXml::ScorePartWise> score,
              std::vector<std::vector<engine::Ref<LastingEventObject>>> objs, engine::Transform* parent,
              FiguresGeneralConfig* config, engine::Vector2 stickScale, int nMeasuresPerStaff, float staffHeight,
              float staffSpacing);
    void Pause() { isPlaying = false; }
    void Stop();
    bool IsStopped() const { return !walking_; }

    // Quarter notes per minute of a metronome beat unit ("quarter" 1, "half" 2 ...); throws
    // std::runtime_error for a type it does not know.
    static float GetLengthValueFromNoteType(const std::string& type);

    bool isPlayingNow() const { return isPlaying; }
    float beatTime() const { return time; }
    engine::Transform* playingStick() const { return playingStick_.get(); }
    // Measure indices in the order the last walk entered them (tests, diagnostics).
    const std::vector<int>& walkedMeasures() const { return walked_; }
    // The drawn slot of each measure: a collapsed run of rests takes one slot.
    static std::vector<int> SlotsOf(const std::vector<MusicXml::MeasurePartWise>& measures);

private:
    engine::Routine playScoreRoutine();

    engine::Ref<engine::Transform> playingStick_;
    bool isPlaying = false;
    bool walking_ = false;
    engine::RoutineHandle routine;
    float time = 0;

    std::shared_ptr<MusicXml::ScorePartWise> score_;
    std::vector<std::vector<engine::Ref<LastingEventObject>>> objs_;
    int nMeasuresPerStaff_ = 1;
    float staffHeight_ = 0, staffSpacing_ = 0;
    std::vector<int> walked_;
};

}  // namespace tovrik
