#pragma once
// The receiver covering the area around a dialog's panel: a click or a submit on it is told
// to the dialog, which cancels.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/EventInterfaces.h"

namespace tovrik {

class DialogClickBlocker : public engine::Component, public engine::IPointerClickHandler, public engine::ISubmitHandler {
public:
    engine::Event<> OnClick;
    engine::Event<> OnSubmitted;

    void OnPointerClick(engine::PointerEventData&) override { OnClick.Invoke(); }
    void OnSubmit(engine::BaseEventData&) override { OnSubmitted.Invoke(); }

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace tovrik
