// FLV to SWF conversion on real FLV files made by ffmpeg during the run (checked against ffprobe
// reading our movie) and on small hand-made FLV files for what ffmpeg cannot make.
#include "MediaTestTools.h"
#include "media/AVM1ToAVM2Util.h"
#include "media/FLVData.h"
#include "media/FlvToSwf.h"
#include "media/SWFStreamReader.h"
#include "media/SWFTags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using lwtest::Bytes;
using lwtest::Le16;
using lwtest::Le32;
using lwtest::Tag;
namespace fs = std::filesystem;

enum Code : std::uint16_t {
    kEnd = 0, kShowFrame = 1, kBackground = 9, kSoundHead = 18, kSoundBlock = 19,
    kPlace = 26, kDefineVideo = 60, kVideoFrame = 61,
};

// --- FLV files made by ffmpeg -------------------------------------------------------------

struct FfmpegFlv {
    const char* name;
    const char* arguments;  // between the inputs and the output file
};

const std::map<std::string, std::string> kFfmpegFlvs = {
    // Sorenson H.263 with MP3 at 22050 Hz (MPEG-2 Layer III), 25 frames per second.
    {"h263-mp3", "-f lavfi -i testsrc=size=176x144:rate=25 -f lavfi -i sine=frequency=440:sample_rate=22050 "
                 "-t 2 -c:v flv -c:a libmp3lame -ar 22050 -ac 1"},
    // Screen video with Nellymoser sound, 10 frames per second.
    {"screen-nelly", "-f lavfi -i testsrc=size=160x120:rate=10 -f lavfi -i sine=frequency=440:sample_rate=22050 "
                     "-t 2 -c:v flashsv -c:a nellymoser -ar 22050 -ac 1"},
    // 300 frames at 30 per second, no sound.
    {"video-only", "-f lavfi -i testsrc=size=128x96:rate=30 -frames:v 300 -c:v flv -an"},
    // MP3 sound, no video.
    {"sound-only", "-f lavfi -i sine=frequency=440:sample_rate=44100 -t 1 -c:a libmp3lame -vn"},
    // A single video frame (last timestamp 0) at a declared 25 frames per second.
    {"one-frame", "-f lavfi -i testsrc=size=64x48:rate=25 -frames:v 1 -c:v flv -an"},
};

class FlvToSwfTest : public ::testing::Test {
protected:
    lwtest::TestFolder dir{"flv"};

    fs::path MakeFlv(const std::string& name) {
        const fs::path file = dir / (name + ".flv");
        lwtest::Run("ffmpeg -nostdin -v error -y " + kFfmpegFlvs.at(name) + " -f flv '" + file.string() + "' 2>&1");
        return file;
    }

    // Converts and returns the loaded movie.
    lw::TSWFStreamReader Convert(const fs::path& flv) {
        const fs::path swf = fs::path(flv).replace_extension(".swf");
        EXPECT_TRUE(lw::ConvertFlvToSwf(flv, swf));
        return lw::TSWFStreamReader(swf);
    }

    // An ffmpeg-made FLV, what our reader found in it, and its converted movie.
    struct Made {
        fs::path flv;
        std::unique_ptr<lw::TFLVData> data;
        lw::TSWFStreamReader movie;
        std::size_t frames;
    };
    Made MakeAndConvert(const std::string& name) {
        Made made{MakeFlv(name), nullptr, {}, 0};
        made.movie = Convert(made.flv);
        made.data = std::make_unique<lw::TFLVData>(made.flv);
        made.frames = made.data->VideoFrames.size();
        return made;
    }

    // An uncompressed copy of a movie, for ffprobe: its reader of compressed movies drops the
    // last stretch of inflated data, so the last frames of a "CWS" movie would go missing.
    fs::path Plain(const fs::path& swf) {
        lw::TSWFStreamReader movie(swf);
        movie.Compressed = false;
        const fs::path plain = fs::path(swf).replace_extension(".plain.swf");
        movie.SaveToFile(plain);
        return plain;
    }

