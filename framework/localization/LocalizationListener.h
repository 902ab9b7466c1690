#pragma once
// The base of every component that redraws when the language changes: subscribed from its
// creation to its destruction, it redraws once when created and after every language load.
#include "engine/core/Component.h"

namespace tovrik {

class LocalizationListener : public engine::Component {
public:
    virtual void SetLanguage() = 0;

    void Awake() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    int listener_ = 0;
};

}  // namespace tovrik
