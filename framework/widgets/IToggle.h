#pragma once

namespace tovrik {

// An on/off control that an exclusive group can switch.
class IToggle {
public:
    virtual ~IToggle() = default;
    virtual bool isOn() const = 0;
    virtual void setIsOn(bool value) = 0;
};

}  // namespace tovrik
