#pragma once

namespace tovrik {

// Where a song's files lie.
enum class SongOrigin { Resources = 0, Folder = 1, AssetBundle = 2 };
// Which score table a result goes to.
enum class SongGroup { Main = 0, Extra = 1, Custom = 2 };

const char* ToString(SongOrigin origin);

}  // namespace tovrik
