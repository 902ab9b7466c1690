/*
 * Splits the work between a long-lived component and a short-lived layout object. The component
 * owns the score, the configs and the figures; at each build it lends the configs by reference to
 * a new layout object and takes the figures over when that is done. Settings are plain public
 * values read during a build, so changing one has no effect on a sheet already laid out. Loading
 * must come before playing, and position events then drive the scrolling.
 */
#pragma once
// The sheet view: lays a MusicXML score out as lines of measures on generated staves.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "music/musicxml/Score.h"
#include "sheet/Figures.h"
#include "sheet/StaffConfig.h"

namespace engine {
class ScrollRect;
class GameObject;
}  // namespace engine

namespace tovrik {

class SheetPlayer;
struct OnSheetPlayingPositionChangedEvent;

using SheetFigures = std::vector<std::vector<engine::Ref<LastingEventObject>>>;

// Lengths and offsets are in the local units of the sheet's parent, and the Y offsets count from
// the pen, with positive values upwards. Scales are set directly as local scales on the created
// objects.
class SheetConfig {
public:
    // Must be above zero; build refuses to lay out a sheet otherwise.
    int NOfMeasuresInLine = 3;
    // Overwritten at each build when the component has a SheetArea, so a value set by hand lasts
    // only without one.
    float SheetWidth = 1000;
    float StaffHeight = 180;
    float StaffSpacingY = 80;
    float MeasureStartPadding = 40;
    float MeasureEndPadding = 0;
    float ThinSeparatorXScale = 5;
    float ThickSeparatorXScale = 10;
    // A fraction of the clef's scaled width, not a length: 0.4 of a clef 90 wide moves the pen by
    // 36.
    float ClefMarginPercentage = 0.4f;
    float OctaveHigherScale = 70;
    engine::Vector2 OctaveHigherOffset{10, 115};
    float MeasureTextScale = 0.2f, MeasureTextYOffset = 60;
    float TempoTextScale = 0.35f, TempoTextYOffset = 92;
    float TimeSignatureTextScale = 0.5f;
    float TimeSignatureUpperOffset = 25, TimeSignatureLowerOffset = -25;
    // Multiplied by the digit's scale to get the room reserved, so larger digits push the notes
    // further right.
    float TimeSignatureSpace = 120;
    float PaddingBeforeTimeSignature = 30;
    float RepeatDotScale = 35;
    float RepeatDotXOffset = 14, RepeatDotYOffset = 11.5f;
    float ThinSeparatorXOffset = 10;
    // Taken from the measure's width once for each repeat sign on its barlines, in either
    // direction.
    float SpaceAfterRepeatMarkers = 20;
    float RepeatEndingTextScale = 0.45f, RepeatEndingTextXOffset = 14, RepeatEndingTextYOffset = 125;
    float RepeatEndingLineYScale = 3;
    float RepeatEndingLineYOffset = 150;
    float RepeatEndingBracketHeight = 40;
    float CollapsedEmptyMeasuresTextScale = 0.45f, CollapsedEmptyMeasuresTextYOffset = 18;
    float CollapseBracketYOffset = -18;
    float CollapseBracketHeight = 30;
    float CollapseBracketMainLineThickness = 10, CollapseBracketSideLineThickness = 5;
    float ChordsTextScale = 0.35f, ChordsTextYOffset = 92;
};

// Brackets drawn from thin lines.
class BracketedLines {
public:
    static engine::GameObject* CreateBracket(engine::Transform* parent, engine::Vector3 localPosition, float width,
                                             float hookHeight, float thickness, bool beginHook, bool endHook);
    static engine::GameObject* CreateHBracket(engine::Transform* parent, engine::Vector3 localPosition, float width,
                                              float height, float mainThickness, float sideThickness);
    static engine::GameObject* CreateLine(float width, float height, engine::Transform* parent, float x, float y);
};

// The running state of one layout.
class SheetInstantiatorAux {
public:
    SheetInstantiatorAux(std::shared_ptr<MusicXml::ScorePartWise> score, SheetConfig& sheetConfig,
                         StaffConfig& staffConfig, FiguresGeneralConfig& config,
                         FiguresHorizontalConfig& horizontalConfig, FiguresVerticalConfig& verticalConfig);
    // Lays out the whole score; the sheet's height.
    float CreateSheet();
    SheetFigures sheetObjs;

private:
    void processMeasure();
    void endLine();
    void processClef();
    void processRepeatEndings();
    void processTempo();
    void processTimeSignature();
    void processRepeatEndMarker();
    void processCollapse();
    void createRepeatStartMarker();
    void createRepeatEndMarker();
    void createEndMarker();
    void createRepeatDot(float x, float y);
    engine::GameObject* createSeparator(float xScale, float xOffset);
    engine::GameObject* createText(const std::string& text, engine::Vector3 position, float scale);
    void createStaff(float width, float x);
    void processChords(const std::vector<engine::Ref<LastingEventObject>>& figures);
    void processNoteTies(const std::vector<engine::Ref<LastingEventObject>>& figures);
    void setupAndAdvanceChords(size_t& elementIndex, std::vector<std::string>& chordList,
                               const MusicXml::MeasurePartWise& m);
    void createChords(std::vector<std::string>& chordList, float endX, float lastChordsX, bool lastOverEnd);
    engine::Transform* parent() const { return config.Parent.get(); }
    // The pen is the config's own InitialPosition, not a copy. Moving it therefore changes the
    // config that is handed on to the figure creation, and the caller's object as well.
    engine::Vector3& pen() { return config.InitialPosition; }

