// Fuzzes the FLV reader, its onMetaData scan, and the whole conversion of what it read.
#include "media/FLVData.h"
#include "media/FlvToSwf.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

namespace {
// Discards everything written to it.
class TNullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lw::TFLVonMetaData metadata;
    metadata.Read(data, size);
    (void)metadata.Integer("width");

    TNullBuffer sink;
    std::ostream out(&sink);
    lw::ConvertFlvToSwfStream(
        lw::TFLVData::FromBytes(std::string(reinterpret_cast<const char*>(data), size)), out);
    return 0;
}
