#pragma once
// Error kinds shared by the sequence library and the collection helpers.
#include <stdexcept>

namespace tovrik {

// An operation this object refuses by design (rewinding a cursor).
class NotSupportedException : public std::logic_error {
public:
    NotSupportedException() : std::logic_error("Specified method is not supported.") {}
};

// A member of an interface that this object does not offer (list slice growth).
class NotImplementedException : public std::logic_error {
public:
    NotImplementedException() : std::logic_error("The method or operation is not implemented.") {}
};

namespace Functional {

// A reducer that needs a first element was given an empty sequence.
class EmptySequenceException : public std::logic_error {
public:
    EmptySequenceException() : std::logic_error("Sequence contains no elements") {}
};

}  // namespace Functional
}  // namespace tovrik