    // codec_name, width, height and the number of frames ffprobe reads from the movie's video.
    std::string Probe(const fs::path& file) {
        return lwtest::Run("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                           "stream=codec_name,width,height,nb_read_frames -of csv=p=0 '" +
                           file.string() + "'");
    }

    // One hash per video packet, as ffprobe reads them.
    std::string PacketHashes(const fs::path& file) {
        return lwtest::Run("ffprobe -v error -select_streams v:0 -show_data_hash CRC32 -show_entries "
                           "packet=data_hash -of csv=p=0 '" + file.string() + "'");
    }
};

std::vector<Tag> Tags(const lw::TSWFStreamReader& movie) {
    return lwtest::WalkTags(movie.Body.Bytes());
}

std::vector<Tag> OfCode(const std::vector<Tag>& tags, std::uint16_t code) {
    std::vector<Tag> found;
    for (const auto& tag : tags)
        if (tag.Code == code)
            found.push_back(tag);
    return found;
}

// Checks the tag order of a converted movie with n video frames: background, video stream, per
// frame [sound head] [sound block] VideoFrame PlaceObject2 ShowFrame, ten ShowFrames, End.
void ExpectFrameLayout(const std::vector<Tag>& tags, std::size_t n, bool sound) {
    ASSERT_GE(tags.size(), 13u);
    EXPECT_EQ(tags[0].Code, kBackground);
    EXPECT_EQ(tags[0].Body, (Bytes{0, 0, 0}));
    EXPECT_EQ(tags[1].Code, kDefineVideo);
    EXPECT_TRUE(tags[1].LongHeader);
    std::size_t at = 2;
    for (std::size_t k = 0; k < n; ++k) {
        if (sound && k == 0)
            EXPECT_EQ(tags[at++].Code, kSoundHead);
        if (sound && tags[at].Code == kSoundBlock) {
            EXPECT_TRUE(tags[at].LongHeader);
            ++at;
        }
        ASSERT_EQ(tags[at].Code, kVideoFrame) << "frame " << k;
        EXPECT_EQ(Le16(tags[at].Body, 0), 1);
        EXPECT_EQ(Le16(tags[at].Body, 2), k);
        EXPECT_EQ(tags[at].LongHeader, tags[at].Body.size() > 62);
        ++at;
        ASSERT_EQ(tags[at].Code, kPlace);
        const Bytes place = {static_cast<std::uint8_t>(k == 0 ? 0x12 : 0x13), 2, 0, 1, 0,
                             static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k >> 8)};
        EXPECT_EQ(tags[at++].Body, place);
        EXPECT_EQ(tags[at++].Code, kShowFrame);
    }
    ASSERT_EQ(tags.size(), at + 11);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(tags[at + i].Code, kShowFrame);
    EXPECT_EQ(tags.back().Code, kEnd);
}

