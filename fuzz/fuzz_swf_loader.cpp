// Fuzzes loading a movie (plain or compressed) and writing it back in both forms.
#include "media/SWFStreamReader.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lw::TMemoryStream stream(std::vector<std::uint8_t>(data, data + size));
    lw::TSWFStreamReader reader;
    try {
        reader.LoadFromStream(stream);
    } catch (const lw::TReadError&) {
        return 0;  // refused: cut short, bad compressed data, or too large
    }
    if (!reader.Valid)
        return 0;
    try {
        reader.SetStageWidth(800);
        reader.SetStageHeight(600);
        for (bool compressed : {false, true}) {
            reader.Compressed = compressed;
            std::ostringstream out;
            reader.SaveToStream(out);
            const std::string bytes = out.str();
            lw::TMemoryStream again(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
            lw::TSWFStreamReader reloaded;
            reloaded.LoadFromStream(again);
            if (!(reloaded.FrameSize == reader.FrameSize) ||
                reloaded.Body.Bytes() != reader.Body.Bytes())
                __builtin_trap();  // a written movie must load back the same
        }
    } catch (const std::runtime_error&) {
        // a stage rectangle too large for a SWF rectangle is refused on save
    }
    return 0;
}
