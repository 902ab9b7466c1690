#pragma once
// The pointer events of a row's main button as callbacks (enter, exit, down, up, left click,
// long press), so the list can treat mouse, touch and simulated keyboard events alike.
#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"
#include "framework/input/IPointerLongPressHandler.h"

namespace tovrik {

class SongRowPointerEvents : public engine::Component,
                             public engine::IPointerEnterHandler,
                             public engine::IPointerExitHandler,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler,
                             public engine::IPointerClickHandler,
                             public IPointerLongPressHandler {
public:
    using Handler = std::function<void(engine::PointerEventData&)>;
    Handler OnEnter, OnExit, OnDown, OnUp, OnClick, OnLongPress;

    void OnPointerEnter(engine::PointerEventData& e) override { Run(OnEnter, e); }
    void OnPointerExit(engine::PointerEventData& e) override { Run(OnExit, e); }
    void OnPointerDown(engine::PointerEventData& e) override { Run(OnDown, e); }
    void OnPointerUp(engine::PointerEventData& e) override { Run(OnUp, e); }
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnPointerLongPress(engine::PointerEventData& e) override { Run(OnLongPress, e); }

protected:
    bool IsStepped() const override { return false; }

private:
    static void Run(const Handler& handler, engine::PointerEventData& e) {
        if (handler) handler(e);
    }
};

}  // namespace tovrik
