// The program folder, the writable folder and the user's XDG folders.
#include "platform/Paths.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace lw {

namespace fs = std::filesystem;

namespace {

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

fs::path ReadProgramFolder() {
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error || executable.empty())
        return fs::current_path(error);
    return executable.parent_path();
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

fs::path UserDirsFile(const fs::path& home) {
    const std::string configHome = EnvironmentValue("XDG_CONFIG_HOME");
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
    static const fs::path folder = ReadProgramFolder();
    return folder;
}

bool IsWritableFolder(const fs::path& folder) {
    std::string probe = (folder / ".leafwright-probe-XXXXXX").string();
    std::vector<char> name(probe.begin(), probe.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(name.data());
    return true;
}

fs::path ChooseWritableFolder(const fs::path& programFolder, const fs::path& userDataFolder) {
    if (IsWritableFolder(programFolder))
        return programFolder;
    return userDataFolder;
}

const fs::path& WritableFolder() {
    static const fs::path folder = [] {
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

fs::path UserDocumentsFolder() {
    return UserFolder("DOCUMENTS", "Documents");
}

fs::path UserPicturesFolder() {
    return UserFolder("PICTURES", "Pictures");
}

std::optional<fs::path> FindUserDir(std::string_view userDirsText, std::string_view name,
                                    const fs::path& home) {
    const std::string key = "XDG_" + std::string(name) + "_DIR";
    while (!userDirsText.empty()) {
        const auto end = userDirsText.find('\n');
        std::string_view line = Trim(userDirsText.substr(0, end));
        userDirsText = end == std::string_view::npos ? std::string_view() : userDirsText.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos || Trim(line.substr(0, equals)) != key)
            continue;
        std::string_view value = Trim(line.substr(equals + 1));
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            return std::nullopt;
        value = value.substr(1, value.size() - 2);
        std::string unescaped;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size())
                ++i;
            unescaped += value[i];
        }
        constexpr std::string_view homePrefix = "$HOME";
        if (unescaped.starts_with(homePrefix)) {
            std::string rest = unescaped.substr(homePrefix.size());
            if (!rest.empty() && rest.front() != '/')
                return std::nullopt;
            while (!rest.empty() && rest.front() == '/')
                rest.erase(0, 1);
            while (!rest.empty() && rest.back() == '/')
                rest.pop_back();
            return rest.empty() ? home : home / rest;
        }
        if (!unescaped.empty() && unescaped.front() == '/') {
            fs::path folder = fs::path(unescaped).lexically_normal();
            if (!folder.has_filename() && folder.has_relative_path())
                folder = folder.parent_path();
            return folder;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace lw
