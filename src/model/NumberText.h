// Number texts of the project files: doubles in the general format (at most 15 significant
// digits, no trailing zeros, exponent form below 1E-5 and from 1E15), always with a period, and
// the readers that accept a period or a comma as the decimal separator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lw {

// 0, 1000, 0.5, 0.00001, 1E-6, 1.5E20, -2.25, 123456789012346 (rounded to 15 digits), NAN, INF, -INF.
std::string FormatDouble(double value);
// The same into `out`, which holds at least kMaxDoubleText characters; returns the length.
constexpr std::size_t kMaxDoubleText = 32;
std::size_t FormatDouble(double value, char* out);

// A decimal number with a period or a comma as the separator, optional sign and exponent,
// surrounding ASCII blanks allowed; NAN and INF as written by FormatDouble. Nothing else.
std::optional<double> ParseDouble(std::string_view text);

// A number (as ParseDouble) truncated toward zero and checked against [low, high]: 12.7 gives 12.
// Empty when the text is not a finite number or the result lies outside the range.
std::optional<std::int64_t> ParseTruncatedInteger(std::string_view text, std::int64_t low,
                                                  std::int64_t high);

// A plain decimal integer (optional sign, digits, surrounding blanks) within [low, high].
std::optional<std::int64_t> ParseDecimalInteger(std::string_view text, std::int64_t low,
                                                std::int64_t high);

// "True" / "False" in any letter case; empty for anything else.
std::optional<bool> ParseBoolean(std::string_view text);

} // namespace lw
