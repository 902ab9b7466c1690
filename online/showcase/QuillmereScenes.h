#pragma once
// The family splash and page scenes and the sibling-app dialog's template.
namespace tovrik {

class QuillmereScenes {
public:
    static void Register();
};

}  // namespace tovrik
