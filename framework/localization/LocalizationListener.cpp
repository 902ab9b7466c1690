/*
 * Ties a component's redraw to the language event, from Awake to OnDestroy.
 */
#include "framework/localization/LocalizationListener.h"

#include "framework/localization/Language.h"

namespace tovrik {

void LocalizationListener::Awake() {
    engine::Ref<LocalizationListener> self(this);
    listener_ = Language::OnLanguageChanged().Add([self] {
        if (LocalizationListener* l = self.get()) l->SetLanguage();
    });
    SetLanguage();
}

void LocalizationListener::OnDestroy() {
    // An id of 0 means not subscribed, so a repeated OnDestroy removes nothing.
    if (listener_) Language::OnLanguageChanged().Remove(listener_);
    listener_ = 0;
}

}  // namespace tovrik
