// What the update check reads: where the update documents are (URL.cfg), the latest version
// named by update.ini, the news text to show, and the comparison of two version numbers.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace lw {

// The documents on the update server, below its address, in the order they are fetched.
inline constexpr std::string_view kUpdateIniPath = "/download/leafwrightupdate/update.ini";
inline constexpr std::string_view kNewsPath = "/download/leafwrightupdate/what%20is%20new.xml";
// Their local copies in the writable program folder.
inline constexpr std::string_view kUpdateIniFile = "update.ini";
inline constexpr std::string_view kNewsFile = "what is new.xml";

// The server address when URL.cfg names none, and the installer's page behind "Download Now".
inline constexpr std::string_view kDefaultUpdateServer = "https://www.corvane.com";
inline constexpr std::string_view kDefaultDownloadPage = "https://www.corvane.com/download/";

struct UpdateAddresses {
    std::string server;       // no trailing '/'
    std::string downloadPage;
};

// Keys "UpdateServer" and "DownloadPage" of section "CorvaneURL" in `urlCfg`; the built-in
// addresses for a missing file, key or empty value.
UpdateAddresses ReadUpdateAddresses(const std::filesystem::path& urlCfg);

// The value of `key` in `section` of the ini file, or `fallback` when the file, the section or the
// key is missing (a file that is not an ini file has no sections).
std::string ReadIniString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                          const std::string& fallback);

// Compares dotted version numbers piece by piece as numbers ("2.0.10" is older than "2.1.0"); a
// missing piece counts as 0 ("2.1" equals "2.1.0"). 0: the same; 1: latest is older; 2: latest is
// newer. Throws std::invalid_argument naming the text when either is not a version number (empty,
// letters, a piece longer than 18 digits).
int CompareVersions(std::string_view current, std::string_view latest);

// The news text to show: at most `maxBytes` of the file, cut at a line end when the file is
// longer, with every CR LF or lone CR made a line feed; `cut` tells whether something was left
// out. Empty when the file cannot be read.
struct NewsText {
    std::string text;
    bool cut = false;
};
NewsText ReadNewsText(const std::filesystem::path& file, std::size_t maxBytes);

} // namespace lw
