/*
 * Plays a clip through a throwaway object. The clip is loaded before the object is made, so a
 * failed load leaves nothing behind in the scene; afterwards a timer, not the caller, removes the
 * object.
 */
#include "gameplay/endscreen/OneShotSound.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"

namespace tovrik::OneShotSound {

bool PlayAtPoint(const std::string& clipPath, engine::Vector3 position, float volume) {
    auto clip = engine::Resources::Load<engine::AudioClip>(clipPath);
    if (!clip) return false;
    engine::GameObject* go = engine::GameObject::Create("One shot audio");
    go->transform()->setPosition(position);
    auto* source = go->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->setClip(clip);
    source->setVolume(volume);
    source->Play();
    // A clip of 2 seconds keeps its object for 2.1, so the end is not cut off.
    engine::Object::Destroy(go, clip->length() + 0.1f);
    return true;
}

}  // namespace tovrik::OneShotSound
