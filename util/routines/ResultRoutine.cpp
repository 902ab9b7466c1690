/*
 * Stops a routine through its host, or through its own handle without one, then empties the
 * caller's handle.
 */
#include "util/routines/ResultRoutine.h"

namespace tovrik::RoutineHostExtensions {

void StopAndNullRoutine(engine::Component* behaviour, engine::RoutineHandle& routine) {
    if (!routine) return;
    if (behaviour) behaviour->StopCoroutine(routine);
    else routine.Stop();
    routine = engine::RoutineHandle();
}

}  // namespace tovrik::RoutineHostExtensions
