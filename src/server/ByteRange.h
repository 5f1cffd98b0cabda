// The HTTP Range header of a request for one file: which bytes to send and with which status
// (200 whole file, 206 one range, 416 a range that lies outside the file).
#pragma once

#include <cstdint>
#include <string_view>

namespace lw {

enum class RangeOutcome { Whole, Partial, Unsatisfiable };

struct RangeAnswer {
    RangeOutcome outcome = RangeOutcome::Whole;
    std::uint64_t first = 0; // first byte, for Partial
    std::uint64_t last = 0;  // last byte (inclusive), for Partial
};

// Reads a Range header ("bytes=0-99", "bytes=100-", "bytes=-100") against a file of `size` bytes.
// An empty, malformed, non-byte or multi-range header asks for the whole file (a server may
// ignore it); an end past the file is clipped; a start past the end, an empty suffix, or any
// range of an empty file is Unsatisfiable.
RangeAnswer ResolveRange(std::string_view header, std::uint64_t size);

} // namespace lw
