// The positional arguments of one request, read by position and converted as the request's
// vocabulary says. A missing position or a text that does not convert raises BadRequest naming
// the request, the position and the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

class RequestArgs {
public:
    RequestArgs(std::string requestName, std::vector<std::string> params);

    const std::string& RequestName() const { return requestName_; }
    std::size_t Count() const { return params_.size(); }
    const std::vector<std::string>& All() const { return params_; }

    const std::string& Text(std::size_t position) const;
    std::int32_t Int(std::size_t position) const;
    // Colour values are read as 64-bit integers.
    std::int64_t Int64(std::size_t position) const;
    bool Bool(std::size_t position) const;

private:
    [[noreturn]] void Fail(std::size_t position, std::string_view what) const;

    std::string requestName_;
    std::vector<std::string> params_;
};

} // namespace lw
