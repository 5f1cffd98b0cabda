// Described movies: written by the movie writer (file attributes, the data, one frame) and read
// back by walking the tags of the bounded, possibly compressed, movie body.
#include "media/DescribedMovie.h"

#include "media/ByteStream.h"
#include "media/FlashMovie.h"
#include "media/MovieFile.h"
#include "media/SWFStreamReader.h"
#include "media/SWFTags.h"
#include "platform/ByteOrder.h"
#include "platform/ReplacingFile.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace lw {

namespace {

// DefineBinaryData exists from version 9 on, and such movies start with FileAttributes.
constexpr std::uint8_t kDescribedVersion = 9;

// This is the only object in a described movie. It writes a FileAttributes tag with all flags
// clear, then the text as binary data.
class TDescription final : public TFlashObject {
public:
    explicit TDescription(std::string_view text) { data_.Data.assign(text.begin(), text.end()); }
    std::uint8_t MinVersion() const override { return kDescribedVersion; }
    std::uint64_t SizeHint() const override { return 16 + data_.Data.size(); }
    void WriteDefinition(std::vector<std::uint8_t>& body) override {
        // The FileAttributes tag carries 4 bytes of flags, all zero here.
        WriteTagHeader(body, TSwfTagCode::FileAttributes, 4);
        PutLE32(body, 0);
        data_.WriteTo(body);
    }

private:
    TSWFDefineBinaryData data_{1, {}};
};

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, at most
// U+10FFFF.
bool IsUtf8(const std::uint8_t* p, std::size_t size) {
    std::size_t i = 0;
    while (i < size) {
        const std::uint8_t lead = p[i];
        std::size_t extra = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, code = lead & 0x07u;
        } else {
            return false;
        }
        // The lead plus `extra` continuation bytes must fit, so size - i must exceed extra. For
        // example, a two-byte lead as the last byte gives 1 <= 1 and is rejected.
        if (size - i <= extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i + k] & 0x3Fu);
        }
        // For example, ED A0 80 decodes to D800, a surrogate, and is rejected; so is F4 90 80 80,
        // which decodes past U+10FFFF.
        if ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (extra == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace

std::vector<std::uint8_t> MakeDescribedMovie(std::string_view description, int width, int height) {
    // Pixels become twips at 20 per pixel. For example, 640 x 480 gives a frame of 12800 x 9600.
    TFlashMovie movie({0, 0, width * 20, height * 20}, 12.0);
    movie.SetVersion(kDescribedVersion);
    movie.Add(std::make_unique<TDescription>(description));
    movie.ShowFrame();
    std::ostringstream out;
    movie.SaveToStream(out);
    const std::string bytes = out.str();
    return {bytes.begin(), bytes.end()};
}

void SaveDescribedMovie(const std::filesystem::path& file, std::string_view description) {
    const auto bytes = MakeDescribedMovie(description);
    WriteFileThrough(file, [&bytes](std::ostream& out) {
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    });
}

std::string ReadMovieDescription(const std::vector<std::uint8_t>& movie) {
    // Oversized input is refused before any parsing.
    if (movie.size() > kMaxDescribedMovieBytes)
        throw TReadError("the movie has " + std::to_string(movie.size()) +
                         " bytes, more than a described movie may have");
    // The length declared at bytes 4..7 is checked before the reader runs, so a small compressed
    // file cannot claim a huge body.
    if (movie.size() >= 8 && GetLE32(movie.data() + 4) > kMaxDescribedMovieBytes)
        throw TReadError("the movie declares " + std::to_string(GetLE32(movie.data() + 4)) +
                         " bytes, more than a described movie may have");
    TMemoryStream stream(movie);
    TSWFStreamReader reader;
    reader.LoadFromStream(stream);
    if (!reader.Valid)
        throw TReadError("not a movie");
    const auto& body = reader.Body.Bytes();
    std::size_t offset = 0;
    while (offset < body.size()) {
        const TSwfTagHeader tag = ReadTagHeader(body.data(), body.size(), offset);
        // The data pointer is worked out before the End check, but it is only read for a binary
        // data tag.
        const std::uint8_t* data = body.data() + offset + tag.HeaderLength;
        if (tag.Code == static_cast<std::uint16_t>(TSwfTagCode::End))
            break;
        if (tag.Code == static_cast<std::uint16_t>(TSwfTagCode::DefineBinaryData)) {
            // The first 6 bytes of the tag come before the text, so a shorter tag cannot hold a
            // description.
            if (tag.Length < 6)
                throw TReadError("binary data tag of " + std::to_string(tag.Length) +
                                 " bytes is cut short");
            if (!IsUtf8(data + 6, tag.Length - 6))
                throw TReadError("the movie's description is not UTF-8 text");
            // Only the first binary data tag is read; any later one is ignored.
            return std::string(reinterpret_cast<const char*>(data + 6), tag.Length - 6);
        }
        // The walk moves on to the next tag, stopping at the End tag or the end of the body.
        offset += tag.HeaderLength + tag.Length;
    }
    throw TReadError("the movie holds no description");
}

std::string ReadMovieDescription(const std::filesystem::path& file) {
    try {
        return ReadMovieDescription(ReadFileLimited(file, kMaxDescribedMovieBytes));
    } catch (const TReadError& error) {
        // The file's path is added to the message, as MarkSwfAsAvm2 does.
        throw TReadError("\"" + file.string() + "\": " + error.what());
    }
}

bool CarriesDescription(const std::filesystem::path& file, std::string_view format) {
    // A file larger than any described movie is one of the user's own, whatever it holds.
    if (std::filesystem::file_size(file) > kMaxDescribedMovieBytes)
        return false;
    std::string text;
    try {
        text = ReadMovieDescription(file);
    } catch (const TReadError&) {
        return false; // no description, or not one we can read: the movie plays as it is
    }
    // With exceptions off, text that is not JSON parses to a discarded value, which fails
    // is_object.
    const nlohmann::json description = nlohmann::json::parse(text, nullptr, false);
    if (!description.is_object())
        return false;
    const auto found = description.find("format");
    // A "format" member that is not a string, or is any other string, gives false.
    return found != description.end() && found->is_string() && found->get_ref<const std::string&>() == format;
}

} // namespace lw
