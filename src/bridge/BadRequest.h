// The error raised when a page sends a request the host cannot read: malformed XML, a missing
// element, an argument that is missing or does not convert. Kept apart from the host's own failures.
#pragma once

#include <stdexcept>
#include <string>

namespace lw {

class BadRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace lw
