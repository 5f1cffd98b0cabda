// Small helpers for the publishing tests: a fresh folder per test under the build's test-tmp
// folder, and whole-file reads and writes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lw::test {

// A fresh folder named after the running test; removed when the test passed.
class TTestFolder {
public:
    // Builds the folder name from the suite and test names, e.g. "Targets-HtmlPage…", and turns
    // each '/' into '_' so that a name holding a slash stays one path component instead of
    // becoming nested folders.
    TTestFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        const std::string pattern = std::string(LW_TEST_TMP) + "/publish-" + name + "-XXXXXX";
        // mkdtemp overwrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated
        // char buffer rather than the const string.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        // mkdtemp makes only the last component, so the test-tmp parent has to exist first.
        std::filesystem::create_directories(LW_TEST_TMP);
        if (::mkdtemp(buffer.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = buffer.data();
    }
    // The folder is kept when the test failed, so its contents can be looked at afterwards.
    ~TTestFolder() {
        if (!::testing::Test::HasFailure()) {
            std::error_code ignored;
            // Adds owner rights to the folder itself first, so remove_all can still empty a folder
            // a test left without them; errors go to the ignored error_code so the destructor
            // never throws.
            std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
            std::filesystem::remove_all(path_, ignored);
        }
    }
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    // Names of everything in the folder, sorted.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
    // Truncates any earlier content, and binary mode keeps the bytes unchanged; a failed open or
    // write both leave the stream failed and end in the throw below.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write test file " + file.string());
}

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read test file " + file.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Distinct, non-text bytes so that misplaced copies show.
inline std::string PatternBytes(std::size_t count, unsigned seed) {
    std::string bytes(count, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Big-endian: the most significant byte comes first, e.g. 1000 gives the bytes 00 00 03 E8.
inline std::string Be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

} // namespace lw::test
