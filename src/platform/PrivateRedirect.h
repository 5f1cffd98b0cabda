// The page the browser is started on: a small file, readable by the user alone, that sends the
// browser on to the editor's address. The address holds the session token, which must not appear
// on a command line (every local user can read those).
#pragma once

#include <filesystem>
#include <string>

namespace lw {

// Writes "leafwright-editor.html" into `folder` (mode 0600, replacing an earlier one; a link in
// its place is refused) and returns its path. Throws std::runtime_error when it cannot be written.
std::filesystem::path WritePrivateRedirect(const std::filesystem::path& folder, const std::string& address);

// A folder of this process's own (mode 0700, fresh random name under the temporary folder), for
// when no runtime folder can be trusted. Throws std::runtime_error when none can be made.
std::filesystem::path MakePrivateFolder();

// "file://" + the path, each byte that is not unreserved percent-encoded.
std::string FileAddress(const std::filesystem::path& file);

} // namespace lw
