#pragma once
// Texts whose words come from the localization table: one key, or a recipe of keys and
// literal pieces, written into the object's text component on every language change.
#include <string>
#include <vector>

#include "framework/localization/LocalizationListener.h"

namespace tovrik {

namespace localized_text {
// Writes into the first text component of the object (user-interface text, then world-space
// text); false when it has none.
bool WriteText(engine::GameObject* go, const std::string& text);
}  // namespace localized_text

class LocalizedText : public LocalizationListener {
public:
    std::string ID;

    // Gives the object's text the words of key, now and after every language change.
    static LocalizedText* AddTo(engine::GameObject* go, std::string key);

    void SetLanguage() override;
    void SetID(std::string newID);
    const std::string& GetID() const { return ID; }
    void SetString(const std::string& text);
    // Authoring aids: switch the whole app to that zone and redraw.
    void UpdateFromLanguage_en_gb();
    void UpdateFromLanguage_pt_pt();
};

class LocalizedComplexText : public LocalizationListener {
public:
    enum class FragmentType : int32_t { LocalizedID = 0, String = 1 };
    struct Fragment {
        FragmentType Type = FragmentType::LocalizedID;
        std::string String;
    };
    std::vector<Fragment> fragments;

    void SetLanguage() override;
    void SetString(const std::string& text);
};

}  // namespace tovrik
