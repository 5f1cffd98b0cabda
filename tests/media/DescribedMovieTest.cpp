// Described movies: the writer's movie reads back to the same text, compressed or not, and the
// reader refuses what is not a bounded movie with UTF-8 text in a binary data tag.
#include "media/ByteStream.h"
#include "media/DescribedMovie.h"
#include "media/SWFStreamReader.h"
#include "media/SWFTags.h"
#include "MediaTestTools.h"
#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using lwtest::Bytes;

// Holds multi-byte UTF-8 sequences, so valid UTF-8 beyond ASCII must pass the reader's check.
const std::string kText = "{\"kind\":\"buttons\",\"name\":\"Gr\xC3\xBCn \xE2\x9D\x84\"}";

// Re-saves a movie through the stream reader with its Compressed flag set, giving the compressed
// form of the same movie.
Bytes Compressed(const Bytes& plain) {
    lw::TMemoryStream stream(plain);
    lw::TSWFStreamReader reader;
    reader.LoadFromStream(stream);
    reader.Compressed = true;
    return lwtest::Saved(reader);
}

// A plain version-9 movie whose body is `body` (tags given by the caller).
Bytes MovieWithBody(const Bytes& body) {
    Bytes movie = {'F', 'W', 'S', 9, 0, 0, 0, 0, 0x00, 0x00, 0x0C, 0x01, 0x00};
    movie.insert(movie.end(), body.begin(), body.end());
    // The length at offset 4 is set after the body is appended, so it counts the whole file,
    // header included.
    lw::SetLE32(movie.data() + 4, static_cast<std::uint32_t>(movie.size()));
    return movie;
}

Bytes BinaryTag(const Bytes& data) {
    lw::TSWFDefineBinaryData tag{7, data};
    Bytes out;
    tag.WriteTo(out);
    return out;
}

TEST(DescribedMovie, WrittenMovieHasOneBinaryDataTagAndReadsBack) {
    const Bytes movie = lw::MakeDescribedMovie(kText);
    ASSERT_EQ(std::string(movie.begin(), movie.begin() + 3), "FWS");
    EXPECT_EQ(movie[3], 9);
    lw::TMemoryStream stream(movie);
    lw::TSWFStreamReader reader;
    reader.LoadFromStream(stream);
    const auto tags = lwtest::WalkTags(reader.Body.Bytes());
    // In SWF terms the four tags are codes 69, 87, 1 and 0: file attributes, binary data,
    // ShowFrame and End.
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_EQ(tags[0].Code, 69);
    EXPECT_EQ(tags[1].Code, 87);
    EXPECT_TRUE(tags[1].LongHeader);
    // The binary data body is a 16-bit id of 1, then a 32-bit reserved zero, then the text from
    // offset 6.
    EXPECT_EQ(lwtest::Le16(tags[1].Body, 0), 1);
    EXPECT_EQ(lwtest::Le32(tags[1].Body, 2), 0u);
    EXPECT_EQ(std::string(tags[1].Body.begin() + 6, tags[1].Body.end()), kText);
    EXPECT_EQ(tags[2].Code, 1);
    EXPECT_EQ(tags[3].Code, 0);

    // The description reads back from the plain movie and from its compressed form, and an empty
    // description reads back empty.
    EXPECT_EQ(lw::ReadMovieDescription(movie), kText);
    EXPECT_EQ(lw::ReadMovieDescription(Compressed(movie)), kText);
    EXPECT_EQ(lw::ReadMovieDescription(lw::MakeDescribedMovie("")), "");
}

TEST(DescribedMovie, SavedFileReadsBack) {
    lwtest::TestFolder folder("described-movie");
    const auto file = folder / "Set.swf";
    lw::SaveDescribedMovie(file, kText);
    EXPECT_EQ(lw::ReadMovieDescription(file), kText);
    EXPECT_THROW(lw::ReadMovieDescription(folder / "missing.swf"), std::runtime_error);
}

// Only the first binary data tag counts, and a ShowFrame before it does not stop the search.
TEST(DescribedMovie, FirstBinaryDataTagAfterOtherTagsIsTheDescription) {
    Bytes body = {0x40, 0x00};  // ShowFrame
    const Bytes first = BinaryTag({'a'});
    const Bytes second = BinaryTag({'b'});
    body.insert(body.end(), first.begin(), first.end());
    body.insert(body.end(), second.begin(), second.end());
    body.insert(body.end(), {0, 0});
    EXPECT_EQ(lw::ReadMovieDescription(MovieWithBody(body)), "a");
}

TEST(DescribedMovie, RefusesWhatIsNotABoundedDescribedMovie) {
    Bytes huge = lw::MakeDescribedMovie(kText);
    // The file declares 64 MiB in its length field while its bytes stay small. The compressed case
    // below declares just under 4 GiB.
    lw::SetLE32(huge.data() + 4, 64u * 1024 * 1024);
    Bytes hugeCompressed = Compressed(lw::MakeDescribedMovie(kText));
    lw::SetLE32(hugeCompressed.data() + 4, 0xFFFFFFF0u);
    Bytes cut = lw::MakeDescribedMovie(kText);
    // Dropping 12 bytes removes the 4 bytes of ShowFrame and End plus 8 bytes of the text, leaving
    // a tag that claims more than the file holds.
    cut.resize(cut.size() - 12);
    // A short-header tag 87 declaring 4 body bytes, fewer than the 6 of id and reserved field,
    // followed by an End tag.
    const Bytes shortTag = {static_cast<std::uint8_t>((87 << 6 | 4) & 0xFF),
                static_cast<std::uint8_t>((87 << 6 | 4) >> 8), 1, 0, 0, 0, 0, 0};
    struct Case {
        const char* name;
        Bytes movie;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not a movie", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
        {"declares more than the limit", huge},
        {"compressed, declares more than the limit", hugeCompressed},
        {"larger than the limit", Bytes(lw::kMaxDescribedMovieBytes + 1, 'F')},
        {"cut inside the data", cut},
        {"no binary data", MovieWithBody({0x40, 0x00, 0, 0})},
        {"binary data after End", MovieWithBody([] {
             Bytes b = {0, 0};
             const Bytes tag = BinaryTag({'x'});
             b.insert(b.end(), tag.begin(), tag.end());
             return b;
         }())},
        {"binary data shorter than its id", MovieWithBody(shortTag)},
        {"not UTF-8", MovieWithBody(BinaryTag({'a', 0xC3, 0x28}))},
        {"overlong UTF-8", MovieWithBody(BinaryTag({0xC0, 0xAF}))},
        {"surrogate", MovieWithBody(BinaryTag({0xED, 0xA0, 0x80}))},
    };
    // Every case must throw TReadError: a wrong signature, a declared or actual size past
    // kMaxDescribedMovieBytes, truncation, no binary data before End, or invalid UTF-8 (a bad
    // continuation, an overlong form, an encoded surrogate).
    for (const auto& c : cases)
        EXPECT_THROW(lw::ReadMovieDescription(c.movie), lw::TReadError) << c.name;
}

} // namespace
