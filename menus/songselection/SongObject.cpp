/*
 * Sets only the flag behind IsLocked; subclasses add the visible changes.
 */
#include "menus/songselection/SongObject.h"

namespace tovrik {

void SongObject::Disable(const std::string&) { isLocked = true; }

}  // namespace tovrik
