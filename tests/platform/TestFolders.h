// Test helpers: a fresh folder under the build's test-tmp folder, and whole-file text reads and
// writes for fixtures.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace lw::test {

// LW_TEST_TMP/`name`, emptied and created; `name` must be unique to the test.
inline std::filesystem::path FreshFolder(const std::string& name) {
    auto folder = std::filesystem::path(LW_TEST_TMP) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The bytes of a file, empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes `text` as the whole file, creating its folder.
inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace lw::test
