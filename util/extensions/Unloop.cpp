#include "util/extensions/Unloop.h"

#include <limits>

namespace tovrik {

bool Unloop::Increment() {
    // Saturates, so a guard hit again and again never overflows.
    if (i < std::numeric_limits<int32_t>::max()) ++i;
    if (i <= max) return true;
    throw LoopAvoidedException();
}

}  // namespace tovrik
