#pragma once
// An on/off control drawn with four sprites (up and pressed, for off and for on), with its
// own exclusive group.
#include <memory>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"
#include "framework/widgets/AwesomeToggleGroup.h"
#include "framework/widgets/IToggle.h"

namespace engine {
class Sprite;
}

namespace tovrik {

using AwesomeToggleEvent = engine::Event<bool>;

class AwesomeToggle : public engine::Selectable,
                      public IToggle,
                      public engine::IPointerClickHandler,
                      public engine::ISubmitHandler {
public:
    std::shared_ptr<engine::Sprite> UpSpriteForOffState, DownSpriteForOffState;
    std::shared_ptr<engine::Sprite> UpSpriteForOnState, DownSpriteForOnState;
    AwesomeToggleEvent onValueChanged;

    bool isOn() const override { return isOn_; }
    void setIsOn(bool value) override { Set(value, true); }
    void SetIsOnWithoutCallback(bool value) { Set(value, false); }
    void Set(bool value, bool sendCallback);

    AwesomeToggleGroup* group() const { return group_.get(); }
    void setGroup(AwesomeToggleGroup* g);

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnSubmit(engine::BaseEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Before Awake, by the scene: the state a new toggle starts in.
    void InitIsOn(bool value) { isOn_ = value; }

private:
    void SetToggleGroup(AwesomeToggleGroup* newGroup, bool setMemberValue);
    void ShowUpSprite(bool on);
    void Toggle();

    bool isOn_ = false;
    engine::Ref<AwesomeToggleGroup> group_;
    AwesomeToggleEvent::Id spriteListener_{};
};

}  // namespace tovrik
