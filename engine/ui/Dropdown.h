#pragma once
// A dropdown: a caption showing the chosen option; a click opens a list of the options
// (built in code under the canvas, with a full-screen blocker that closes it).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Image;
class Sprite;
class TextUGUI;

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    std::vector<OptionData> options;
    Ref<TextUGUI> captionText;
    Ref<Image> captionImage;
    float itemHeight = 40.0f;
    Event<int> onValueChanged;
    // Makes one list row under `parent`; it must carry a Button. Default: an image with a label.
    std::function<GameObject*(Transform* parent, int index, const OptionData& option)> itemBuilder;

    int value() const { return value_; }
    void setValue(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    void RefreshShownValue();
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    void Show();
    void Hide();
    bool IsExpanded() const { return list_.get() != nullptr; }
    GameObject* listObject() const { return list_.get(); }

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnCancel(BaseEventData& e) override;
    void OnDisable() override;

private:
    void Set(int v, bool notify);
    GameObject* DefaultItem(Transform* parent, int index, const OptionData& option);
    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

}  // namespace engine
