#pragma once
// A row of a pack song that is not on the device: its main button plays a short preview,
// downloading it first when needed.
#include "menus/songselection/SongObject.h"

namespace engine {
class Image;
}

namespace tovrik {

class PreviewableSongObject : public SongObject {
public:
    // Shown over the row while its preview downloads; hidden on the template.
    engine::Ref<engine::Image> PreviewButtonDark;
};

}  // namespace tovrik