    std::shared_ptr<MusicXml::ScorePartWise> score;
    SheetConfig& sheetConfig;
    StaffConfig& staffConfig;
    FiguresGeneralConfig& config;
    FiguresHorizontalConfig& horizontalConfig;
    FiguresVerticalConfig& verticalConfig;
    // The last signature and tempo printed, empty before the first. They decide whether a measure
    // repeats the sign, and ts also gives the length of a collapsed rest.
    std::optional<MusicXml::Time> ts;
    std::optional<MusicXml::Metronome> tempo;
    // Measures left in the current long rest, counting the one being processed; 0 outside a run.
    int nOfMeasuresToCollapse = 0;
    bool isInsideRepeatEnding = false;
    // Points into the vector below, which belongs to the score. Elements inside a measure may
    // change during the layout, but adding or removing measures would leave this dangling.
    MusicXml::MeasurePartWise* measure = nullptr;
    std::vector<MusicXml::MeasurePartWise>* measures = nullptr;
    // The index i counts measures of the score and m the slots filled in the current line. They
    // drift apart at long rests, where several measures share one slot.
    int nDivisions = 0, i = 0, m = 0;
    int clefOctaveChange = 0;
    float widthOfMeasure = 0, xOfStaffStart = 0, xOfStaffEnd = 0, initialY = 0;
    std::shared_ptr<engine::Sprite> staffSprite;
    // Cleared for every measure, unlike isInsideRepeatEnding, which has to last until the ending
    // stops.
    bool hasStartRepeat = false;
    // Figures whose tie start has not met its stop yet, oldest first; kept across lines.
    std::vector<engine::Ref<LastingEventObject>> tieStarters;
    std::vector<std::string> chords;
    // The measure's left edge, kept because the pen moves on past the signs while the chords still
    // need the true right edge.
    float measureStartX = 0;
};

// Only the y of the position is used for following the playback; it is measured down from the
// sheet's origin, so it is negative further down.
struct OnSheetPlayingPositionChangedEvent {
    engine::Vector3 Position;
};
struct OnSheetEndPlayingEvent {};

class SheetInstantiator : public engine::Component {
public:
    engine::Ref<engine::RectTransform> SheetArea;
    engine::Ref<engine::Transform> SheetElementsParent;
    engine::Ref<engine::ScrollRect> ScrollRect;
    // The member hides the class of the same name inside this scope, so the type has to be written
    // with its namespace, as with the two configs below.
    engine::Ref<tovrik::SheetPlayer> SheetPlayer;
    // Both paddings enlarge the scroll area beyond the notes, and the follow calculation takes
    // them off again, so the two places have to agree.
    float SheetAreaTopPadding = 500;
    float SheetAreaBottomPadding = 100;
    bool IsColoredSheet = true;
    float PlayingStickScaleMult = 0.5f;
    tovrik::SheetConfig SheetConfig;
    tovrik::StaffConfig StaffConfig;
    // Its Parent and the x and y of InitialPosition are set at each build, and the layout then
    // moves that position, so values put there beforehand are lost.
    FiguresGeneralConfig GeneralConfig;
    FiguresHorizontalConfig HorizontalConfig;
    FiguresVerticalConfig VerticalConfig;

    void LoadScore(std::shared_ptr<MusicXml::ScorePartWise> score);
    void PlayScore();
    void RestartScore();
    void PauseScore();
    void StopScore();
    bool IsScoreStopped() const;
    void ToggleColors();

    // The outer index is the measure's index in the score, with collapsed measures included. The
    // reference sees its contents replaced by the next build.
    const SheetFigures& Figures() const { return sheetObjs; }
    const std::shared_ptr<MusicXml::ScorePartWise>& Score() const { return score; }
    // Height of the last build (0 before any).
    float LastSheetHeight() const { return lastHeight_; }

    void Awake() override;
    void OnDestroy() override;

private:
    void build();
    void onPositionChanged(const OnSheetPlayingPositionChangedEvent& e);

    bool wasLoadedFromFileAtLeastOnce = false;
    std::shared_ptr<MusicXml::ScorePartWise> score;
    SheetFigures sheetObjs;
    float lastHeight_ = 0;
    // Makes OnDestroy remove the listener only if Awake added it.
    bool listening_ = false;
    // Kept so that a new position can end the scroll still under way.
    engine::TweenHandle followTween_;
};

}  // namespace tovrik
