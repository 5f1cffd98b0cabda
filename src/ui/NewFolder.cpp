// Checking a new folder's name and making the folder.
#include "ui/NewFolder.h"

#include <stdexcept>
#include <system_error>

namespace lw {

namespace fs = std::filesystem;

// Only spaces and tabs at both ends are trimmed: "  My photos\t" becomes "My photos". An all-blank
// name finds no first character, so it ends up empty.
fs::path MakeNewFolder(const fs::path& parent, const std::string& typed) {
    const std::size_t first = typed.find_first_not_of(" \t");
    const std::size_t last = typed.find_last_not_of(" \t");
    const std::string name = first == std::string::npos ? std::string() : typed.substr(first, last - first + 1);
    if (name.empty())
        throw std::runtime_error("Please type a name for the new folder.");
    // The checks run in this order and the first failing one gives the message.
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        throw std::runtime_error("A folder name cannot contain \"/\".");
    if (name == "." || name == "..")
        throw std::runtime_error("\"" + name + "\" is not a name for a folder.");
    // size() counts bytes, so a name of fewer characters can still be too long when they take
    // several bytes each.
    if (name.size() > 255)
        throw std::runtime_error("The folder name is too long: at most 255 bytes.");
    const fs::path folder = parent / name;
    std::error_code error;
    // symlink_status counts a link with this name as taken even when it points nowhere.
    if (fs::exists(fs::symlink_status(folder, error)))
        throw std::runtime_error("\"" + name + "\" already exists in this folder.");
    // False with no error code means nothing was made; the message then gives the generic reason.
    if (!fs::create_directory(folder, error) || error)
        throw std::runtime_error("Cannot make the folder \"" + folder.string() + "\": " +
                                 (error ? error.message() : std::string("it could not be made")));
    return folder;
}

} // namespace lw
