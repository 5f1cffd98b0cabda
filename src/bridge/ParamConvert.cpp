// Conversions of request arguments to integers and booleans.
#include "bridge/ParamConvert.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace lw {

namespace {

// One leading '+' is stripped because from_chars rejects it, and '-' is allowed only as the first
// character of the original text. "+42" gives 42, "-5" gives -5, and "+-5", "++1", "" and "12x"
// give nothing. An out-of-range value, such as "2147483648" for int32, also gives nothing.
template <typename Int>
std::optional<Int> ParseDecimal(std::string_view text) {
    const std::string_view original = text;
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || (text.front() == '-' && text.data() != original.data()))
        return std::nullopt;
    Int value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// std::equal over both ranges is false when the lengths differ, so "TRUE" matches "true" but
// "truey" does not. The unsigned char cast keeps tolower defined for bytes above 127.
bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
    return std::equal(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// A decimal number: sign, digits with an optional fraction, optional exponent. No "inf" or "nan".
std::optional<double> ParseNumber(std::string_view text) {
    // `digits` drops either sign only for the first-character check, which rejects "inf", "nan",
    // "" and "+-1". `text` keeps a '-' for from_chars.
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1); // from_chars takes no plus sign
    if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
        return std::nullopt;
    double value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                        std::chars_format::general);
    // The end is checked before the error, so "1e999x" fails, while "1e999" is out of range and
    // yields 1.0.
    if (end != text.data() + text.size())
        return std::nullopt;
    if (error == std::errc::result_out_of_range)
        return 1.0; // too large or too small to hold, still a number that is not zero
    if (error != std::errc())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) { return ParseDecimal<std::int32_t>(text); }

std::optional<std::int64_t> ParseInt64(std::string_view text) { return ParseDecimal<std::int64_t>(text); }

// Numbers are tried first: "0" and "-0" give false, and "0.5" and "1e999" give true. After that
// "true" and "false" match in any letter case, and anything else, including "", gives nothing.
std::optional<bool> ParseBool(std::string_view text) {
    if (auto number = ParseNumber(text))
        return *number != 0.0;
    if (EqualsIgnoringCase(text, "true"))
        return true;
    if (EqualsIgnoringCase(text, "false"))
        return false;
    return std::nullopt;
}

} // namespace lw
