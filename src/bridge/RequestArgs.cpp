// Reading request arguments by position, with errors that name the request and the argument.
#include "bridge/RequestArgs.h"

#include "bridge/BadRequest.h"
#include "bridge/ParamConvert.h"

namespace lw {

RequestArgs::RequestArgs(std::string requestName, std::vector<std::string> params)
    : requestName_(std::move(requestName)), params_(std::move(params)) {}

// Fail always throws BadRequest, which is why Int, Int64 and Bool can end in it with no return
// after. For example, request "remove" with one argument asked for position 1 gives "request
// 'remove': argument 1 is missing (the request has 1)".
void RequestArgs::Fail(std::size_t position, std::string_view what) const {
    throw BadRequest("request '" + requestName_ + "': argument " + std::to_string(position) + " " +
                     std::string(what));
}

const std::string& RequestArgs::Text(std::size_t position) const {
    // Positions count from zero, so a position equal to the count is already missing.
    if (position >= params_.size())
        Fail(position, "is missing (the request has " + std::to_string(params_.size()) + ")");
    return params_[position];
}

std::int32_t RequestArgs::Int(std::size_t position) const {
    // Text runs before the conversion, so a missing argument is reported as missing and not as a
    // failed conversion.
    const std::string& text = Text(position);
    if (auto value = ParseInt32(text))
        return *value;
    Fail(position, "is not an integer: '" + text + "'");
}

std::int64_t RequestArgs::Int64(std::size_t position) const {
    const std::string& text = Text(position);
    if (auto value = ParseInt64(text))
        return *value;
    Fail(position, "is not an integer: '" + text + "'");
}

bool RequestArgs::Bool(std::size_t position) const {
    const std::string& text = Text(position);
    if (auto value = ParseBool(text))
        return *value;
    Fail(position, "is not a boolean: '" + text + "'");
}

} // namespace lw
