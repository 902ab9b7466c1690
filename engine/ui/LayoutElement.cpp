/*
 * Marks the object's rectangle for a layout rebuild; without an object it does nothing.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

void LayoutElement::SetDirty() {
    if (gameObject()) LayoutRebuilder::MarkLayoutForRebuild(gameObject()->rectTransform());
}

}  // namespace engine
