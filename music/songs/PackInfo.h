#pragma once
// A song pack's description ("packInfo", JSON) and its state in the pack store.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrik {

enum class PackState { NotDownloaded = 1, Downloading = 2, Available = 3 };

struct PackInfo {
    std::string Id;
    std::string Name;
    std::optional<std::map<std::string, std::string>> LocalizedNames;
    std::optional<std::string> Date;  // ISO 8601; the game does not read it
    int MinGameVersion = 0;
    bool ShowTitle = false;
    std::optional<std::string> MusicTextColor;
    std::optional<std::string> MusicTextNotAvailableColor;
    std::optional<std::string> MusicButtonNormalColor;
    std::optional<std::string> MusicButtonDownColor;
    std::optional<std::string> MusicButtonHoverColor;

    // The title in the current zone, else the text of "album <Id>", else Name.
    std::string GetTranslatedName() const;
    PackState GetPackState() const;

    // Throws std::runtime_error for text that is not a pack description.
    static PackInfo FromJson(std::string_view json);
    // Nothing unless the pack's basic files are on the device (logged when the
    // description itself is missing).
    static std::shared_ptr<PackInfo> LoadSingle(const std::string& packId);
    // Every listed pack when no ids are given; packs that give nothing are left out.
    static std::vector<std::shared_ptr<PackInfo>> GetPackInfoList(
        const std::optional<std::vector<std::string>>& packIds = std::nullopt);
};

}  // namespace tovrik
