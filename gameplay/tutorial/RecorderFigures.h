#pragma once
// How one recorder note is fingered: the figure holding a recorder, a column of hole pictures
// and a stand-alone recorder diagram. All three take the fingering row of Flute (hole 0 the
// bottom hole, hole 7 the thumb) and redraw only when a note is set or cleared.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "music/notes/RecorderType.h"

namespace tovrik {

// The finger pictures, by name ("R4 Open", "L4 Closed", ...).
class TutorialFingersSprites : public engine::Component {
public:
    static constexpr const char* ResourceFolder = "Textures/Fingers/";

    std::vector<std::pair<std::string, std::shared_ptr<engine::Sprite>>> Fingers;
    std::map<std::string, std::shared_ptr<engine::Sprite>> FingerSpritesDictionary;

    // A later picture of the same name replaces an earlier one.
    void Init();
    // Throws std::out_of_range for a name that is not in the map.
    const std::shared_ptr<engine::Sprite>& Get(const std::string& name) const;

    // Every name the figure draws with, from ResourceFolder.
    void LoadFromResources();
    static std::vector<std::string> AllNames();

protected:
    bool IsStepped() const override { return false; }
};

// A column of hole pictures. The parent's children are the holes thumb first: hole i is the
// child at (count - 1 - i).
class HoleStatesController : public engine::Component {
public:
    std::shared_ptr<engine::Sprite> HoleOpenSprite, HoleClosedSprite, HoleHalfClosedSprite,
        HoleHalfClosedBaroqueSprite;
    engine::Ref<engine::Transform> HoleStatesParent;

    void SetRecorderType(tovrik::RecorderType type) { recorderType_ = type; }
    tovrik::RecorderType RecorderType() const { return recorderType_; }
    int FluteNoteIndex() const { return fluteNoteIndex_; }

    void SetFluteNoteIndex(int fluteNoteIndex);
    void ClearFluteNoteIndex();

    // The picture hole i shows for a state (tests and the diagram use the same rule).
    const std::shared_ptr<engine::Sprite>& SpriteFor(int hole, int state) const;
    engine::Image* HoleImage(int hole) const;

protected:
    bool IsStepped() const override { return false; }

private:
    int fluteNoteIndex_ = -1;
    tovrik::RecorderType recorderType_ = tovrik::RecorderType::German;
};

// A recorder diagram: a hole column, a type label and a half-hole warning.
class HoleStatesRecorder : public engine::Component {
public:
    static constexpr const char* TemplatePath = "Prefabs/Hole States Recorder";
    static constexpr float WarningScaleDuration = 0.2f;

    std::shared_ptr<engine::Sprite> WarningIconGerman, WarningIconBaroque;
    engine::Ref<HoleStatesController> holeStates;
    engine::Ref<engine::TextUGUI> recorderTypeText;
    engine::Ref<engine::GameObject> halfHoleWarningParent;
    engine::Ref<engine::TextUGUI> halfHoleWarningText;
    engine::Ref<engine::Image> halfHoleWarningIcon;

    void SetRecorderType(tovrik::RecorderType type);
    void SetActiveRecorderTypeText(bool active);
    void SetActiveHalfHoleWarning(bool active);
    void SetFluteNoteIndex(int fluteNoteIndex);
    // The column only: the warning keeps its icon, scale and visibility.
    void ClearFluteNoteIndex();
    void ChangeRecorderTypeText(engine::Vector3 localPosition, engine::Vector3 localScale);
    tovrik::RecorderType RecorderType() const;

    // The warning picture for a note on a column type: the lowest half-closed hole decides;
    // null when there is none or the index is negative.
    std::shared_ptr<engine::Sprite> FindWarningIcon(int fluteNoteIndex) const;

    void Awake() override;
    void OnDestroy() override;

    static void RegisterTemplate();

protected:
    bool IsStepped() const override { return false; }

private:
    void OnLanguageChanged();
    int languageId_ = 0;
    bool subscribed_ = false;
};

// The character holding a recorder, with a finger picture per hole.
class ZovevaWithRecorder : public engine::Component {
public:
    static constexpr const char* TemplatePath = "Prefabs/Zoveva With Recorder";
    static constexpr const char* RecorderPicturePrefix = "Textures/Recorders/Recorder ";
    // Hole order, bottom hole first and thumb last.
    static constexpr std::array<const char*, 8> FingerNamesInHoleOrder = {"R4", "R3", "R2", "R1",
                                                                          "L3", "L2", "L1", "L5"};

    engine::Ref<TutorialFingersSprites> fingerSprites;
    std::shared_ptr<engine::Sprite> warningIconGerman, warningIconBaroque;
    engine::Ref<HoleStatesController> holeStatesController;
    engine::Ref<engine::TextUGUI> recorderTypeText;  // its parent is the label frame
    engine::Ref<engine::Image> recorder;
    engine::Ref<engine::Image> fingerL1, fingerL2, fingerL3, fingerL4, fingerL5;
    engine::Ref<engine::Image> fingerR1, fingerR2, fingerR3, fingerR4;
    engine::Ref<engine::Image> halfHoleIndicator_L5, halfHoleIndicator_R3, halfHoleIndicator_R4;

    // Built by Init.
    std::array<engine::Ref<engine::Image>, 8> fingers;
    std::array<std::string, 8> fingerNames;
    engine::Sequence recorderTextSequence;

    void Init();
    void SetRecorderType(tovrik::RecorderType type, bool animateText);
    void SetActive_HoleStates(bool active);
    // Completes the label animation first, so the label stays at the given scale.
    void ChangeRecorderTypeText(engine::Vector3 localPosition, engine::Vector3 localScale);
    void SetFluteNoteIndex(int fluteNoteIndex);
    void ClearFluteNoteIndex();

    int FluteNoteIndex() const { return fluteNoteIndex_; }
    tovrik::RecorderType RecorderType() const { return recorderType_; }
    // The warning icon of hole 0, 1 or 7; null for the others.
    engine::Image* WarningIconOf(int hole) const;

    void OnDestroy() override;

    static void RegisterTemplate();

protected:
    bool IsStepped() const override { return false; }

private:
    engine::Transform* LabelFrame() const;
    void SetFinger(int hole, const std::string& pictureName);

    int fluteNoteIndex_ = -1;
    tovrik::RecorderType recorderType_ = tovrik::RecorderType::German;
    int languageId_ = 0;
    bool subscribed_ = false;
};

}  // namespace tovrik
