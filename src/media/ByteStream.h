// An in-memory byte stream with a position, the stream the SWF code reads and writes: reads
// never go past the end (they raise TReadError instead), writes extend the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace lw {

// Raised when a read wants more bytes than the data holds.
class TReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TMemoryStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::size_t Size() const { return bytes_.size(); }
    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return bytes_.size() - position_; }
    void Seek(std::size_t position);

    std::uint8_t ReadByte();
    // The next `count` bytes, in place; the position moves past them.
    const std::uint8_t* Take(std::size_t count);

    void WriteByte(std::uint8_t value);
    void Write(const std::uint8_t* data, std::size_t count);

    std::vector<std::uint8_t>& Bytes() { return bytes_; }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

} // namespace lw