TEST_F(FlvToSwfTest, H263WithMp3Sound) {
    const auto [flv, data, movie, n] = MakeAndConvert("h263-mp3");
    ASSERT_EQ(n, 50u);
    EXPECT_TRUE(movie.Compressed);
    EXPECT_EQ(movie.SwfVersion, 6);
    EXPECT_EQ(movie.FrameSize, (lw::TSwfRect{0, 0, 6400, 4800}));
    EXPECT_EQ(movie.FrameRate, 25 * 256);
    EXPECT_EQ(movie.FrameCount, n + 10);

    const auto tags = Tags(movie);
    ExpectFrameLayout(tags, n, true);
    const Bytes define = {1, 0, 50, 0, 176, 0, 144, 0, 0, 2};
    EXPECT_EQ(tags[1].Body, define);

    // 22050 Hz at 25 fps: 882 samples a frame, 576 per MPEG-2 Layer III frame, latency 306.
    const Bytes head = {0x0A, 0x2A, 0x72, 0x03, 0x32, 0x01};
    const auto heads = OfCode(tags, kSoundHead);
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].Body.at(0) & 0x0F, 0x0A);  // 22050 Hz, 16-bit, mono
    EXPECT_EQ(heads[0].Body, head);

    const auto blocks = OfCode(tags, kSoundBlock);
    ASSERT_GE(blocks.size(), 2u);
    const auto& audio = *data->AudioFrames;
    EXPECT_EQ(Le16(blocks[0].Body, 0), 1152);
    EXPECT_EQ(Le16(blocks[0].Body, 2), 0);
    EXPECT_EQ(blocks[0].Body.size(), 4 + audio[0].Size + audio[1].Size);
    EXPECT_EQ(Le16(blocks[1].Body, 2), 306);
    // Every block holds whole MP3 frames (each starts with the frame sync).
    for (const auto& block : blocks)
        EXPECT_EQ(block.Body.at(4), 0xFF);

    const fs::path plain = Plain(fs::path(flv).replace_extension(".swf"));
    EXPECT_EQ(Probe(plain), "flv1,176,144,50\n");
    EXPECT_EQ(PacketHashes(plain), PacketHashes(flv));
    // The streaming sound reads back as the FLV's MP3 stream.
    EXPECT_EQ(lwtest::Run("ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate,channels "
                          "-of csv=p=0 '" + plain.string() + "'"),
              "mp3,22050,1\n");
}

TEST_F(FlvToSwfTest, ScreenVideoWithNellymoserSound) {
    const auto [flv, data, movie, n] = MakeAndConvert("screen-nelly");
    ASSERT_EQ(n, 20u);
    EXPECT_EQ(movie.SwfVersion, 7);
    EXPECT_EQ(movie.FrameRate, 10 * 256);
    EXPECT_EQ(movie.FrameCount, n + 10);

    const auto tags = Tags(movie);
    ExpectFrameLayout(tags, n, true);
    EXPECT_EQ(tags[1].Body, (Bytes{1, 0, 20, 0, 160, 0, 120, 0, 0, 3}));
    const auto heads = OfCode(tags, kSoundHead);
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].Body.size(), 4u);
    EXPECT_EQ(heads[0].Body[1] >> 4, 6);

    // One block per video frame, holding the audio tags that came before the next video tag.
    const auto blocks = OfCode(tags, kSoundBlock);
    ASSERT_EQ(blocks.size(), n);
    std::vector<std::size_t> expected(n, 0);
    for (const auto& frame : *data->AudioFrames)
        if (frame.VideoIndex < n)
            expected[frame.VideoIndex] += frame.Size;
    for (std::size_t k = 0; k < n; ++k)
        EXPECT_EQ(blocks[k].Body.size(), expected[k]) << "frame " << k;

    // Screen video frames carry the codec byte first, then the FLV's frame data.
    const auto frames = OfCode(tags, kVideoFrame);
    EXPECT_EQ(frames[0].Body.at(4), 0x13);
    EXPECT_EQ(frames[0].Body.size(), 5 + data->VideoFrames[0].Size);
    EXPECT_EQ(Probe(Plain(fs::path(flv).replace_extension(".swf"))), "flashsv,160,120,20\n");
}

