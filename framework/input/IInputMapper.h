#pragma once

namespace tovrik {

class IInputContext;

// Implemented by whatever fills an input context with its listeners.
class IInputMapper {
public:
    virtual ~IInputMapper() = default;
    virtual void Register(IInputContext& context) = 0;
};

}  // namespace tovrik
