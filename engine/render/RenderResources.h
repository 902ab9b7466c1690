#pragma once
// Resource loaders for pictures, sprites, sprite sets and fonts:
//   Resources::Load<Texture>("Textures/x")   x.png / x.jpg / x.jpeg
//   Resources::Load<Sprite>("Sprites/x")     x.png, the whole picture unless x.sprite.json gives
//                                            {"rect": [x, y, w, h], "pivot": [px, py], "pixelsPerUnit": n}
//                                            (rect in pixels from the top-left corner)
//   Resources::Load<SpriteAtlas>("Sprites/sheet")  sheet.png with sheet.atlas.json
//   Resources::Load<Font>("Fonts/x")          x.ttf / x.otf / x.ttc
namespace engine {

// Registers the loaders above; call again after Resources::ResetLoaders().
void RegisterRenderResourceLoaders();

}  // namespace engine
