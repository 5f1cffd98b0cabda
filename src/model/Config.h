// The application's configuration files: path.cfg (the folder each kind of file was last picked
// from), the control bars' config.ini (slice margins of the bar images) and URL.cfg (web pages).
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace lw {

// The keys of path.cfg, in the order of a newly written file. The names are part of the file.
enum class PathKey {
    photoPath,
    logoPath,
    musicPath,
    swfBgPath,
    pageBgPath,
    coverBGPath,
    controlButtonPath,
    controlBar,
    ProjectPath,
};
inline constexpr std::size_t kPathKeyCount = 9;

// The element name of a key in path.cfg ("photoPath", ..., "ProjectPath").
std::string_view PathKeyName(PathKey key);

// The folders the defaults of path.cfg are made from.
struct ConfigFolders {
    std::filesystem::path programFolder;    // the res/... defaults
    std::filesystem::path picturesFolder;   // photoPath, logoPath
    std::filesystem::path documentsFolder;  // ProjectPath
};

// The running program's folders: ProgramFolder(), UserPicturesFolder(), UserDocumentsFolder().
ConfigFolders ProgramConfigFolders();

// The default text of a key: the pictures folder with a trailing separator; the program folder +
// "res/Music" (and the other res/ folders) without one; the documents folder +
// "Corvane/Leafwright Project".
std::string DefaultPathValue(PathKey key, const ConfigFolders& folders);

// The single in-memory copy of path.cfg. Values are empty until Load; a key missing from the
// file stays empty.
class TConfig {
public:
    TConfig(std::filesystem::path file, ConfigFolders folders);

    // path.cfg in the writable folder, with the running program's folders for its defaults.
    static std::filesystem::path ProgramConfigFile();

    // Writes the default file when it does not exist, then reads every known key's text (the
    // first element of that exact name). A file that does not parse is kept beside as
    // "path.cfg.bad" and replaced by the defaults; that, and a default file that cannot be
    // written, are logged and the defaults are used. Never throws.
    void Load();

    // Brings the file up to date with one value: the first child of the document element named
    // exactly `key` gets `folder` as its text; when there is none, a new element is appended. The
    // whole file is rewritten safely (new file, then rename). Does not change the in-memory values.
    // Throws std::runtime_error naming the file when it cannot be written.
    void Set(std::string_view key, const std::string& folder);

    const std::string& Value(PathKey key) const;
    void SetValue(PathKey key, std::string folder);

    // Set in the file and in memory at once.
    void Remember(PathKey key, const std::string& folder);

    const std::filesystem::path& FileName() const { return file_; }

private:
    std::filesystem::path file_;
    ConfigFolders folders_;
    std::array<std::string, kPathKeyCount> values_;
};

// The slice margins of a control bar's images, in pixels.
struct BarMargins {
    int left = 20;
    int right = 20;
    int top = 10;
    int bottom = 10;
    bool operator==(const BarMargins&) const = default;
};

// Reads section "Info", keys "Left", "Right", "Top", "Bottom" of a control bar's config.ini.
// Each value is decimal or "0x" hexadecimal; a missing file, section or key, a value that is not
// a number or a negative one gives that margin's default (20, 20, 10, 10).
BarMargins ReadBarMargins(const std::filesystem::path& configIni);

// The built-in address of the maker's home page, used when URL.cfg names none.
inline constexpr std::string_view kDefaultHomePage = "https://www.corvane.com/";

// The address under `key` ("HomePage", "HelpPage") of section "CorvaneURL" in `urlCfg`, or
// kDefaultHomePage when the file, the key or a value is missing.
std::string ReadURLConfig(const std::filesystem::path& urlCfg, std::string_view key);

// As above, with URL.cfg of the program folder.
std::string ReadURLConfig(std::string_view key);

} // namespace lw
