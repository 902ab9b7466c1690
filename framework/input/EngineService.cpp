/*
 * Keeps the one installed engine service in a function-local static, built on first use. A null
 * replacement becomes a new EngineServiceRuntime, so Implementation has an object to dereference.
 */
#include "framework/input/EngineService.h"

#include "framework/input/EngineServiceRuntime.h"

namespace tovrik {
namespace {
std::shared_ptr<IEngineService>& Current() {
    static std::shared_ptr<IEngineService> current = std::make_shared<EngineServiceRuntime>();
    return current;
}
}  // namespace

IEngineService& EngineService::Implementation() { return *Current(); }

void EngineService::SetImplementation(std::shared_ptr<IEngineService> implementation) {
    Current() = implementation ? std::move(implementation) : std::make_shared<EngineServiceRuntime>();
}

}  // namespace tovrik
