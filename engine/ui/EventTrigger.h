/*
 * Implements the handler interfaces on one component and routes each event to callbacks keyed by
 * its kind. The overrides only add their kind and pass the record to Execute, which invokes the
 * entries with a matching id. Because the component counts as a handler for these kinds even when
 * no callback is listed, ExecuteHierarchy stops at its object and does not go on to the parent.
 */
#pragma once
// Receives every kind of event and calls the callbacks listed for that kind.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

// The numbers are written out, so reordering the names does not change a value.
enum class EventTriggerType {
    PointerEnter = 0, PointerExit = 1, PointerDown = 2, PointerUp = 3, PointerClick = 4, Drag = 5, Drop = 6,
    Scroll = 7, UpdateSelected = 8, Select = 9, Deselect = 10, Move = 11, InitializePotentialDrag = 12,
    BeginDrag = 13, EndDrag = 14, Submit = 15, Cancel = 16
};

// Handlers are found by dynamic_cast, so inheriting an interface is what makes events of that kind
// arrive here.
class EventTrigger : public Component,
                     public IPointerEnterHandler, public IPointerExitHandler, public IPointerDownHandler,
                     public IPointerUpHandler, public IPointerClickHandler, public IInitializePotentialDragHandler,
                     public IBeginDragHandler, public IDragHandler, public IEndDragHandler, public IDropHandler,
                     public IScrollHandler, public IUpdateSelectedHandler, public ISelectHandler,
                     public IDeselectHandler, public IMoveHandler, public ISubmitHandler, public ICancelHandler {
public:
    // An entry left at its defaults listens for PointerClick.
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        Event<BaseEventData&> callback;
    };
    // Several entries may share a kind: Execute invokes them all in list order, while GetOrAdd
    // returns the first. A reference from GetOrAdd is invalid once a later addition makes the
    // vector reallocate.
    std::vector<Entry> triggers;

    // The entry for that kind, made when missing.
    Entry& GetOrAdd(EventTriggerType type);

    // Callbacks receive the record through its base type, so a listener that needs pointer or axis
    // fields has to cast it back.
    void OnPointerEnter(PointerEventData& e) override { Execute(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Execute(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Execute(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Execute(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Execute(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override { Execute(EventTriggerType::InitializePotentialDrag, e); }
    void OnBeginDrag(PointerEventData& e) override { Execute(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Execute(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Execute(EventTriggerType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { Execute(EventTriggerType::Drop, e); }
    void OnScroll(PointerEventData& e) override { Execute(EventTriggerType::Scroll, e); }
    void OnUpdateSelected(BaseEventData& e) override { Execute(EventTriggerType::UpdateSelected, e); }
    void OnSelect(BaseEventData& e) override { Execute(EventTriggerType::Select, e); }
    void OnDeselect(BaseEventData& e) override { Execute(EventTriggerType::Deselect, e); }
    void OnMove(AxisEventData& e) override { Execute(EventTriggerType::Move, e); }
    void OnSubmit(BaseEventData& e) override { Execute(EventTriggerType::Submit, e); }
    void OnCancel(BaseEventData& e) override { Execute(EventTriggerType::Cancel, e); }

protected:
    bool IsStepped() const override { return false; }

private:
    // Invokes a copy of each matching callback, so changing the list does not destroy the one that
    // is running. The size is read again on each pass: if the first of 2 entries appends a third,
    // the loop reaches that one too.
    void Execute(EventTriggerType id, BaseEventData& e);
};

}  // namespace engine
