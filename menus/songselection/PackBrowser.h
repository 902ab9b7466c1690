#pragma once
// The place of the pack browser (the cover flow of song packs with a pack's details and song
// list) in the song selection. The cover flow implements it; the scene only drives it.
#include <functional>

#include "engine/core/Event.h"
#include "engine/tween/Tween.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Transform;
}  // namespace engine

namespace tovrik {

class InputContextComponent;
class MusicList;

class PackBrowser {
public:
    virtual ~PackBrowser() = default;

    virtual engine::GameObject* Object() = 0;
    virtual InputContextComponent* InputContext() = 0;
    virtual engine::CanvasGroup* CanvasGroup() = 0;

    virtual void Setup() = 0;
    virtual void Cleanup() = 0;
    // The browser's own animations; the scene adds its steps (OnComplete is left to it).
    virtual engine::Sequence AnimateOpenCoverFlow() = 0;
    virtual engine::Sequence AnimateCloseCoverFlow() = 0;
    virtual void ShowInformationForSelectedCover() = 0;
    virtual void DisableInteraction() = 0;

    // The details of one pack.
    virtual bool AreCoverDetailsOpen() = 0;
    virtual engine::Transform* CoverDetailsTransform() = 0;
    virtual InputContextComponent* CoverDetailsInputContext() = 0;
    // The details' song list, or null while no pack is open.
    virtual MusicList* CoverDetailsMusicList() = 0;

    engine::Event<> OnEnterCoverDetails;
    engine::Event<> OnExitCoverDetails;
};

}  // namespace tovrik
