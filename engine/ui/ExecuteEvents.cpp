/*
 * Defines the functions that tie each handler interface to its method, so the templates in
 * ExecuteEvents can find handlers by type and call them without knowing method names. A caller
 * hands one of them to Execute or ExecuteHierarchy, which runs it for each handler found. Pointer
 * and move functions first cast the shared record to the kind their method takes; the others pass
 * it on unchanged.
 */
#include "engine/ui/ExecuteEvents.h"

namespace engine {

namespace {
// Checks the run-time type: given a plain BaseEventData, it logs an error and the handler gets a
// shared static record, so what the handler writes does not reach the caller's data.
PointerEventData& P(BaseEventData& d) { return ExecuteEvents::ValidateEventData<PointerEventData>(d); }
AxisEventData& A(BaseEventData& d) { return ExecuteEvents::ValidateEventData<AxisEventData>(d); }
}  // namespace

// These objects are constructed during static initialisation, so static initialisers in other
// source files must not use them: those may run first.
const ExecuteEvents::EventFunction<IPointerEnterHandler> ExecuteEvents::pointerEnterHandler =
    [](IPointerEnterHandler* h, BaseEventData& d) { h->OnPointerEnter(P(d)); };
const ExecuteEvents::EventFunction<IPointerExitHandler> ExecuteEvents::pointerExitHandler =
    [](IPointerExitHandler* h, BaseEventData& d) { h->OnPointerExit(P(d)); };
const ExecuteEvents::EventFunction<IPointerDownHandler> ExecuteEvents::pointerDownHandler =
    [](IPointerDownHandler* h, BaseEventData& d) { h->OnPointerDown(P(d)); };
const ExecuteEvents::EventFunction<IPointerUpHandler> ExecuteEvents::pointerUpHandler =
    [](IPointerUpHandler* h, BaseEventData& d) { h->OnPointerUp(P(d)); };
const ExecuteEvents::EventFunction<IPointerClickHandler> ExecuteEvents::pointerClickHandler =
    [](IPointerClickHandler* h, BaseEventData& d) { h->OnPointerClick(P(d)); };
const ExecuteEvents::EventFunction<IInitializePotentialDragHandler> ExecuteEvents::initializePotentialDrag =
    [](IInitializePotentialDragHandler* h, BaseEventData& d) { h->OnInitializePotentialDrag(P(d)); };
const ExecuteEvents::EventFunction<IBeginDragHandler> ExecuteEvents::beginDragHandler =
    [](IBeginDragHandler* h, BaseEventData& d) { h->OnBeginDrag(P(d)); };
const ExecuteEvents::EventFunction<IDragHandler> ExecuteEvents::dragHandler =
    [](IDragHandler* h, BaseEventData& d) { h->OnDrag(P(d)); };
const ExecuteEvents::EventFunction<IEndDragHandler> ExecuteEvents::endDragHandler =
    [](IEndDragHandler* h, BaseEventData& d) { h->OnEndDrag(P(d)); };
const ExecuteEvents::EventFunction<IDropHandler> ExecuteEvents::dropHandler =
    [](IDropHandler* h, BaseEventData& d) { h->OnDrop(P(d)); };
const ExecuteEvents::EventFunction<IScrollHandler> ExecuteEvents::scrollHandler =
    [](IScrollHandler* h, BaseEventData& d) { h->OnScroll(P(d)); };
// No cast is needed, as the method takes the base record. The same holds for select and deselect,
// which may be given a PointerEventData when a pointer handler calls setSelectedObject.
const ExecuteEvents::EventFunction<IUpdateSelectedHandler> ExecuteEvents::updateSelectedHandler =
    [](IUpdateSelectedHandler* h, BaseEventData& d) { h->OnUpdateSelected(d); };
const ExecuteEvents::EventFunction<ISelectHandler> ExecuteEvents::selectHandler =
    [](ISelectHandler* h, BaseEventData& d) { h->OnSelect(d); };
const ExecuteEvents::EventFunction<IDeselectHandler> ExecuteEvents::deselectHandler =
    [](IDeselectHandler* h, BaseEventData& d) { h->OnDeselect(d); };
// The one function here that needs an AxisEventData; submit and cancel below accept whichever
// record comes.
const ExecuteEvents::EventFunction<IMoveHandler> ExecuteEvents::moveHandler =
    [](IMoveHandler* h, BaseEventData& d) { h->OnMove(A(d)); };
const ExecuteEvents::EventFunction<ISubmitHandler> ExecuteEvents::submitHandler =
    [](ISubmitHandler* h, BaseEventData& d) { h->OnSubmit(d); };
const ExecuteEvents::EventFunction<ICancelHandler> ExecuteEvents::cancelHandler =
    [](ICancelHandler* h, BaseEventData& d) { h->OnCancel(d); };

}  // namespace engine
