#pragma once
// The start-up step that offers players of versions up to 33499 a fresh download of
// their packs: on consent the pack folder is deleted and the packs that were complete on
// the device are downloaded again. The store's list is fetched first: without it (or
// when it no longer lists a pack) nothing is deleted. A consent that meets no list fails the
// step, so the start-up runs it again at the next start.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/startup/CompatibilityUpdater.h"

namespace tovrik {

class DlcUpdater : public CompatibilityUpdater {
public:
    static constexpr int32_t lastAffectedVersion = 33499;

    // Opens the confirmation dialog: the text, then what to run on confirm and on cancel
    // (exactly one of them, once). Installed by the dialogs; without one the packs are kept.
    using ConfirmationDialog =
        std::function<void(const std::string& text, std::function<void()> onConfirm, std::function<void()> onCancel)>;
    static inline ConfirmationDialog ShowConfirmation;

    engine::Routine ExecuteUpdate(int32_t lastRunVersion) override;

private:
    std::vector<std::string> GetPacksForDownload() const;
    engine::Routine DownloadAndWaitForDialog(std::vector<std::string> packsList);
    static engine::Routine Redownload(std::vector<std::string> packsList);
};

}  // namespace tovrik
