// The pack list "dlclist", from the content store or the pack folder. What reads writes back.
#include <exception>

#include "fuzz/FuzzSupport.h"
#include "music/packs/AssetBundleList.h"

using namespace tovrik;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AssetBundleList list;
    try {
        list = AssetBundleList::FromJson(fuzz::Text(data, size), "fuzz");
    } catch (const std::exception&) {
        return 0;
    }
    try {
        if (AssetBundleList::FromJson(list.ToJson(), "fuzz").AssetBundles.size() != list.AssetBundles.size())
            fuzz::Fail("a written pack list reads back with other packs");
    } catch (const std::exception&) {
        fuzz::Fail("a written pack list does not read back");
    }
    return 0;
}
