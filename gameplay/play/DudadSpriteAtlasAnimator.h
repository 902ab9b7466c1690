#pragma once
// A monster's frame animation and its up-and-down bob. The frames run on frame time (also
// while the game is paused); the look depends on the monster's kind.
#include <array>
#include <span>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routines/Routine.h"
#include "engine/tween/Tween.h"
#include "gameplay/play/DudadSpritesBody.h"

namespace tovrik {

class DudadSpriteAtlasAnimator : public engine::Component {
public:
    struct Frame {
        float Time;  // seconds from the start of the cycle
        int IndexInAtlas;
    };
    enum class Kind { Normal, Franky, Higher };
    struct KindInfo {
        Kind kind;
        float bobDelay;
        float bobHeight;
        float sizeFactor;
    };

    // The last frame's time is the cycle; the fourth frame (sprite 0) is the top of the bob.
    static constexpr std::array<Frame, 8> normalDudadFrames = {
        {{0, 3}, {0.1f, 2}, {0.2f, 1}, {0.3f, 0}, {0.4053f, 1}, {0.5003f, 2}, {0.6017f, 3}, {1.3333f, 3}}};
    static constexpr std::array<Frame, 8> normalFrankyFrames = {{{0, 3},
                                                                 {0.0666f, 2},
                                                                 {0.1333f, 1},
                                                                 {0.1999f, 0},
                                                                 {0.2702f, 1},
                                                                 {0.3335f, 2},
                                                                 {0.4011f, 3},
                                                                 {0.8888f, 3}}};
    static constexpr std::array<Frame, 7> higherDudadFrames = {
        {{0, 3}, {0.05f, 2}, {0.1f, 1}, {0.15f, 0}, {0.2f, 1}, {0.25f, 2}, {0.3f, 3}}};
    static constexpr std::span<const Frame> higherFrankyFrames = higherDudadFrames;

    static constexpr engine::Vector3 baseDudadNoteSize{1.58f, 1.58f, 1.0f};

    static KindInfo KindOf(int fluteIndex);
    static std::span<const Frame> FramesOf(Kind kind);

    // Throws std::runtime_error "Sprite atlas doesn't exist for fluteIndex <f>" when the set has
    // no sprites for the note. Without a set the current sprites stay.
    void Setup(int fluteIndex, const DudadSpritesBody* sprites);
    void SetupFail(int fluteIndex, const DudadSpritesBody& sprites);
    void SetTime(float t);
    void SetSprites(const SpriteArray& s) { sprites = s; }
    void Play();
    void Pause() { isPlaying = false; }

    void OnDestroy() override;

    bool IsPlaying() const { return isPlaying; }
    float CycleTime() const { return time; }
    int FrameIndex() const { return index; }
    const SpriteArray& Sprites() const { return sprites; }
    // The sprite index shown last (-1 before the first).
    int ShownIndexInAtlas() const { return shownIndex; }

protected:
    bool IsStepped() const override { return false; }

private:
    void MakeBob(float delay, float height);
    void Show(int frameIndex);
    engine::Routine Animate();

    SpriteArray sprites;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    bool isPlaying = false;
    int index = 0;
    float time = 0;
    std::span<const Frame> frames = normalDudadFrames;
    engine::Tween bob;  // up and down for ever, after its delay
    float bobDelay = 0;
    float bobHeight = 0;
    engine::RoutineHandle animateRoutine;
    bool routineStarted = false;
    int shownIndex = -1;
};

}  // namespace tovrik
