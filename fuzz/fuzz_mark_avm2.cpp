// Fuzzes marking a movie for the book player: inflating, the header walk and the tag insert.
#include "media/AVM1ToAVM2Util.h"
#include "media/ByteStream.h"
#include "platform/ByteOrder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto marked = lw::MarkSwfBytesAsAvm2(std::vector<std::uint8_t>(data, data + size));
        if (marked && (marked->size() < 8 || (*marked)[0] != 'F' || (*marked)[3] != 9 ||
                       lw::GetLE32(marked->data() + 4) != marked->size()))
            __builtin_trap();  // a marked movie is plain, version 9, with its true length
    } catch (const lw::TReadError&) {
        // refused: cut short, bad compressed data, or too large
    }
    return 0;
}
