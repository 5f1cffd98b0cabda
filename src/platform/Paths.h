// Where the program finds its files: the program folder (the running executable's folder), the
// writable folder for Log/, Temp/, path.cfg, Templates.xml and the user's templates, and the
// user's own folders.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace lw {

// The folder of the running executable (from /proc/self/exe), without a trailing separator.
// Installation resources (res/, skin/, flmres.dat, URL.cfg) are read from here.
const std::filesystem::path& ProgramFolder();

// The folder the program writes into: Log/, Temp/, path.cfg, Templates.xml, the update check's
// downloads (update.ini, "what is new.xml") and the user's own templates (res/Template/Custom).
// The program folder when it is writable and not an installed one, else UserDataFolder() (created
// on demand). Decided once per process.
const std::filesystem::path& WritableFolder();

// True when WritableFolder() is not the program folder (the log says so at start-up).
bool UsesUserDataFolder();

// The subfolder "Temp" of the writable folder, created on demand (working copies, previews).
std::filesystem::path TempFolder();

// The user's home folder: $HOME, else the password database entry.
std::filesystem::path HomeFolder();

// $XDG_DATA_HOME/leafwright when that variable holds an absolute path, else
// ~/.local/share/leafwright. Not created here.
std::filesystem::path UserDataFolder();

// $XDG_CACHE_HOME/leafwright when that variable holds an absolute path, else ~/.cache/leafwright.
// Not created here.
std::filesystem::path UserCacheFolder();

// The user's documents and pictures folders: the XDG user folders DOCUMENTS and PICTURES from
// user-dirs.dirs, falling back to ~/Documents and ~/Pictures.
std::filesystem::path UserDocumentsFolder();
std::filesystem::path UserPicturesFolder();

// Pieces of the above, exposed so they can be checked without touching the real environment.

// Reads XDG_<name>_DIR from the text of a user-dirs.dirs file ("$HOME/..." or an absolute path,
// in double quotes). Nothing when the entry is missing or not of that form.
std::optional<std::filesystem::path> FindUserDir(std::string_view userDirsText, std::string_view name,
                                                 const std::filesystem::path& home);

// The file an installed program folder holds (the package puts it there): such a folder is never
// written to, even by a user who could (the superuser), so the package's files stay its own.
inline constexpr const char* kInstalledMarker = "installed.txt";

// The program folder when a file can be created in it and it holds no kInstalledMarker, else the
// user data folder.
std::filesystem::path ChooseWritableFolder(const std::filesystem::path& programFolder,
                                           const std::filesystem::path& userDataFolder);

// True when the current user may create files in `folder` (an existing folder).
bool IsWritableFolder(const std::filesystem::path& folder);

} // namespace lw
