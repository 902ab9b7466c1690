/*
 * Gives each object an id and a control block that handles share, and forwards destruction and
 * keep requests to World, ignoring null pointers.
 */
#include "engine/core/Object.h"

#include "engine/core/World.h"

namespace engine {
namespace {
int g_nextInstanceId = 1;
}

Object::Object(std::string name)
    : name_(std::move(name)), instanceId_(g_nextInstanceId++), control_(std::make_shared<detail::ObjectControl>()) {
    control_->object = this;
}

// Handles can outlive the object; the block they share makes them read null.
Object::~Object() { control_->object = nullptr; }

void Object::Destroy(Object* object, float delay) {
    if (object) World::Get().QueueDestroy(object, delay);
}

void Object::DestroyImmediate(Object* object) {
    if (object) World::Get().DestroyNow(object);
}

void Object::DontDestroyOnLoad(Object* object) {
    if (object) World::Get().KeepAcrossLoads(object);
}

}  // namespace engine
