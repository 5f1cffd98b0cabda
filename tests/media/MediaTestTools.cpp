// Media test helpers: folders under test-tmp, commands, files, tag walks.
#include "MediaTestTools.h"

#include "media/SWFTags.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace lwtest {

// The process id in the name keeps test binaries running at the same time apart. remove_all first
// clears anything an earlier process with the same id left, so the folder always starts empty.
// Both calls throw on a filesystem error.
std::filesystem::path FreshFolder(const std::string& name) {
    auto dir = std::filesystem::path(LW_TEST_TMP) / ("media-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Uses the error_code overload of remove_all so a failed removal cannot throw out of the
// destructor.
TestFolder::~TestFolder() {
    if (!::testing::Test::HasFailure()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

std::string Run(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run: " + command);
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), n);
    // pclose yields a wait status, so the exit code is only read once WIFEXITED holds. A non-zero
    // exit records a test failure but still returns what was read. Only standard output is
    // captured.
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << output;
    return output;
}

Bytes ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<Tag> WalkTags(const Bytes& body) {
    std::vector<Tag> tags;
    std::size_t at = 0;
    while (at < body.size()) {
        const auto header = lw::ReadTagHeader(body.data(), body.size(), at);
        Tag tag;
        tag.Code = header.Code;
        // A header length of 6 marks the long form of the tag header.
        tag.LongHeader = header.HeaderLength == 6;
        const auto start = body.begin() + static_cast<std::ptrdiff_t>(at + header.HeaderLength);
        tag.Body.assign(start, start + header.Length);
        tags.push_back(std::move(tag));
        at += header.HeaderLength + header.Length;
        // The walk stops after the tag with code 0 (End), so bytes after it are never read as
        // tags.
        if (header.Code == 0)
            break;
    }
    return tags;
}

std::uint16_t Le16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

std::uint32_t Le32(const Bytes& b, std::size_t at) {
    // Joins two little-endian halves, low half first: bytes 78 56 34 12 give 0x12345678. b.at()
    // throws std::out_of_range when at + 3 is past the end.
    return Le16(b, at) | (static_cast<std::uint32_t>(Le16(b, at + 2)) << 16);
}

} // namespace lwtest
