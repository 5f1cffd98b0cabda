// In-memory byte stream: bounded reads, extending writes.
#include "media/ByteStream.h"

#include <algorithm>

namespace lw {

void TMemoryStream::Seek(std::size_t position) {
    // Seeking to exactly the size is allowed; it leaves the stream at its end with nothing to
    // read.
    if (position > bytes_.size())
        throw TReadError("seek to offset " + std::to_string(position) + " past the end of " +
                         std::to_string(bytes_.size()) + " bytes");
    position_ = position;
}

std::uint8_t TMemoryStream::ReadByte() {
    return *Take(1);
}

const std::uint8_t* TMemoryStream::Take(std::size_t count) {
    // Comparing against Remaining avoids computing position_ + count, which could overflow.
    if (count > Remaining())
        throw TReadError("data ends at offset " + std::to_string(bytes_.size()) + ", " +
                         std::to_string(count) + " bytes wanted at offset " +
                         std::to_string(position_));
    // The pointer is into bytes_. A later Write that grows the vector can invalidate it.
    const std::uint8_t* at = bytes_.data() + position_;
    position_ += count;
    return at;
}

void TMemoryStream::WriteByte(std::uint8_t value) {
    Write(&value, 1);
}

void TMemoryStream::Write(const std::uint8_t* data, std::size_t count) {
    // Writing may overwrite bytes in the middle, and grows the stream only when it runs past the
    // end. The position ends just after the written bytes.
    const std::size_t end = position_ + count;
    if (end > bytes_.size())
        bytes_.resize(end);
    std::copy_n(data, count, bytes_.begin() + static_cast<std::ptrdiff_t>(position_));
    position_ = end;
}

} // namespace lw
