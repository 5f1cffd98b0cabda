// The program folder, the writable folder and the user's XDG folders.
#include "platform/Paths.h"

#include "platform/PlainText.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace lw {

namespace fs = std::filesystem;

namespace {

// Unset and empty variables both give an empty string, which every caller treats as not set.
std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

fs::path ReadProgramFolder() {
    std::error_code error;
    // The link names the running executable. When it cannot be read, the current folder is used
    // instead; if that also fails, the result is an empty path.
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error || executable.empty())
        return fs::current_path(error);
    return executable.parent_path();
}

fs::path UserDirsFile(const fs::path& home) {
    const std::string configHome = EnvironmentValue("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the other XDG variables are in this file.
    if (!configHome.empty() && fs::path(configHome).is_absolute())
        return fs::path(configHome) / "user-dirs.dirs";
    return home / ".config" / "user-dirs.dirs";
}

fs::path UserFolder(std::string_view name, const char* fallback) {
    const fs::path home = HomeFolder();
    std::error_code error;
    std::string text;
    if (fs::is_regular_file(UserDirsFile(home), error)) {
        std::FILE* file = std::fopen(UserDirsFile(home).c_str(), "rb");
        if (file) {
            char buffer[4096];
            std::size_t n;
            // Reading stops once about 1 MiB has been gathered, and the last chunk may pass that
            // by up to 4096 bytes. A missing or unreadable file leaves text empty, so FindUserDir
            // finds nothing and home/fallback is used.
            while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() < (1u << 20))
                text.append(buffer, n);
            std::fclose(file);
        }
    }
    if (auto folder = FindUserDir(text, name, home))
        return *folder;
    return home / fallback;
}

} // namespace

const fs::path& ProgramFolder() {
    // Computed once, on the first call; later changes of the current folder do not move it.
    static const fs::path folder = ReadProgramFolder();
    return folder;
}

bool IsWritableFolder(const fs::path& folder) {
    std::string probe = (folder / ".leafwright-probe-XXXXXX").string();
    std::vector<char> name(probe.begin(), probe.end());
    name.push_back('\0');
    // mkstemp replaces the XXXXXX with unique characters and creates the file, so success proves a
    // file can be created there; the probe is removed at once. A missing folder also gives false.
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(name.data());
    return true;
}

fs::path ChooseWritableFolder(const fs::path& programFolder, const fs::path& userDataFolder) {
    std::error_code error;
    // The program folder is used only when it lacks the installed marker and a probe file can be
    // made in it; otherwise the per-user data folder is chosen. An error from exists counts as no
    // marker.
    if (!fs::exists(programFolder / kInstalledMarker, error) && IsWritableFolder(programFolder))
        return programFolder;
    return userDataFolder;
}

const fs::path& WritableFolder() {
    static const fs::path folder = [] {
        // Chosen once per process, so UsesUserDataFolder and TempFolder always see the same
        // answer.
        fs::path chosen = ChooseWritableFolder(ProgramFolder(), UserDataFolder());
        std::error_code error;
        fs::create_directories(chosen, error);  // a failure shows later as lost log lines
        return chosen;
    }();
    return folder;
}

bool UsesUserDataFolder() {
    return WritableFolder() != ProgramFolder();
}

fs::path TempFolder() {
    fs::path folder = WritableFolder() / "Temp";
    std::error_code error;
    fs::create_directories(folder, error);
    return folder;
}

fs::path HomeFolder() {
    const std::string home = EnvironmentValue("HOME");
    if (!home.empty())
        return home;
    // Without HOME, the password-database entry of the real user is used, and "/" is the last
    // resort.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

fs::path UserDataFolder() {
    const std::string dataHome = EnvironmentValue("XDG_DATA_HOME");
    if (!dataHome.empty() && fs::path(dataHome).is_absolute())
        return fs::path(dataHome) / "leafwright";
    return HomeFolder() / ".local" / "share" / "leafwright";
}

fs::path UserCacheFolder() {
    const std::string cacheHome = EnvironmentValue("XDG_CACHE_HOME");
    if (!cacheHome.empty() && fs::path(cacheHome).is_absolute())
        return fs::path(cacheHome) / "leafwright";
    return HomeFolder() / ".cache" / "leafwright";
}

fs::path UserDocumentsFolder() {
    return UserFolder("DOCUMENTS", "Documents");
}

fs::path UserPicturesFolder() {
    return UserFolder("PICTURES", "Pictures");
}

std::optional<fs::path> FindUserDir(std::string_view userDirsText, std::string_view name,
                                    const fs::path& home) {
    const std::string key = "XDG_" + std::string(name) + "_DIR";
    std::optional<std::string_view> entry;
    ForEachLine(userDirsText, [&](std::string_view line) {
        line = TrimBlanks(line);
        const auto equals = line.find('=');
        // Comment lines, lines without '=' and other keys are skipped by returning true. Once the
        // matching key's value is kept, the callback returns false, so the first match wins.
        if (line.starts_with('#') || equals == std::string_view::npos || TrimBlanks(line.substr(0, equals)) != key)
            return true;
        entry = TrimBlanks(line.substr(equals + 1));
        return false;
    });
    // The value must be wrapped in double quotes; anything else, such as an unquoted path, gives
    // no result.
    if (!entry || entry->size() < 2 || entry->front() != '"' || entry->back() != '"')
        return std::nullopt;
    const std::string_view quoted = entry->substr(1, entry->size() - 2);
    std::string value;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        // A backslash makes the next character literal; a lone trailing backslash is kept as it
        // is.
        if (quoted[i] == '\\' && i + 1 < quoted.size())
            ++i;
        value += quoted[i];
    }
    constexpr std::string_view kHome = "$HOME";
    if (value.starts_with(kHome)) {
        std::string_view rest = std::string_view(value).substr(kHome.size());
        if (!rest.empty() && rest.front() != '/')
            return std::nullopt;  // "$HOMEWORK/..." names another variable
        while (rest.starts_with('/'))
            rest.remove_prefix(1);
        while (rest.ends_with('/'))
            rest.remove_suffix(1);
        // For example "$HOME/My Docs/" becomes home/"My Docs", and "$HOME" alone becomes home
        // itself.
        return rest.empty() ? home : home / rest;
    }
    if (!value.starts_with('/'))
        return std::nullopt;
    fs::path folder = fs::path(value).lexically_normal();
    // For example "/data//pics/" normalises to "/data/pics/", and dropping its empty filename part
    // gives "/data/pics". "/" stays "/" because it has no relative part.
    if (!folder.has_filename() && folder.has_relative_path())
        folder = folder.parent_path();
    return folder;
}

} // namespace lw
