// The one wrapper around zlib for movies: inflating a compressed movie body to its declared
// length, and deflating a movie body at zlib's default level into an output stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace lw {

// Inflates a zlib stream that must give exactly `expected` bytes. Raises TReadError when the data
// ends early, inflates to more, or is corrupt. The buffer grows with the output, so a false
// `expected` never allocates more than the data really gives (and never more than `expected`).
std::vector<std::uint8_t> InflateExactly(const std::uint8_t* data, std::size_t size,
                                         std::size_t expected);

// Deflates everything written into one zlib stream on `out`; Finish ends the stream.
class TDeflateWriter {
public:
    explicit TDeflateWriter(std::ostream& out);
    ~TDeflateWriter();
    TDeflateWriter(const TDeflateWriter&) = delete;
    TDeflateWriter& operator=(const TDeflateWriter&) = delete;

    void Write(const std::uint8_t* data, std::size_t size);
    void Finish();

private:
    struct State;
    std::unique_ptr<State> state_;
    std::ostream& out_;
    void Run(int flush);
};

} // namespace lw
