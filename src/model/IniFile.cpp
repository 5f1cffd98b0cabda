// The INI reader behind config.ini and URL.cfg.
#include "model/IniFile.h"

#include "platform/PlainText.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

namespace lw {

namespace {

// 1 MiB; Load checks the size before reading any byte and gives an empty INI above it.
constexpr std::uintmax_t kLargestIniFile = 1u << 20;

} // namespace

TIniFile TIniFile::FromText(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // A UTF-8 byte order mark would otherwise stick to the first line, so a leading "[Section]"
    // would not start with '['.
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    TIniFile ini;
    bool inSection = false;
    ForEachLine(text, [&](std::string_view line) {
        line = TrimBlanks(line);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            return true;
        if (line.front() == '[') {
            const auto close = line.find(']');
            // A '[' line without ']' ends the current section, so keys after it are dropped until
            // the next valid header; "[Info] x" names the section "Info". A repeated name adds a
            // second section that ReadString never reaches.
            inSection = close != std::string_view::npos;
            if (inSection)
                ini.sections_.push_back({std::string(TrimBlanks(line.substr(1, close - 1))), {}});
            return true;
        }
        const auto equals = line.find('=');
        if (!inSection || equals == std::string_view::npos)
            return true;
        const std::string_view key = TrimBlanks(line.substr(0, equals));
        std::string_view value = TrimBlanks(line.substr(equals + 1));
        // "\"20\"" gives 20; a lone '"' is shorter than two characters and stays as it is.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // A line such as "=5" has an empty key and is dropped.
        if (!key.empty())
            ini.sections_.back().values.emplace_back(std::string(key), std::string(value));
        return true;
    });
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
        if (!EqualsIgnoringCase(candidate.name, section))
            continue;
        for (const auto& [name, value] : candidate.values)
            if (EqualsIgnoringCase(name, key))
                return value;
        // Stops at the first section of that name even when the key is absent there; later
        // sections of the same name are not searched.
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
    text = TrimBlanks(text);
    int base = 10;
    // The length check keeps a bare "0x" decimal, where it then fails at the 'x'; "0x1E" gives 30.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    } else if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    // A sign after "0x" is refused because from_chars in base 16 would accept "0x-1" as -1.
    if (text.empty() || (base == 16 && (text.front() == '-' || text.front() == '+')))
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Trailing text fails, as "12px" does, and so does a number beyond the int range.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace lw
