// The start-up system report and its helpers, read from the running system's own files.
#include "log/SystemReport.h"

#include "platform/Paths.h"
#include "platform/PlainText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/utsname.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace lw {

namespace fs = std::filesystem;

namespace {

// Files larger than 4 MiB, or whose size cannot be read, are treated as unreadable.
constexpr std::uintmax_t kLargestDataFile = 4u << 20;
constexpr std::size_t kLongestLocaleValue = 18;  // the report's value buffer holds 19 with the end mark

std::optional<std::string> ReadSmallFile(const fs::path& file) {
    std::error_code error;
    // The size is checked before reading; a missing file or a file_size error gives nullopt.
    const auto size = fs::file_size(file, error);
    if (error || size > kLargestDataFile)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Reads the whole file in binary mode. The extra parentheses make this a string construction
    // instead of a function declaration.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A shell-style value of os-release: quotes removed, backslash escapes resolved.
std::string UnquoteOsReleaseValue(std::string_view value) {
    value = TrimBlanks(value);
    // Quotes are removed only when both ends carry the same quote character: 'x' gives x, while
    // "x' is kept as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash is dropped and the next character is kept as it is: a\"b gives a"b. A lone
        // backslash at the end stays.
        if (value[i] == '\\' && i + 1 < value.size())
            ++i;
        text += value[i];
    }
    return text;
}

std::string OsReleaseValue(std::string_view osReleaseText, std::string_view key) {
    std::string found;
    // The first line whose key matches is used; the lambda returns false after that match and true
    // for every other line.
    ForEachLine(osReleaseText, [&](std::string_view line) {
        line = TrimBlanks(line);
        const auto equals = line.find('=');
        // The key must equal the whole text before '=', so searching for "NAME" does not match a
        // "PRETTY_NAME=" line.
        if (equals != std::string_view::npos && line.substr(0, equals) == key) {
            found = UnquoteOsReleaseValue(line.substr(equals + 1));
            return false;
        }
        return true;
    });
    return found;
}

std::size_t CharacterCount(std::string_view utf8) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which is the number of
    // code points: "Español" is 8 bytes and gives 7.
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string ToLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string ToUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::optional<nlohmann::json> ReadJson(const fs::path& file) {
    const auto text = ReadSmallFile(file);
    if (!text)
        return std::nullopt;
    // With exceptions turned off, invalid JSON yields a discarded value instead of throwing.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    return json;
}

std::string StringField(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    // A missing or non-string field gives an empty string, so an entry without the field never
    // equals a non-empty code.
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Looks up `code` under `codeField` in list `listName` of an iso-codes JSON file.
std::optional<nlohmann::json> FindIsoEntry(const fs::path& file, const char* listName, const char* codeField,
                                           const std::string& code) {
    const auto json = ReadJson(file);
    if (!json || !json->is_object())
        return std::nullopt;
    const auto list = json->find(listName);
    if (list == json->end() || !list->is_array())
        return std::nullopt;
    for (const auto& entry : *list)
        if (entry.is_object() && StringField(entry, codeField) == code)
            return entry;
    return std::nullopt;
}

// The plain language name of an ISO 639 entry: "Spanish; Castilian" gives "Spanish",
// "Greek, Modern (1453-)" gives "Greek".
std::string PlainLanguageName(std::string name) {
    // The name is cut at the first ';', ',' or '(' and trimmed. A name with none of these is
    // returned whole.
    const auto cut = name.find_first_of(";,(");
    if (cut != std::string::npos)
        name = std::string(TrimBlanks(std::string_view(name).substr(0, cut)));
    return name;
}

std::string IsoLanguageName(const std::string& code, const fs::path& isoCodesFolder) {
    // Two-letter codes are looked up by alpha_2 in the ISO 639-2 list. Three-letter codes try
    // 639-2 first, then 639-3. Codes of any other length give empty.
    if (code.size() == 2) {
        if (auto entry = FindIsoEntry(isoCodesFolder / "iso_639-2.json", "639-2", "alpha_2", code))
            return PlainLanguageName(StringField(*entry, "name"));
    } else if (code.size() == 3) {
        if (auto entry = FindIsoEntry(isoCodesFolder / "iso_639-2.json", "639-2", "alpha_3", code))
            return PlainLanguageName(StringField(*entry, "name"));
        if (auto entry = FindIsoEntry(isoCodesFolder / "iso_639-3.json", "639-3", "alpha_3", code))
            return PlainLanguageName(StringField(*entry, "name"));
    }
    return {};
}

std::string IsoCountryName(const std::string& code, const fs::path& isoCodesFolder) {
    if (code.size() != 2)
        return {};
    const auto entry = FindIsoEntry(isoCodesFolder / "iso_3166-1.json", "3166-1", "alpha_2", code);
    if (!entry)
        return {};
    const std::string common = StringField(*entry, "common_name");
    // common_name is used when present and not empty; otherwise the entry's name.
    return common.empty() ? StringField(*entry, "name") : common;
}

// The value of `key` ("language", "territory") in the LC_IDENTIFICATION block of a locale
// definition file.
std::string LocaleIdentification(std::string_view definition, std::string_view key) {
    bool inBlock = false;
    std::string found;
    ForEachLine(definition, [&](std::string_view line) {
        line = TrimBlanks(line);
        // Lines are trimmed, so indentation does not matter. Keys before the LC_IDENTIFICATION
        // line are ignored, and the search ends at its END line.
        if (line == "LC_IDENTIFICATION") {
            inBlock = true;
        } else if (line == "END LC_IDENTIFICATION") {
            return false;
        } else if (inBlock && line.starts_with(key) && line.size() > key.size() &&
                   (line[key.size()] == ' ' || line[key.size()] == '\t')) {
            const std::string_view value = TrimBlanks(line.substr(key.size()));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                found = std::string(value.substr(1, value.size() - 2));
            // The search stops at the first line with the key even when its value is not quoted;
            // the result is then empty.
            return false;
        }
        return true;
    });
    return found;
}

std::string DefinitionName(const LocaleParts& locale, LocaleItem item,
                           const fs::path& localeSourcesFolder) {
    std::vector<std::string> candidates;
    // Candidates go from most to least specific. For language de, territory DE and modifier euro
    // they are "de_DE@euro", "de_DE", then "de" for the language item only. A country lookup with
    // no territory has no candidates.
    if (!locale.territory.empty()) {
        if (!locale.modifier.empty())
            candidates.push_back(locale.language + "_" + locale.territory + "@" + locale.modifier);
        candidates.push_back(locale.language + "_" + locale.territory);
    }
    if (item == LocaleItem::Language)
        candidates.push_back(locale.language);
    for (const auto& name : candidates) {
        // Names containing '/' or starting with '.' are skipped, so a candidate cannot reach
        // outside localeSourcesFolder.
        if (name.find('/') != std::string::npos || name.starts_with("."))
            continue;
        const auto definition = ReadSmallFile(localeSourcesFolder / name);
        if (!definition)
            continue;
        std::string value;
        switch (item) {
        case LocaleItem::Language:
            value = LocaleIdentification(*definition, "language");
            break;
        case LocaleItem::Country:
            value = LocaleIdentification(*definition, "territory");
            break;
        }
        // The first candidate that yields a non-empty value wins; otherwise the next file is
        // tried.
        if (!value.empty())
            return value;
    }
    return {};
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string UserLocaleName() {
    // Checked in the order LC_ALL, LC_MESSAGES, LANG; a variable set to empty counts as unset.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string value = EnvironmentValue(variable);
        if (!value.empty())
            return value;
    }
    return {};
}

} // namespace

std::string GetFileVersionText(bool shortForm) {
    // The build defines the four numbers; one the project version leaves out is defined empty,
    // which "+ 0" turns into 0.
    const std::string shortText = std::to_string(LW_VERSION_MAJOR + 0) + "." + std::to_string(LW_VERSION_MINOR + 0) +
                                  "." + std::to_string(LW_VERSION_PATCH + 0);
    if (shortForm)
        return shortText;
    return shortText + "." + std::to_string(LW_VERSION_TWEAK + 0);
}

std::string OSVersionText(std::string_view osReleaseText, std::string_view kernelName,
                          std::string_view kernelRelease) {
    // PRETTY_NAME is preferred. Otherwise NAME is used, with " " and VERSION added when both are
    // present.
    std::string system = OsReleaseValue(osReleaseText, "PRETTY_NAME");
    if (system.empty()) {
        system = OsReleaseValue(osReleaseText, "NAME");
        const std::string version = OsReleaseValue(osReleaseText, "VERSION");
        if (!system.empty() && !version.empty())
            system += " " + version;
    }
    std::string kernel(kernelName);
    if (!kernelRelease.empty())
        kernel += (kernel.empty() ? "" : " ") + std::string(kernelRelease);
    // When one half is empty the other is returned alone, without ", ".
    if (system.empty())
        return kernel;
    if (kernel.empty())
        return system;
    return system + ", " + kernel;
}

std::string GetOSVersionText() {
    // /usr/lib/os-release is read when /etc/os-release is missing, too large or empty.
    std::string osRelease = ReadSmallFile("/etc/os-release").value_or("");
    if (osRelease.empty())
        osRelease = ReadSmallFile("/usr/lib/os-release").value_or("");
    utsname names{};
    if (::uname(&names) != 0)
        return OSVersionText(osRelease, "", "");
    return OSVersionText(osRelease, names.sysname, names.release);
}

std::string MemoryText(std::uint64_t bytes) {
    // Shifting by 20 divides by 1 MiB and rounds down: 8589934592 bytes gives "8192 MB", and less
    // than 1 MiB gives "0 MB".
    return std::to_string(bytes >> 20) + " MB";
}

std::string GetMemoryText() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    // sysconf returns -1 on failure, and the report then shows "0 MB".
    if (pages <= 0 || pageSize <= 0)
        return MemoryText(0);
    return MemoryText(static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize));
}

