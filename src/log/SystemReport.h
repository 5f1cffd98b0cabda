// The start-up report about the machine the program runs on, written to the log, and the
// helpers that gather its values (operating system, memory, locale, screen, player, version).
#pragma once

#include "log/CvnLog.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace lw {

// Writes the report: a line of 69 '=', the labelled values "System Version:", "Memory:",
// "Language:", "Country:", "Metrics:", "Flash Player:", "Program Version:" (labels padded to 17
// characters), the 69 '=' again and an empty separator line. All values are gathered first.
void WriteSystemReport(TCvnLog& log);

// The program version compiled in from the build: "major.minor.release" when `shortForm`, else
// "major.minor.release.build".
std::string GetFileVersionText(bool shortForm);

// The operating system's name and version and the kernel's, for example
// "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64".
std::string GetOSVersionText();

// Total physical memory in whole megabytes: "%d MB".
std::string GetMemoryText();

enum class LocaleItem { Language, Country };

// The English name of the language or the country of the user's locale (LC_ALL, LC_MESSAGES or
// LANG); empty when unknown, and empty when the name has 19 characters or more.
std::string GetLocaleText(LocaleItem item);

// The primary screen's size "width X height" in pixels, or empty when no display is known.
std::string GetScreenMetricsText();

// The version of the SWF playing component shipped in the program folder, or empty.
std::string GetFlashPlayerVersion();

// Pieces of the above, taking their sources as arguments so they can be checked here.

std::string OSVersionText(std::string_view osReleaseText, std::string_view kernelName,
                          std::string_view kernelRelease);
std::string MemoryText(std::uint64_t bytes);

struct LocaleParts {
    std::string language;   // "de"
    std::string territory;  // "DE"
    std::string modifier;   // "euro"
};
// Splits a locale name "language_TERRITORY.codeset@modifier"; "C" and "POSIX" give empty parts.
LocaleParts ParseLocaleName(std::string_view name);

// The English name from the ISO code lists (iso-codes JSON files in `isoCodesFolder`), else
// from the language's locale definition (LC_IDENTIFICATION in `localeSourcesFolder`); empty when
// neither knows it. Not yet cut to fit the report.
std::string EnglishLocaleName(const LocaleParts& locale, LocaleItem item,
                              const std::filesystem::path& isoCodesFolder,
                              const std::filesystem::path& localeSourcesFolder);

// The report keeps a locale value only while it has at most 18 characters; longer ones are empty.
std::string FitLocaleValue(std::string value);

// "width X height" of the first connected output (in name order) of a DRM sysfs folder such as
// /sys/class/drm, from the first line of its "modes" file; empty when there is none.
std::string ScreenMetricsText(const std::filesystem::path& drmFolder);

// The version named by the package.json of the SWF player package (@ruffle-rs/ruffle) found
// under `programFolder`/web, or empty.
std::string SwfPlayerVersion(const std::filesystem::path& programFolder);

} // namespace lw
