// Reading the HTTP Range header against a file size.
#include "server/ByteRange.h"

#include "platform/PlainText.h"

#include <charconv>
#include <optional>

namespace lw {

namespace {

// A run of decimal digits that fits in 64 bits, or nothing.
std::optional<std::uint64_t> ReadNumber(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits: a sign, blank or trailing character fails, and a value past
    // 64 bits fails with an error.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

RangeAnswer ResolveRange(std::string_view header, std::uint64_t size) {
    const RangeAnswer whole;
    header = TrimBlanks(header);
    constexpr std::string_view kUnit = "bytes=";
    // The unit is matched with case; any other unit falls back to the whole file.
    if (header.substr(0, kUnit.size()) != kUnit)
        return whole;
    const std::string_view spec = TrimBlanks(header.substr(kUnit.size()));
    if (spec.find(',') != std::string_view::npos)
        return whole; // several ranges: the whole file answers them all
    const std::size_t dash = spec.find('-');
    if (dash == std::string_view::npos)
        return whole;
    const std::string_view firstText = TrimBlanks(spec.substr(0, dash));
    const std::string_view lastText = TrimBlanks(spec.substr(dash + 1));

    RangeAnswer answer;
    answer.outcome = RangeOutcome::Partial;
    if (firstText.empty()) { // suffix: the last N bytes
        const auto count = ReadNumber(lastText);
        if (!count)
            return whole;
        if (*count == 0 || size == 0)
            return {RangeOutcome::Unsatisfiable, 0, 0};
        // For a file of 500 bytes, "bytes=-100" gives 400..499; "bytes=-900" is capped at the file
        // and gives 0..499.
        answer.first = *count >= size ? 0 : size - *count;
        answer.last = size - 1;
        return answer;
    }
    const auto first = ReadNumber(firstText);
    if (!first)
        return whole;
    std::uint64_t last = size == 0 ? 0 : size - 1;
    if (!lastText.empty()) {
        const auto given = ReadNumber(lastText);
        // A range ending before it starts, as "bytes=5-3", is malformed and answered with the
        // whole file.
        if (!given || *given < *first)
            return whole;
        // An end past the file is clipped: "bytes=10-999" on 100 bytes gives 10..99.
        if (*given < last)
            last = *given;
    }
    // Checked after clipping; for an empty file `last` is 0 and every start is unsatisfiable, and
    // "bytes=100-" on 100 bytes is too.
    if (*first >= size)
        return {RangeOutcome::Unsatisfiable, 0, 0};
    answer.first = *first;
    answer.last = last;
    return answer;
}

} // namespace lw