LocaleParts ParseLocaleName(std::string_view name) {
    LocaleParts parts;
    // The modifier is split off first because it follows the codeset: "de_DE.UTF-8@euro" gives
    // modifier "euro" and, after the codeset is dropped, "de_DE".
    if (const auto at = name.find('@'); at != std::string_view::npos) {
        parts.modifier = std::string(name.substr(at + 1));
        name = name.substr(0, at);
    }
    if (const auto dot = name.find('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    // The check comes after the codeset is removed, so "C.UTF-8" is caught here as well.
    if (name == "C" || name == "POSIX")
        return {};
    const auto underscore = name.find('_');
    // Without '_', substr(0, npos) takes the whole name as the language, and the territory stays
    // empty.
    parts.language = ToLower(std::string(name.substr(0, underscore)));
    if (underscore != std::string_view::npos)
        parts.territory = ToUpper(std::string(name.substr(underscore + 1)));
    auto plain = [](const std::string& text) {
        return std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
    };
    // Any character other than an ASCII letter or digit in any part rejects the whole locale;
    // empty parts pass. An empty name gives an empty language and so an empty result later.
    if (!plain(parts.language) || !plain(parts.territory) || !plain(parts.modifier))
        return {};
    return parts;
}

std::string EnglishLocaleName(const LocaleParts& locale, LocaleItem item, const fs::path& isoCodesFolder,
                              const fs::path& localeSourcesFolder) {
    // An empty language (unset, C, POSIX or rejected) gives no name for either item.
    if (locale.language.empty())
        return {};
    std::string name;
    switch (item) {
    case LocaleItem::Language:
        name = IsoLanguageName(locale.language, isoCodesFolder);
        break;
    case LocaleItem::Country:
        name = IsoCountryName(locale.territory, isoCodesFolder);
        break;
    }
    if (name.empty())
        name = DefinitionName(locale, item, localeSourcesFolder);
    return name;
}

std::string FitLocaleValue(std::string value) {
    // The limit counts characters, not bytes: 18 are kept and 19 give empty.
    if (CharacterCount(value) > kLongestLocaleValue)
        return {};
    return value;
}

std::string GetLocaleText(LocaleItem item) {
    return FitLocaleValue(EnglishLocaleName(ParseLocaleName(UserLocaleName()), item, "/usr/share/iso-codes/json",
                                            "/usr/share/i18n/locales"));
}

std::string ScreenMetricsText(const fs::path& drmFolder) {
    std::error_code error;
    std::vector<fs::path> outputs;
    // A listing error ends the loop; the entries gathered up to then are still searched.
    for (fs::directory_iterator it(drmFolder, error), end; !error && it != end; it.increment(error))
        outputs.push_back(it->path());
    // Sorting makes the choice independent of the directory's own order; for example, card0-DP-1
    // comes before card0-HDMI-A-1.
    std::sort(outputs.begin(), outputs.end());
    for (const auto& output : outputs) {
        // The status text is trimmed because the file's content ends with a line break.
        if (TrimBlanks(ReadSmallFile(output / "status").value_or("")) != "connected")
            continue;
        const std::string modes = ReadSmallFile(output / "modes").value_or("");
        // Only the first line of modes is used. For "1920x1080" the width is 1920 and the height
        // 1080; anything after the height's digits is cut, so "1920x1080i" also gives 1080.
        const std::string_view mode = TrimBlanks(std::string_view(modes).substr(0, modes.find('\n')));
        const auto x = mode.find('x');
        if (x == std::string_view::npos)
            continue;
        const std::string_view width = mode.substr(0, x);
        std::string_view height = mode.substr(x + 1);
        height = height.substr(0, height.find_first_not_of("0123456789"));
        auto digits = [](std::string_view text) {
            // Each side must be 1 to 6 digits. The width is not trimmed further, so a mode such as
            // "abcx1080" is rejected and the next output is tried.
            return !text.empty() && text.size() <= 6 && text.find_first_not_of("0123456789") == std::string_view::npos;
        };
        if (digits(width) && digits(height))
            return std::string(width) + " X " + std::string(height);
    }
    return {};
}

std::string GetScreenMetricsText() {
    return ScreenMetricsText("/sys/class/drm");
}

std::string SwfPlayerVersion(const fs::path& programFolder) {
    constexpr int kDeepest = 5;
    std::error_code error;
    fs::recursive_directory_iterator it(programFolder / "web", fs::directory_options::skip_permission_denied, error);
    // skip_permission_denied passes over unreadable folders; any other error ends the search.
    for (fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        // Entries at depth 5 are still visited, but directories at that depth are not entered.
        if (it.depth() >= kDeepest)
            it.disable_recursion_pending();
        if (it->path().filename() != "package.json")
            continue;
        const auto json = ReadJson(it->path());
        // The first package.json in walk order named @ruffle-rs/ruffle gives the result, even when
        // its version field is empty.
        if (json && json->is_object() && StringField(*json, "name") == "@ruffle-rs/ruffle")
            return StringField(*json, "version");
    }
    return {};
}

std::string GetFlashPlayerVersion() {
    return SwfPlayerVersion(ProgramFolder());
}

void WriteSystemReport(TCvnLog& log) {
    const std::string system = GetOSVersionText();
    const std::string memory = GetMemoryText();
    const std::string language = GetLocaleText(LocaleItem::Language);
    const std::string metrics = GetScreenMetricsText();
    const std::string version = GetFileVersionText(false);
    const std::string country = GetLocaleText(LocaleItem::Country);
    const std::string player = GetFlashPlayerVersion();

    const std::string rule(69, '=');
    log.WriteLine(rule);
    log.WriteLine("System Version:  " + system);
    log.WriteLine("Memory:          " + memory);
    log.WriteLine("Language:        " + language);
    log.WriteLine("Country:         " + country);
    log.WriteLine("Metrics:         " + metrics);
    log.WriteLine("Flash Player:    " + player);
    log.WriteLine("Program Version: " + version);
    log.WriteLine(rule);
    // An empty message writes just the stamp and three spaces, which serves as the separator line.
    log.WriteLine("");
}

} // namespace lw
