// Fuzzes reading the description of a control-button set or scene effect movie: any bytes either
// give UTF-8 text no larger than the limit or are refused with a read error.
#include "media/ByteStream.h"
#include "media/DescribedMovie.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const std::string text = lw::ReadMovieDescription(std::vector<std::uint8_t>(data, data + size));
        if (text.size() > lw::kMaxDescribedMovieBytes)
            __builtin_trap();
        if (lw::ReadMovieDescription(lw::MakeDescribedMovie(text)) != text)
            __builtin_trap();  // what was read writes and reads back the same
    } catch (const lw::TReadError&) {
    }
    return 0;
}
