// The open and save dialogs and the folder browser as host forms: the page shows the host's
// folders, listed here with the dialog's filter, and sends back the folder and the typed or
// selected names; the host checks them (existing files, missing folders) before it closes.
#pragma once

#include "ui/HostForm.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lw {

// One filter of a filter string "Name(*.a)|*.a;*.b|All files|*.*": its name and patterns.
struct FileFilter {
    std::string name;
    std::vector<std::string> patterns;
    bool operator==(const FileFilter&) const = default;
};

// The filters of a filter string, in order. A name without patterns gets "*".
std::vector<FileFilter> ParseFileFilter(const std::string& filter);
// Whether `name` matches `pattern` (`*` and `?`, letter case ignored); "*.*" matches everything.
bool MatchesFilePattern(const std::string& name, const std::string& pattern);

struct FolderEntry {
    std::string name;
    bool isFolder = false;
    std::uintmax_t size = 0;
    std::int64_t modified = 0; // seconds since 1970
};

// The entries of `folder`: subfolders first, then the files matching any of `patterns` (all files
// when empty); each group sorted by name ignoring letter case; names starting with "." are left
// out. Throws std::runtime_error naming the folder when it cannot be read.
std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder, const std::vector<std::string>& patterns,
                                    bool foldersOnly = false);

// The places offered beside the folder list: home, documents, pictures, desktop, the file system.
nlohmann::json FolderPlaces();

class TFileDialog : public HostForm {
public:
    enum class Mode { Open, Save };

    TFileDialog(UiChannel& ui, Mode mode, std::string caption);

    // Shows the dialog; true when the user chose (and the checks accepted) one or more files.
    bool Execute();

    std::string Filter;                 // "Name|*.ext|..."
    int FilterIndex = 1;                // one-based, as chosen when Execute returns
    std::filesystem::path InitialDir;   // empty or missing: the home folder
    std::string FileName;               // the name shown first; after Execute the chosen path
    std::string DefaultExt;             // appended (save) to a typed name without extension
    bool AllowMultiSelect = false;      // open only
    bool FileMustExist = true;          // open only
    bool OverwritePrompt = false;       // save only: ask before choosing an existing file
    std::vector<std::filesystem::path> Files; // what was chosen

protected:
    nlohmann::json Describe() const override;
    std::string Summary() const override;

private:
    void List(const nlohmann::json& value);
    void Accept(const nlohmann::json& value);
    // Sends a new folder listing (or the reason it cannot be listed) to the page.
    void SendListing(int formId, const std::filesystem::path& folder, int filterIndex);
    std::vector<std::string> Patterns(int filterIndex) const;
    bool ConfirmChoice(std::vector<std::filesystem::path>& chosen);

    Mode mode_;
};

class TOpenDialog : public TFileDialog {
public:
    explicit TOpenDialog(UiChannel& ui, std::string caption = "Open") : TFileDialog(ui, Mode::Open, std::move(caption)) {}
};

class TSaveDialog : public TFileDialog {
public:
    explicit TSaveDialog(UiChannel& ui, std::string caption = "Save As")
        : TFileDialog(ui, Mode::Save, std::move(caption)) {}
};

// The folder browser: the page lists folders only and returns the folder chosen.
class TBrowseForFolder : public HostForm {
public:
    TBrowseForFolder(UiChannel& ui, std::string title, std::filesystem::path initialDir);

    bool Execute();
    const std::filesystem::path& Folder() const { return folder_; }

protected:
    nlohmann::json Describe() const override;
    std::string Summary() const override { return Caption(); }

private:
    std::filesystem::path initialDir_;
    std::filesystem::path folder_;
};

// The folder a dialog opens in: `wanted` when it is an existing folder, else its nearest
// existing parent, else the home folder.
std::filesystem::path DialogStartFolder(const std::filesystem::path& wanted);

} // namespace lw
