// zlib inflate to an exact length and streaming deflate, with zlib errors turned into exceptions.
#include "media/Zlib.h"

#include "media/ByteStream.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace lw {

namespace {
// 64 KiB: the first output buffer of InflateExactly and the fixed output chunk of TDeflateWriter.
constexpr std::size_t kChunk = 1 << 16;

std::string ZlibText(const z_stream& z, int code) {
    // z.msg can be null, so the numeric zlib code is used instead.
    return z.msg ? std::string(z.msg) : "zlib error " + std::to_string(code);
}
} // namespace

std::vector<std::uint8_t> InflateExactly(const std::uint8_t* data, std::size_t size,
                                         std::size_t expected) {
    // Zero-initialised, so zalloc, zfree and opaque are null and zlib uses its default allocators.
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw std::runtime_error("cannot start zlib inflate");
    // Calls inflateEnd on every way out, including the TReadError throws below.
    struct Ender {
        z_stream& z;
        ~Ender() { inflateEnd(&z); }
    } ender{z};

    std::vector<std::uint8_t> out;
    std::size_t produced = 0;
    std::size_t fed = 0;
    bool ended = false;
    while (produced < expected && !ended) {
        if (out.size() == produced)
            out.resize(std::min(expected, std::max<std::size_t>(kChunk, out.size() * 2)));
        if (z.avail_in == 0) {
            // avail_in is a 32-bit uInt, so input is handed over in slices of at most 1 GiB.
            const std::size_t take = std::min<std::size_t>(size - fed, 1u << 30);
            z.next_in = const_cast<Bytef*>(data + fed);
            z.avail_in = static_cast<uInt>(take);
            fed += take;
        }
        const std::size_t room = std::min<std::size_t>(out.size() - produced, 1u << 30);
        z.next_out = out.data() + produced;
        z.avail_out = static_cast<uInt>(room);
        const int code = inflate(&z, Z_NO_FLUSH);
        produced += room - z.avail_out;
        if (code == Z_STREAM_END)
            ended = true;
        else if (code == Z_BUF_ERROR && z.avail_in == 0 && fed == size)
            break; // the data has run out
        else if (code != Z_OK && code != Z_BUF_ERROR)
            throw TReadError("compressed data is corrupt after " + std::to_string(produced) +
                             " bytes: " + ZlibText(z, code));
    }
    // Also reached when the stream ends properly but gives fewer bytes than declared.
    if (produced < expected)
        throw TReadError("compressed data ends after " + std::to_string(produced) + " of " +
                         std::to_string(expected) + " declared bytes");
    if (!ended) {
        // Every declared byte is there; the stream must not give more.
        std::uint8_t extra[1];
        // The loop stopped at the declared length before the stream's end marker, so the rest of
        // the input is offered to see whether more output follows.
        if (z.avail_in == 0 && fed < size) {
            z.next_in = const_cast<Bytef*>(data + fed);
            z.avail_in = static_cast<uInt>(std::min<std::size_t>(size - fed, 1u << 30));
        }
        z.next_out = extra;
        z.avail_out = 1;
        const int code = inflate(&z, Z_NO_FLUSH);
        // A single extra byte of output proves the stream is longer than declared.
        if (z.avail_out == 0)
            throw TReadError("compressed data inflates to more than the declared " +
                             std::to_string(expected) + " bytes");
        // An end marker, or a stall with no byte out, is accepted here.
        if (code == Z_DATA_ERROR)
            throw TReadError("compressed data is corrupt after " + std::to_string(produced) +
                             " bytes: " + ZlibText(z, code));
    }
    return out;
}

struct TDeflateWriter::State {
    z_stream z{};
    // The z_stream lives in this hidden state, so the header does not include zlib.h.
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kChunk);
    bool finished = false;
};

TDeflateWriter::TDeflateWriter(std::ostream& out) : state_(std::make_unique<State>()), out_(out) {
    if (deflateInit(&state_->z, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("cannot start zlib deflate");
}

TDeflateWriter::~TDeflateWriter() {
    // Frees zlib's memory whether Finish was called or not.
    deflateEnd(&state_->z);
}

void TDeflateWriter::Run(int flush) {
    z_stream& z = state_->z;
    for (;;) {
        z.next_out = state_->buffer.data();
        z.avail_out = static_cast<uInt>(state_->buffer.size());
        // Each call fills at most the 64 KiB buffer, which is written out before the next call.
        const int code = deflate(&z, flush);
        if (code == Z_STREAM_ERROR)
            throw std::runtime_error("zlib deflate failed: " + ZlibText(z, code));
        const std::size_t have = state_->buffer.size() - z.avail_out;
        out_.write(reinterpret_cast<const char*>(state_->buffer.data()),
                   static_cast<std::streamsize>(have));
        if (!out_)
            throw std::runtime_error("cannot write compressed movie data");
        // Under Z_FINISH the loop runs until zlib reports the stream's end; otherwise output room
        // left over means deflate has taken all the input it was given.
        if (flush == Z_FINISH ? code == Z_STREAM_END : z.avail_out != 0)
            return;
    }
}

void TDeflateWriter::Write(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        // Again at most 1 GiB per call, as avail_in is a uInt.
        const std::size_t take = std::min<std::size_t>(size, 1u << 30);
        state_->z.next_in = const_cast<Bytef*>(data);
        state_->z.avail_in = static_cast<uInt>(take);
        Run(Z_NO_FLUSH);
        data += take;
        size -= take;
    }
}

void TDeflateWriter::Finish() {
    // A second Finish does nothing, so the stream end is written once.
    if (state_->finished)
        return;
    state_->z.next_in = nullptr;
    // No input: Z_FINISH only flushes what deflate still holds and writes the stream's trailer.
    state_->z.avail_in = 0;
    Run(Z_FINISH);
    state_->finished = true;
}

} // namespace lw