TEST_F(FlvToSwfTest, VideoWithoutSound) {
    const fs::path flv = MakeFlv("video-only");
    const auto movie = Convert(flv);
    EXPECT_EQ(movie.SwfVersion, 6);
    EXPECT_EQ(movie.FrameRate, 7680);  // 300 frames, last at 9967 ms: 30.0 per second
    EXPECT_EQ(movie.FrameCount, 310);
    const auto tags = Tags(movie);
    ExpectFrameLayout(tags, 300, false);
    EXPECT_EQ(OfCode(tags, kVideoFrame).size(), 300u);
    EXPECT_TRUE(OfCode(tags, kSoundHead).empty());
    EXPECT_TRUE(OfCode(tags, kSoundBlock).empty());
    const fs::path swf = fs::path(flv).replace_extension(".swf");
    EXPECT_EQ(Probe(Plain(swf)), "flv1,128,96,300\n");
    EXPECT_EQ(PacketHashes(Plain(swf)), PacketHashes(flv));

    // The import then marks the converted movie for the player in place.
    ASSERT_TRUE(lw::MarkSwfAsAvm2(swf, swf));
    const lw::TSWFStreamReader marked(swf);
    EXPECT_FALSE(marked.Compressed);
    EXPECT_EQ(marked.SwfVersion, 9);
    EXPECT_EQ(Bytes(marked.Body.Bytes().begin(), marked.Body.Bytes().begin() + 6),
              (Bytes{0x44, 0x11, 0x08, 0, 0, 0}));
    EXPECT_EQ(Probe(swf), "flv1,128,96,300\n");
}

