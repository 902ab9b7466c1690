/*
 * Registers how Resources and Bundle build an AudioClip, from a file or from bytes in memory;
 * registration must come before the first clip is requested through either.
 */
#include "engine/audio/AudioAssets.h"

#include <span>

#include "engine/audio/AudioClip.h"
#include "engine/bundles/Bundle.h"
#include "engine/core/Resources.h"

namespace engine {

void RegisterAudioAssetLoaders() {
    Resources::RegisterLoader<AudioClip>({".ogg", ".wav"}, [](const std::filesystem::path& file) {
        auto clip = AudioClip::LoadFile(file.string());
        if (clip) clip->setName(file.stem().string());
        return clip;
    });
    Bundle::RegisterDecoder<AudioClip>(AssetType::Audio, [](const BundleAsset& asset) -> std::shared_ptr<AudioClip> {
        // An asset without bytes gives a null clip, with no error logged here.
        if (!asset.bytes) return nullptr;
        return AudioClip::LoadFromMemory(std::span<const uint8_t>(*asset.bytes), asset.name);
    });
}

}  // namespace engine
