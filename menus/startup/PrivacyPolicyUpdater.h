#pragma once
// The privacy-policy step of the start-up: on a first run, or after a version that changed the
// policy, the player must accept the policy before the game goes on.
#include <cstdint>
#include <vector>

#include "framework/dialogs/DialogKinds.h"
#include "framework/startup/CompatibilityUpdater.h"

namespace tovrik {

class PrivacyPolicyDialog : public AcceptDialog {
public:
    static constexpr const char* kTemplatePath = "Dialogs/Privacy Policy Dialog";

    static PrivacyPolicyDialog* Create(Callback onConfirm);
    // The confirm button is shown, and works, only while the toggle is on.
    void OnToggleValueChanged(bool value) override;

    static void RegisterTemplate();
};

class PrivacyPolicyUpdater : public CompatibilityUpdater {
public:
    // App versions that each brought a changed policy.
    std::vector<int32_t> versionsWithPrivacyPolicyUpdates;

    PrivacyPolicyUpdater() = default;
    explicit PrivacyPolicyUpdater(std::vector<int32_t> versions) : versionsWithPrivacyPolicyUpdates(std::move(versions)) {}

    bool HasPrivacyPolicyUpdate(int32_t lastRunVersion) const;
    engine::Routine ExecuteUpdate(int32_t lastRunVersion) override;
};

}  // namespace tovrik