TEST_F(FlvToSwfTest, SoundWithoutVideoGivesAVersion9MovieTheImportDeclines) {
    const fs::path flv = MakeFlv("sound-only");
    const auto movie = Convert(flv);
    EXPECT_EQ(movie.SwfVersion, 9);
    EXPECT_EQ(movie.FrameCount, 10);
    EXPECT_EQ(movie.FrameRate, 12 * 256);
    const auto tags = Tags(movie);
    ASSERT_EQ(tags.size(), 13u);
    EXPECT_EQ(tags[1].Body, (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const fs::path swf = fs::path(flv).replace_extension(".swf");
    EXPECT_FALSE(lw::MarkSwfAsAvm2(swf, swf));
}

TEST_F(FlvToSwfTest, OneFrameVideoTakesTheDeclaredFrameRate) {
    const fs::path flv = MakeFlv("one-frame");
    const auto movie = Convert(flv);
    EXPECT_EQ(movie.FrameRate, 25 * 256);
    EXPECT_EQ(movie.FrameCount, 11);
}

// --- hand-made FLV files ----------------------------------------------------------------------

struct FlvTag {
    std::uint8_t type;
    std::uint32_t timestamp;
    Bytes data;
    std::int64_t declaredSize = -1;  // DataSize written in the header, when not the data's size
};

void PutBe(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

Bytes FlvFile(const std::vector<FlvTag>& tags) {
    Bytes out = {'F', 'L', 'V', 1, 5, 0, 0, 0, 9, 0, 0, 0, 0};
    for (const auto& tag : tags) {
        const auto size = static_cast<std::uint32_t>(tag.declaredSize >= 0 ? tag.declaredSize : tag.data.size());
        out.push_back(tag.type);
        PutBe(out, size, 3);
        PutBe(out, tag.timestamp & 0xFFFFFF, 3);
        out.push_back(static_cast<std::uint8_t>(tag.timestamp >> 24));
        PutBe(out, 0, 3);
        out.insert(out.end(), tag.data.begin(), tag.data.end());
        PutBe(out, static_cast<std::uint32_t>(11 + tag.data.size()), 4);
    }
    return out;
}

Bytes AmfString(const std::string& s) {
    Bytes out;
    PutBe(out, static_cast<std::uint32_t>(s.size()), 2);
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

Bytes AmfNumber(double value) {
    Bytes out = {0};
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    PutBe(out, static_cast<std::uint32_t>(bits >> 32), 4);
    PutBe(out, static_cast<std::uint32_t>(bits), 4);
    return out;
}

// An onMetaData script tag body with the given entries (key, encoded value).
Bytes OnMetaData(const std::vector<std::pair<std::string, Bytes>>& entries) {
    Bytes out = {2};
    const Bytes name = AmfString("onMetaData");
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(8);
    PutBe(out, static_cast<std::uint32_t>(entries.size()), 4);
    for (const auto& [key, value] : entries) {
        const Bytes k = AmfString(key);
        out.insert(out.end(), k.begin(), k.end());
        out.insert(out.end(), value.begin(), value.end());
    }
    out.insert(out.end(), {0, 0, 9});
    return out;
}

// A VP6 key frame: codec byte 0x14, the adjustment byte, two header bytes, then 18 macroblock
// rows and 30 columns (a 480 x 288 picture).
const Bytes kVp6KeyFrame = {0x14, 0x00, 0x00, 0x00, 18, 30, 18, 30, 0xAA, 0xBB};

lw::TSWFStreamReader ConvertBytes(const Bytes& flv) {
    std::ostringstream out;
    lw::ConvertFlvToSwfStream(lw::TFLVData::FromBytes(std::string(flv.begin(), flv.end())), out);
    const std::string s = out.str();
    lw::TMemoryStream stream(Bytes(s.begin(), s.end()));
    lw::TSWFStreamReader movie;
    movie.LoadFromStream(stream);
    return movie;
}

TEST(FlvToSwfHandMade, Vp6SizeFromMetadataOrFromTheKeyFrame) {
    const Bytes metadata = OnMetaData({{"width", AmfNumber(640)}, {"HEIGHT", AmfNumber(360)}});
    struct Case {
        const char* what;
        std::vector<FlvTag> tags;
        std::uint16_t width, height;
    };
    const Case cases[] = {
        {"metadata first", {{18, 0, metadata}, {9, 0, kVp6KeyFrame}, {9, 40, kVp6KeyFrame}}, 640, 360},
        {"no metadata", {{9, 0, kVp6KeyFrame}, {9, 40, kVp6KeyFrame}}, 480, 288},
        {"metadata after the first frame", {{9, 0, kVp6KeyFrame}, {18, 0, metadata}, {9, 40, kVp6KeyFrame}}, 480, 288},
    };
    for (const auto& c : cases) {
        const auto movie = ConvertBytes(FlvFile(c.tags));
        EXPECT_EQ(movie.SwfVersion, 8) << c.what;
        EXPECT_EQ(movie.FrameRate, 25 * 256) << c.what;
        const auto tags = Tags(movie);
        ASSERT_GE(tags.size(), 2u);
        const Bytes define = {1, 0, 2, 0, static_cast<std::uint8_t>(c.width), static_cast<std::uint8_t>(c.width >> 8),
                              static_cast<std::uint8_t>(c.height), static_cast<std::uint8_t>(c.height >> 8), 0, 4};
        EXPECT_EQ(tags[1].Body, define) << c.what;
        // The adjustment byte is left out of the frame data.
        const auto frames = OfCode(tags, kVideoFrame);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].Body, (Bytes{1, 0, 0, 0, 0x00, 0x00, 18, 30, 18, 30, 0xAA, 0xBB})) << c.what;
    }
}

TEST(FlvToSwfHandMade, FrameRates) {
    const Bytes frame = {0x12, 0, 0, 0x84, 0, 0};
    auto frames = [&](std::size_t count, std::uint32_t last) {
        std::vector<FlvTag> tags;
        for (std::size_t i = 0; i < count; ++i)
            tags.push_back({9, count == 1 ? last : static_cast<std::uint32_t>(last * i / (count - 1)), frame});
        return tags;
    };
    struct Case {
        const char* what;
        std::vector<FlvTag> tags;
        std::uint16_t rate;
    };
    std::vector<FlvTag> declared = frames(1, 0);
    declared.insert(declared.begin(), {18, 0, OnMetaData({{"framerate", AmfNumber(15)}})});
    const Case cases[] = {
        {"300 frames over 9966 ms", frames(300, 9966), 7680},
        {"3 frames over 100 ms: 20.0", frames(3, 100), 20 * 256},
        {"4 frames over 1000 ms: 3.0", frames(4, 1000), 3 * 256},
        {"2 frames over 30 ms: 33.3", frames(2, 30), 33 * 256 + 77},
        {"one frame at 0, no metadata: 12", frames(1, 0), 12 * 256},
        {"one frame at 0, declared 15", declared, 15 * 256},
        {"two frames over 1 000 000 ms: too slow to measure, 12", frames(2, 1000000), 12 * 256},
        {"extended timestamp: 2 frames over 2^24 + 1000 ms", frames(2, (1u << 24) + 1000), 12 * 256},
    };
    for (const auto& c : cases) {
        const auto data = lw::TFLVData::FromBytes([&] {
            const Bytes b = FlvFile(c.tags);
            return std::string(b.begin(), b.end());
        }());
        EXPECT_EQ(data->FrameRate, c.rate) << c.what;
    }
}

TEST(FlvToSwfHandMade, DamagedFilesAreReadAsFarAsTheyGo) {
    const Bytes frame = {0x12, 0, 0, 0x84, 0, 0, 0x11, 0x22};
    const Bytes mp3 = {0x2E, 0xFF, 0xF3, 0x50, 0xC4, 0x01, 0x02};
    Bytes full = FlvFile({{8, 0, mp3}, {9, 0, frame}, {9, 40, frame}});

    // A last tag whose DataSize runs past the end: its frame is cut at the end of the file.
    Bytes cut(full.begin(), full.end() - 4 - 3);
    auto data = lw::TFLVData::FromBytes(std::string(cut.begin(), cut.end()));
    ASSERT_EQ(data->VideoFrames.size(), 2u);
    EXPECT_EQ(data->VideoFrames[1].Size, frame.size() - 1 - 3);
    auto movie = ConvertBytes(cut);
    EXPECT_EQ(OfCode(Tags(movie), kVideoFrame).at(1).Body.size(), 4 + frame.size() - 1 - 3);

    // A declared size far past the end, a tag header cut short, a DataOffset past the end, no
    // FLV at all: read as far as they go, never past the data.
    const std::vector<Bytes> damaged = {
        FlvFile({{9, 0, frame, 0xFFFFFF}}),
        Bytes(full.begin(), full.begin() + 13 + 5),
        Bytes{'F', 'L', 'V', 1, 5, 0xFF, 0xFF, 0xFF, 0xFF},
        Bytes{'F', 'L', 'V', 2, 5, 0, 0, 0, 9, 0, 0, 0, 0},
        Bytes{},
        FlvFile({{8, 0, {}}, {8, 0, {0x2E}}, {9, 0, {}}, {9, 0, {0x12}}, {9, 0, {0x14}}, {18, 0, {2}}}),
    };
    for (const auto& bytes : damaged) {
        auto converted = ConvertBytes(bytes);
        EXPECT_TRUE(converted.Valid);
        EXPECT_EQ(Tags(converted).back().Code, kEnd);
    }
    // Not an FLV: no frames, codec 0, version 9, frame rate 0.
    auto foreign = ConvertBytes(Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(foreign.SwfVersion, 9);
    EXPECT_EQ(foreign.FrameRate, 0);
    EXPECT_EQ(foreign.FrameCount, 10);
}

TEST(FlvToSwfHandMade, MetadataStringsLongerThanTheirTagEndTheScan) {
    Bytes script = OnMetaData({{"width", AmfNumber(320)}, {"encoder", Bytes{2, 0xFF, 0xF0, 'x'}},
                               {"height", AmfNumber(200)}});
    lw::TFLVonMetaData metadata;
    ASSERT_TRUE(metadata.Read(script.data(), script.size()));
    EXPECT_EQ(metadata.Integer("WIDTH"), 320);
    EXPECT_FALSE(metadata.Integer("height"));

    // Unusual values: text read as decimal, a date, a strict array, the key-frame table.
    Bytes keyframes = {3};
    for (const char* name : {"filepositions", "times"}) {
        const Bytes k = AmfString(name);
        keyframes.insert(keyframes.end(), k.begin(), k.end());
        keyframes.insert(keyframes.end(), {10, 0, 0, 0, 2});
        for (double v : {1.0, 2.0}) {
            const Bytes n = AmfNumber(v);
            keyframes.insert(keyframes.end(), n.begin(), n.end());
        }
    }
    keyframes.insert(keyframes.end(), {0, 0, 9});
    Bytes date = {11, 0x42, 0x77, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes text = {2, 0, 3, '6', '4', '0'};
    script = OnMetaData({{"created", date}, {"width", text}, {"cues", Bytes{10, 0, 0, 0, 1, 1, 1}},
                         {"keyframes", keyframes}, {"height", AmfNumber(479.6)}, {"name", Bytes{2, 0, 2, 'a', 'b'}},
                         {"name", Bytes{2, 0, 1, 'c'}}});
    ASSERT_TRUE(metadata.Read(script.data(), script.size()));
    EXPECT_EQ(metadata.Integer("width"), 640);
    EXPECT_EQ(metadata.Integer("height"), 480);
    EXPECT_EQ(metadata.Find("name")->Text, "c");
    EXPECT_EQ(metadata.Integer("name"), 0);
    EXPECT_EQ(metadata.FilePositions, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(metadata.Times, (std::vector<double>{1.0, 2.0}));

    const Bytes notMetadata = {2, 0, 10, 'o', 'n', 'C', 'u', 'e', 'P', 'o', 'i', 'n', 't'};
    EXPECT_FALSE(metadata.Read(notMetadata.data(), notMetadata.size()));
}

TEST(FlvToSwfHandMade, MoreVideoFramesThanAMovieHoldsAreRefused) {
    const Bytes frame = {0x12, 0, 0, 0x84, 0, 0};
    std::vector<FlvTag> tags(65526, FlvTag{9, 0, frame});
    std::ostringstream out;
    const Bytes flv = FlvFile(tags);
    try {
        lw::ConvertFlvToSwfStream(lw::TFLVData::FromBytes(std::string(flv.begin(), flv.end())), out);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("65526 video frames"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(out.str().empty());
}

TEST(FlvToSwfHandMade, AVideoTooLargeForAMovieIsRefusedBeforeItsBodyIsBuilt) {
    // A sparse file of 33 video tags of 16 MiB each: 528 MiB of frames, read only as headers.
    const lwtest::TestFolder dir("flv-large");
    const fs::path flv = dir / "large.flv";
    {
        std::ofstream out(flv, std::ios::binary);
        const Bytes head = {'F', 'L', 'V', 1, 1, 0, 0, 0, 9, 0, 0, 0, 0};
        out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
        std::uint64_t at = head.size();
        for (int i = 0; i < 33; ++i) {
            Bytes tag;
            tag.push_back(9);
            PutBe(tag, 0xFFFFFF, 3);
            PutBe(tag, static_cast<std::uint32_t>(40 * i), 3);
            tag.insert(tag.end(), {0, 0, 0, 0, 0x22});
            out.seekp(static_cast<std::streamoff>(at));
            out.write(reinterpret_cast<const char*>(tag.data()), static_cast<std::streamsize>(tag.size()));
            at += 11 + 0xFFFFFF + 4;
        }
        out.seekp(static_cast<std::streamoff>(at - 1));
        out.put(0);
    }
    try {
        lw::ConvertFlvToSwf(flv, dir / "large.swf");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("512 MiB"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(fs::exists(dir / "large.swf"));
}

TEST(FlvToSwfHandMade, AMissingFileRaisesAnErrorNamingIt) {
    const lwtest::TestFolder dir{"flv-missing"};
    try {
        lw::ConvertFlvToSwf(dir / "gone.flv", dir / "gone.swf");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("gone.flv"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(dir / "gone.swf"));
}

} // namespace
