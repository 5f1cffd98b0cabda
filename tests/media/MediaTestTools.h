// Helpers shared by the media tests: fresh folders, running ffmpeg and ffprobe, reading files,
// and walking the tags of a movie.
#pragma once

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace lwtest {

using Bytes = std::vector<std::uint8_t>;

// A new folder under the build's test-tmp folder, unique to this process and `name`.
std::filesystem::path FreshFolder(const std::string& name);

// A fresh folder removed again when the test using it has passed (kept for a look when it failed).
class TestFolder {
public:
    explicit TestFolder(const std::string& name) : path_(FreshFolder(name)) {}
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    operator const std::filesystem::path&() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Runs a shell command; returns its standard output. Fails the test when it exits non-zero.
std::string Run(const std::string& command);

Bytes ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const Bytes& bytes);

struct Tag {
    std::uint16_t Code = 0;
    bool LongHeader = false;
    Bytes Body;
};
// The tags of an uncompressed movie body.
std::vector<Tag> WalkTags(const Bytes& body);

// What an object's SaveToStream writes.
template <class T>
Bytes Saved(T& thing) {
    std::ostringstream out;
    thing.SaveToStream(out);
    const std::string s = out.str();
    return Bytes(s.begin(), s.end());
}

std::uint16_t Le16(const Bytes& b, std::size_t at);
std::uint32_t Le32(const Bytes& b, std::size_t at);

} // namespace lwtest
