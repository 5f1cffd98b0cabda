// A small reader for the INI files the program reads (control-bar config.ini, URL.cfg):
// "[Section]" lines and "Key=Value" lines, names compared without regard to case.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lw {

class TIniFile {
public:
    // Parses INI text. Lines that are neither a section header nor "key=value" are ignored, as
    // are comment lines starting with ';' or '#' and keys before the first section.
    static TIniFile FromText(std::string_view text);

    // Reads and parses a file. A missing, unreadable or oversized (over 1 MiB) file reads as an
    // empty INI file, so every lookup gives the caller's default.
    static TIniFile Load(const std::filesystem::path& file);

    // The value of the first `key` in the first section named `section`: spaces around it
    // trimmed, one pair of enclosing double quotes removed. Nothing when absent.
    std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;

    // The value read as an integer (ParseIniInteger), else `fallback`.
    int ReadInteger(std::string_view section, std::string_view key, int fallback) const;

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;  // key, value in file order
    };
    std::vector<Section> sections_;
};

// A whole value as a decimal integer (optional sign) or, starting with "0x" or "0X", a
// hexadecimal one. Nothing for anything else, including values out of the int range.
std::optional<int> ParseIniInteger(std::string_view text);

} // namespace lw
