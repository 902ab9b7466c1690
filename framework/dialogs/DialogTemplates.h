#pragma once
// The built-in dialog templates ("Dialogs/Information Dialog" and the others) and the hooks
// through which lower framework parts ask for a confirmation.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Slider;
class TextUGUI;
class Transform;
}  // namespace engine

namespace tovrik {

class Dialog;

class DialogTemplates {
public:
    static constexpr int kUILayer = 5;

    // Registers the templates (the tooltip canvas among them), the default button labels ("ok", "cancel" from the localization
    // table) and the confirmations of the microphone manager and of link opening.
    static void RegisterAll();

    // The frame every dialog template shares: canvas with its camera, ray caster (off until
    // the dialog opens), input context, dimming click blocker, animation and the panel.
    // T is the dialog kind put on the root.
    template <typename T>
    static T* BuildFrame(const std::string& name, engine::Transform* parent, engine::Vector2 panelSize) {
        engine::GameObject* root = MakeRoot(name, parent);
        T* dialog = root->AddComponent<T>();
        WireFrame(dialog, panelSize);
        return dialog;
    }

    // The frame without its title band, for a dialog that has no title.
    static void WithoutTitleBand(Dialog* dialog);
    // The frame's look for a panel image: with the title band or without.
    static void SetPanelLook(engine::Image* panel, bool titleBand);

    // Parts of a panel, in panel units (the canvas scales a 1920 by 1080 reference).
    static engine::TextUGUI* AddText(engine::Transform* parent, const std::string& name, engine::Rect rect,
                                     float fontSize);
    // A button with a label and the game's button add-ons; the label goes into *label when given.
    static engine::Button* AddButton(engine::Transform* parent, const std::string& name, engine::Rect rect,
                                     const std::string& sprite, engine::TextUGUI** label);
    // A button whose label is the text of a localization key (empty: no text), kept on one line
    // that shrinks to the button; the label goes into *label when given.
    static engine::Button* AddLocalizedButton(engine::Transform* parent, const std::string& name, engine::Rect rect,
                                              const std::string& sprite, const std::string& key,
                                              engine::TextUGUI** label = nullptr);
    // A heading in the panel's title band: the text of a localization key, in the frame's ink,
    // one line that shrinks when long. A second call changes the key.
    static engine::TextUGUI* SetTitle(Dialog& dialog, const std::string& key);
    // The text shrinks (down to minSize) to stay inside its rectangle; its set size is the largest.
    static void FitText(engine::TextUGUI* text, float minSize);
    // Placed by centre and size inside its parent's rectangle.
    static void PlaceCentered(engine::GameObject* go, engine::Rect rect);
    // Covering its parent's rectangle.
    static void Stretch(engine::GameObject* go);
    // A vertical scroll view on `go`: a masked viewport over it and a content rectangle hung
    // from the viewport's top that grows with what is laid out in it.
    struct ScrollView {
        engine::ScrollRect* scrollRect;
        engine::GameObject* viewport;
        engine::RectTransform* content;
    };
    static ScrollView AddVerticalScrollView(engine::GameObject* go);
    // A scroll bar on `bar` (its track) bound both ways to the scroll view on `view`, hidden
    // while the content fits. The handle spans the track's width and travels inside an area
    // shorter by its own height, so it never sticks out of the track.
    static engine::Slider* AddVerticalScrollBar(engine::GameObject* bar, engine::GameObject* view, float handleHeight);

private:
    static engine::GameObject* MakeRoot(const std::string& name, engine::Transform* parent);
    static void WireFrame(Dialog* dialog, engine::Vector2 panelSize);
};

}  // namespace tovrik
