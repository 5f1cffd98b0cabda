// The INI reader behind config.ini and URL.cfg.
#include "model/IniFile.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

namespace lw {

namespace {

constexpr std::uintmax_t kLargestIniFile = 1u << 20;

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

TIniFile TIniFile::FromText(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    TIniFile ini;
    bool inSection = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            inSection = close != std::string_view::npos;
            if (inSection)
                ini.sections_.push_back({std::string(Trim(line.substr(1, close - 1))), {}});
            continue;
        }
        const auto equals = line.find('=');
        if (!inSection || equals == std::string_view::npos)
            continue;
        const std::string_view key = Trim(line.substr(0, equals));
        std::string_view value = Trim(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (!key.empty())
            ini.sections_.back().values.emplace_back(std::string(key), std::string(value));
    }
    return ini;
}

TIniFile TIniFile::Load(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > kLargestIniFile)
        return {};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromText(text);
}

std::optional<std::string> TIniFile::ReadString(std::string_view section, std::string_view key) const {
    // The first section of that name is the one that counts, and in it the first such key.
    for (const auto& candidate : sections_) {
        if (!SameName(candidate.name, section))
            continue;
        for (const auto& [name, value] : candidate.values)
            if (SameName(name, key))
                return value;
        return std::nullopt;
    }
    return std::nullopt;
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
    const auto text = ReadString(section, key);
    if (!text)
        return fallback;
    return ParseIniInteger(*text).value_or(fallback);
}

std::optional<int> ParseIniInteger(std::string_view text) {
    text = Trim(text);
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    } else if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty() || (base == 16 && (text.front() == '-' || text.front() == '+')))
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace lw
