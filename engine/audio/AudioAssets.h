#pragma once
// Makes audio clips loadable from the built-in resources (".ogg", ".wav") and from bundles.
namespace engine {

void RegisterAudioAssetLoaders();

}  // namespace engine
