/*
 * Writes localized words into whichever text component an object has. Both classes build their
 * string in SetLanguage, which their base calls on waking and after each load, and pass it through
 * SetString to WriteText. An object without a text component is logged, not thrown on.
 */
#include "framework/localization/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/text/TextRenderer.h"
#include "engine/ui/TextUGUI.h"
#include "framework/localization/Language.h"

namespace tovrik {

bool localized_text::WriteText(engine::GameObject* go, const std::string& text) {
    if (auto* ui = go->GetComponent<engine::TextUGUI>()) {
        ui->setText(text);
        return true;
    }
    if (auto* world = go->GetComponent<engine::TextRenderer>()) {
        world->setText(text);
        return true;
    }
    return false;
}

LocalizedText* LocalizedText::AddTo(engine::GameObject* go, std::string key) {
    auto* text = go->AddComponent<LocalizedText>();
    text->SetID(std::move(key));
    return text;
}

// A missing key still draws: Get returns the undefined-key text, which then shows on screen.
void LocalizedText::SetLanguage() { SetString(Language::Get(ID)); }

void LocalizedText::SetID(std::string newID) {
    ID = std::move(newID);
    SetLanguage();
}

void LocalizedText::SetString(const std::string& text) {
    if (!localized_text::WriteText(gameObject(), text))
        engine::Log::Error("ERROR: Couldn't find a valid text component for localization! Click here to see on which "
                           "object. (" +
                           gameObject()->name() + ")");
}

// The forced load reads the sheet again even if the zone is current, and its event redraws the
// subscribed components. The call after it also covers a component that is not subscribed yet.
void LocalizedText::UpdateFromLanguage_en_gb() {
    Language::Load(LanguageZone::en_gb, true);
    SetLanguage();
}

void LocalizedText::UpdateFromLanguage_pt_pt() {
    Language::Load(LanguageZone::pt_pt, true);
    SetLanguage();
}

// Joins the fragments in order with nothing between them, so blanks must be part of a literal
// piece: "Level: " and a key whose text is "One" give "Level: One". A fragment of another type
// adds nothing.
void LocalizedComplexText::SetLanguage() {
    std::string text;
    for (const Fragment& f : fragments) {
        if (f.Type == FragmentType::LocalizedID)
            text += Language::Get(f.String);
        else if (f.Type == FragmentType::String)
            text += f.String;
    }
    SetString(text);
}

void LocalizedComplexText::SetString(const std::string& text) {
    if (!localized_text::WriteText(gameObject(), text))
        engine::Log::Error("ERROR: Couldn't find a valid text component for localization!");
}

}  // namespace tovrik
