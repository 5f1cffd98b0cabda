// Fuzzes the decoding of a page's request: the invoke parser, the argument conversions the
// dispatcher applies, and building a request again from what was read.
#include "bridge/BadRequest.h"
#include "bridge/FlashParamHandler.h"
#include "bridge/RequestArgs.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        lw::TFlashParamParser parser(std::string_view(reinterpret_cast<const char*>(data), size));
        lw::RequestArgs args(parser.FunctionName(), parser.TakeParams());
        lw::TFlashParamMerger again(args.RequestName());
        for (std::size_t i = 0; i < args.Count(); ++i) {
            for (const auto& convert : {+[](const lw::RequestArgs& a, std::size_t p) { (void)a.Int(p); },
                                        +[](const lw::RequestArgs& a, std::size_t p) { (void)a.Int64(p); },
                                        +[](const lw::RequestArgs& a, std::size_t p) { (void)a.Bool(p); }}) {
                try {
                    convert(args, i);
                } catch (const lw::BadRequest&) {
                    // not that kind of value
                }
            }
            again.AddString(args.Text(i));
        }
        if (!again.IsRefused())
            (void)again.GetXML();
    } catch (const lw::BadRequest&) {
        // refused: not an invoke document
    }
    return 0;
}
