// Number texts of the project files: the general double format and the lenient number readers.
#include "model/NumberText.h"

#include "platform/PlainText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lw {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Most numbers in the files are small whole numbers ("0", "1", "800"): read them directly and
// exactly (a double holds every integer of up to 15 digits).
std::optional<double> PlainWholeNumber(std::string_view text) {
    // Accepts only an optional '-' followed by 1 to 15 ASCII digits, with no blanks, '+' or
    // separator, so "-800" gives -800.0. Anything else returns empty, and ParseDouble falls back
    // to its general reader. Fifteen digits keep the sum inside std::int64_t and exact as a
    // double.
    bool negative = !text.empty() && text.front() == '-';
    std::string_view digits = text.substr(negative ? 1 : 0);
    if (digits.empty() || digits.size() > 15)
        return std::nullopt;
    std::int64_t whole = 0;
    for (char c : digits) {
        if (!IsDigit(c))
            return std::nullopt;
        whole = whole * 10 + (c - '0');
    }
    return negative ? -static_cast<double>(whole) : static_cast<double>(whole);
}

} // namespace

std::size_t FormatDouble(double value, char* out) {
    char* p = out;
    // NaN and the infinities are written as the fixed words ParseDouble reads back. No terminator
    // is written here or anywhere below: only the returned length counts.
    if (std::isnan(value))
        return static_cast<std::size_t>(std::copy_n("NAN", 3, p) - out);
    if (std::isinf(value)) {
        if (value < 0)
            *p++ = '-';
        return static_cast<std::size_t>(std::copy_n("INF", 3, p) - out);
    }
    if (value == 0) {
        *p = '0'; // also for negative zero
        return 1;
    }
    // Whole numbers below 1E15 are written as integers (the common case: 0, 1, 800).
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return static_cast<std::size_t>(
            std::to_chars(out, out + kMaxDoubleText, static_cast<std::int64_t>(value)).ptr - out);

    // 15 significant digits, correctly rounded: d.dddddddddddddde±x
    char scientific[40];
    // Precision 14 after the point gives 15 significant digits, so 0.1 comes out as
    // 1.00000000000000e-01 and 123456789012345.6 as 1.23456789012346e+14. The sign, digits and
    // exponent are then picked out of that text.
    char* end = std::to_chars(scientific, scientific + sizeof scientific, value,
                              std::chars_format::scientific, 14).ptr;
    const char* c = scientific;
    if (*c == '-')
        *p++ = *c++;
    char digits[16];
    int count = 0;
    for (; *c != 'e'; ++c)
        if (IsDigit(*c))
            digits[count++] = *c;
    // The exponent from to_chars always carries a sign and at least two digits: e-06 reads as 6
    // and is then negated to -6.
    ++c; // 'e'
    bool negativeExponent = *c == '-';
    ++c; // sign
    int exponent = 0;
    std::from_chars(c, end, exponent);
    if (negativeExponent)
        exponent = -exponent;
    // Trailing zeros are dropped but one digit always stays, so 0.1 leaves the single digit 1.
    while (count > 1 && digits[count - 1] == '0')
        --count;

    // Exponents below -5 or from 15 up take the E form with no plus sign or leading zeros: 1e-6
    // gives 1E-6, and 1.5e20 has digits 15 and exponent 20, giving 1.5E20.
    if (exponent < -5 || exponent >= 15) {
        *p++ = digits[0];
        if (count > 1) {
            *p++ = '.';
            p = std::copy_n(digits + 1, count - 1, p);
        }
        *p++ = 'E';
        p = std::to_chars(p, out + kMaxDoubleText, exponent).ptr;
    } else if (exponent >= 0) {
        // With exponent e, the first e + 1 digits lie before the point: 123.45 has digits 12345
        // and exponent 2, giving 123.45. When rounding left no fraction, as for 123456789012345.6
        // (15 digits, exponent 14), the digits are padded with zeros and no point is written.
        int whole = exponent + 1;
        if (count <= whole) {
            p = std::copy_n(digits, count, p);
            p = std::fill_n(p, whole - count, '0');
        } else {
            p = std::copy_n(digits, whole, p);
            *p++ = '.';
            p = std::copy_n(digits + whole, count - whole, p);
        }
    } else {
        *p++ = '0';
        *p++ = '.';
        // For exponents -1 to -5 the digits follow -exponent - 1 zeros after "0.": 0.00001 has
        // exponent -5, so four zeros, giving 0.00001.
        p = std::fill_n(p, -exponent - 1, '0');
        p = std::copy_n(digits, count, p);
    }
    return static_cast<std::size_t>(p - out);
}

std::string FormatDouble(double value) {
    char buffer[kMaxDoubleText];
    return std::string(buffer, FormatDouble(value, buffer));
}

std::optional<double> ParseDouble(std::string_view text) {
    // Whole numbers are tried before trimming, so one with surrounding blanks takes the longer
    // path below.
    if (auto whole = PlainWholeNumber(text))
        return whole;
    text = TrimBlanks(text);
    std::string_view unsignedText = text;
    bool negative = false;
    if (!unsignedText.empty() && (unsignedText.front() == '+' || unsignedText.front() == '-')) {
        negative = unsignedText.front() == '-';
        unsignedText.remove_prefix(1);
    }
    // NAN is compared with the signed text, so +NAN and -NAN are refused, while INF may carry
    // either sign.
    if (EqualsIgnoringCase(text, "NAN"))
        return std::nan("");
    if (EqualsIgnoringCase(unsignedText, "INF"))
        return negative ? -HUGE_VAL : HUGE_VAL;
    // Only digits, one decimal separator (period or comma) and an exponent.
    if (unsignedText.empty() || !(IsDigit(unsignedText.front()) || unsignedText.front() == '.' ||
                                  unsignedText.front() == ','))
        return std::nullopt;
    double value = 0;
    // from_chars takes a leading '-' but not '+', so a text with '+' or a comma is rebuilt below.
    // The whole text must be consumed, which refuses 1.2.3.
    if (text.front() != '+' && unsignedText.find(',') == std::string_view::npos) {
        // The common case: nothing to rewrite, read in place.
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                            std::chars_format::general);
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return value;
    }
    // The rebuilt text keeps only a '-' sign and turns each comma into a period: 1,5 becomes 1.5,
    // +2.25 becomes 2.25, and 1.000,5, with two separators, is refused.
    char plain[128];
    if (unsignedText.size() + 1 > sizeof plain)
        return std::nullopt; // far longer than any number a file holds
    std::size_t length = 0;
    if (negative)
        plain[length++] = '-';
    int separators = 0;
    for (char c : unsignedText) {
        if (c == ',' || c == '.') {
            ++separators;
            c = '.';
        }
        plain[length++] = c;
    }
    if (separators > 1)
        return std::nullopt;
    auto [end, error] = std::from_chars(plain, plain + length, value, std::chars_format::general);
    if (error != std::errc() || end != plain + length)
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> ParseTruncatedInteger(std::string_view text, std::int64_t low,
                                                  std::int64_t high) {
    // An exact integer is tried first. Otherwise the double is truncated toward zero and its range
    // is checked as doubles: 12.7 and 12,7 give 12, -12.7 gives -12, and 1E3 gives 1000.
    if (auto whole = ParseDecimalInteger(text, low, high)) // the common case, and exact
        return whole;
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
    text = TrimBlanks(text);
    // from_chars reads no '+', so it is stripped here, and a digit must follow it, which refuses
    // +-5. Values too large for std::int64_t fail inside from_chars and return empty.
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
