// Number texts of the project files: the general double format and the lenient number readers.
#include "model/NumberText.h"

#include <charconv>
#include <cmath>

namespace lw {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::string FormatDouble(double value) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0"; // also for negative zero

    // 15 significant digits, correctly rounded: d.dddddddddddddde±x
    char buffer[40];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, 14);
    (void)error; // the buffer always suffices for 15 digits and a three-digit exponent
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    bool negative = text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    auto e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (IsDigit(c))
            digits += c;
    int exponent = 0;
    std::string_view exponentText = text.substr(e + 1);
    if (!exponentText.empty() && exponentText.front() == '+')
        exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out;
    if (negative)
        out += '-';
    if (exponent < -5 || exponent >= 15) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'E';
        out += std::to_string(exponent);
    } else if (exponent >= 0) {
        auto whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            out += digits;
            out.append(whole - digits.size(), '0');
        } else {
            out.append(digits, 0, whole);
            out += '.';
            out.append(digits, whole);
        }
    } else {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    }
    return out;
}

std::optional<double> ParseDouble(std::string_view text) {
    text = Trim(text);
    std::string_view unsignedText = text;
    bool negative = false;
    if (!unsignedText.empty() && (unsignedText.front() == '+' || unsignedText.front() == '-')) {
        negative = unsignedText.front() == '-';
        unsignedText.remove_prefix(1);
    }
    if (EqualsIgnoringCase(text, "NAN"))
        return std::nan("");
    if (EqualsIgnoringCase(unsignedText, "INF"))
        return negative ? -HUGE_VAL : HUGE_VAL;
    // Only digits, one decimal separator (period or comma) and an exponent.
    if (unsignedText.empty() || !(IsDigit(unsignedText.front()) || unsignedText.front() == '.' ||
                                  unsignedText.front() == ','))
        return std::nullopt;
    std::string plain;
    plain.reserve(unsignedText.size() + 1);
    if (negative)
        plain += '-';
    int separators = 0;
    for (char c : unsignedText) {
        if (c == ',' || c == '.') {
            ++separators;
            c = '.';
        }
        plain += c;
    }
    if (separators > 1)
        return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value,
                                        std::chars_format::general);
    if (error != std::errc() || end != plain.data() + plain.size())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> ParseTruncatedInteger(std::string_view text, std::int64_t low,
                                                  std::int64_t high) {
    auto number = ParseDouble(text);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    double truncated = std::trunc(*number);
    if (truncated < static_cast<double>(low) || truncated > static_cast<double>(high))
        return std::nullopt;
    return static_cast<std::int64_t>(truncated);
}

std::optional<std::int64_t> ParseDecimalInteger(std::string_view text, std::int64_t low,
                                                std::int64_t high) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || !IsDigit(text.front()))
            return std::nullopt;
    }
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<bool> ParseBoolean(std::string_view text) {
    if (EqualsIgnoringCase(text, "True"))
        return true;
    if (EqualsIgnoringCase(text, "False"))
        return false;
    return std::nullopt;
}

} // namespace lw
