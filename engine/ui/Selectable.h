#pragma once
// The base of interactive controls: the interactable flag, the normal / highlighted /
// pressed / selected / disabled states with colour-tint or sprite-swap transitions, and
// keyboard navigation between controls.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class Graphic;
class Image;
class Sprite;
class RectTransform;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
    static ColorBlock defaultColorBlock() { return {}; }
};

struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
};

class Selectable;

struct Navigation {
    enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
    Mode mode = Mode::Automatic;
    bool wrapAround = false;
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
};

class Selectable : public Component,
                   public IMoveHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    bool interactable() const { return interactable_; }
    void setInteractable(bool v);
    Transition transition = Transition::ColorTint;
    const ColorBlock& colors() const { return colors_; }
    void setColors(const ColorBlock& c);
    SpriteState spriteState;
    Navigation navigation;
    Ref<Graphic> targetGraphic;
    // The target graphic as an image, or null.
    Image* image() const;

    // Interactable, and every canvas group above allows interaction.
    virtual bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    // The state the control shows (changes with transitions).
    SelectionState shownState() const { return shownState_; }

    virtual void Select();
    virtual Selectable* FindSelectable(Vector3 dir) const;
    // The nearest of the candidates in that direction (null: none there).
    Selectable* FindSelectableAmong(Vector3 dir, const std::vector<Selectable*>& candidates) const;
    // Explicit links within a group, each to its nearest neighbour of the group in each
    // direction: the arrows then keep to the group (a menu over other controls).
    static void LinkAmong(const std::vector<Selectable*>& group);
    virtual Selectable* FindSelectableOnLeft() const;
    virtual Selectable* FindSelectableOnRight() const;
    virtual Selectable* FindSelectableOnUp() const;
    virtual Selectable* FindSelectableOnDown() const;

    void OnMove(AxisEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static std::vector<Selectable*> allSelectables();
    // Frame step: picks up changes no event announces (canvas groups, interactable).
    static void UpdateAll();

protected:
    bool IsStepped() const override { return false; }
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateAndTransition(bool instant = false);
    void InstantClearState();
    bool IsHighlighted() const;
    bool IsPressed() const;
    void Navigate(AxisEventData& e, Selectable* target);

    bool isPointerInside = false;
    bool isPointerDown = false;
    bool hasSelection = false;

private:
    bool interactable_ = true;
    ColorBlock colors_;
    SelectionState shownState_ = SelectionState::Normal;
};

}  // namespace engine
