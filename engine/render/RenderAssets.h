#pragma once
// Makes textures and sprites loadable from content bundles.
namespace engine {

void RegisterRenderBundleDecoders();

}  // namespace engine
