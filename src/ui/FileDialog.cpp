// File dialogs: filter strings, folder listings, the page's listing requests and the checks made
// before a choice is accepted.
#include "ui/FileDialog.h"

#include "platform/Paths.h"
#include "ui/MessageBox.h"
#include "ui/NewFolder.h"
#include "ui/UiChannel.h"
#include "ui/UiVocabulary.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace lw {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
    // The cast through unsigned char keeps bytes above 127 from reaching std::tolower as negative
    // values; only single bytes are lowered.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// '*' tries every remaining suffix of the name against the rest of the pattern, '?' takes any one
// character, others must be equal. Example: "a*.txt" on "ab.txt": after 'a', '*' tries "b.txt"
// against ".txt" (fails), then ".txt" (matches).
bool WildMatch(const char* name, const char* pattern) {
    for (; *pattern != '\0'; ++pattern) {
        if (*pattern == '*') {
            for (const char* rest = name;; ++rest) {
                if (WildMatch(rest, pattern + 1))
                    return true;
                if (*rest == '\0')
                    return false;
            }
        }
        if (*name == '\0' || (*pattern != '?' && *pattern != *name))
            return false;
        ++name;
    }
    // The name must be used up as well, so "a?" does not match "abc".
    return *name == '\0';
}

std::int64_t ModifiedSeconds(const fs::directory_entry& entry) {
    std::error_code error;
    // A time that cannot be read gives 0 instead of failing the whole listing; file_clock::to_sys
    // turns it into seconds since the Unix epoch.
    const auto stamp = entry.last_write_time(error);
    if (error)
        return 0;
    const auto system = std::chrono::file_clock::to_sys(stamp);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

nlohmann::json EntriesJson(const std::vector<FolderEntry>& entries) {
    nlohmann::json list = nlohmann::json::array();
    for (const FolderEntry& entry : entries)
        list.push_back({{"name", entry.name}, {"folder", entry.isFolder}, {"size", entry.size},
                        {"modified", entry.modified}});
    return list;
}

// What the page shows for one folder: the folder, its parent and its entries, or why not.
nlohmann::json Listing(const fs::path& folder, const std::vector<std::string>& patterns, bool foldersOnly) {
    // The parent of "/" is "/" itself, so going up from the root stays at the root.
    nlohmann::json changes = {{"folder", folder.string()}, {"parent", folder.parent_path().string()}};
    // A folder that cannot be listed still reports folder and parent, with no entries and the
    // reason in "error", so the page can show why and move elsewhere.
    try {
        changes["entries"] = EntriesJson(ListFolder(folder, patterns, foldersOnly));
    } catch (const std::runtime_error& error) {
        changes["entries"] = nlohmann::json::array();
        changes["error"] = error.what();
    }
    return changes;
}

void SendUpdate(UiChannel& ui, int formId, nlohmann::json changes) {
    ui.Send({{"type", ui_message::FormUpdate}, {"id", formId}, {"changes", std::move(changes)}});
}

std::string TextOf(const nlohmann::json& value, const char* key) {
    const auto text = value.find(key);
    // A missing key or a value that is not a string gives an empty string instead of throwing.
    return text != value.end() && text->is_string() ? text->get<std::string>() : std::string();
}

// A typed name: "~" is the home folder, absolute paths stand, anything else is in `folder`.
fs::path Resolve(const fs::path& folder, const std::string& name) {
    // Only "~" and names starting with "~/" expand; "~name" is an ordinary relative name.
    // lexically_normal folds "." and ".." without touching the disk, e.g. folder "/home/a" and
    // name "../b" give "/home/b".
    if (name == "~")
        return HomeFolder();
    if (name.rfind("~/", 0) == 0)
        return HomeFolder() / name.substr(2);
    const fs::path typed(name);
    return (typed.is_absolute() ? typed : folder / typed).lexically_normal();
}

// The New Folder button of both dialogs: the folder is made in the folder shown and then shown
// itself; a name that cannot be used is said in a message box. Returns the folder made, if any.
std::optional<fs::path> CreateFolder(HostForm& form, UiChannel& ui, const nlohmann::json& value) {
    try {
        // Both the parent path and the new name come from the page; an empty or relative path is
        // taken inside the home folder.
        return MakeNewFolder(Resolve(HomeFolder(), TextOf(value, "path")), TextOf(value, "name"));
    } catch (const std::runtime_error& error) {
        ShowMessageBox(ui, error.what(), form.Caption(), MsgButtons::OK, MsgIcon::Warning);
        return std::nullopt;
    }
}

fs::path WithoutTrailingSeparator(fs::path path) {
    std::string text = path.string();
    // Without this, parent_path of "/a/b/" is "/a/b" and climbing would not move; a lone "/" is
    // kept.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

// Names and pattern lists alternate between '|', patterns are split on ';' and trimmed. Example:
// "Images|*.png; *.jpg|All" gives Images with *.png and *.jpg, and All with "*" because it has no
// list. An empty string gives no filters.
std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(filter);
    while (std::getline(in, part, '|'))
        parts.push_back(part);
    std::vector<FileFilter> filters;
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        FileFilter entry{parts[i], {}};
        std::istringstream patterns(i + 1 < parts.size() ? parts[i + 1] : "*");
        for (std::string pattern; std::getline(patterns, pattern, ';');) {
            // An all-blank pattern trims to empty here and is then skipped.
            pattern.erase(0, pattern.find_first_not_of(' '));
            pattern.erase(pattern.find_last_not_of(' ') + 1);
            if (!pattern.empty())
                entry.patterns.push_back(pattern);
        }
        if (entry.patterns.empty())
            entry.patterns.push_back("*");
        filters.push_back(std::move(entry));
    }
    return filters;
}

bool MatchesFilePattern(const std::string& name, const std::string& pattern) {
    // Both forms match every name, also names without a dot, which WildMatch would refuse for
    // "*.*".
    if (pattern == "*.*" || pattern == "*")
        return true;
    return WildMatch(Lower(name).c_str(), Lower(pattern).c_str());
}

std::vector<FolderEntry> ListFolder(const fs::path& folder, const std::vector<std::string>& patterns,
                                    bool foldersOnly) {
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    // A folder that cannot be opened throws with the system's reason; Listing turns it into the
    // page's error field.
    if (error)
        throw std::runtime_error("cannot list the folder '" + folder.string() + "': " + error.message());
    std::vector<FolderEntry> folders, files;
    for (fs::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            throw std::runtime_error("cannot list the folder '" + folder.string() + "': " + error.message());
        const std::string name = it->path().filename().string();
        // Names starting with '.' are hidden from every listing.
        if (name.empty() || name.front() == '.')
            continue;
        std::error_code statError;
        // is_directory follows links, so a link to a folder lists as a folder; an entry whose
        // status cannot be read is neither a folder nor a regular file and is skipped.
        if (it->is_directory(statError)) {
            folders.push_back({name, true, 0, ModifiedSeconds(*it)});
            continue;
        }
        if (foldersOnly || !it->is_regular_file(statError))
            continue;
        // No patterns means every regular file is kept.
        const bool wanted = patterns.empty() || std::any_of(patterns.begin(), patterns.end(), [&](const std::string& p) {
                                return MatchesFilePattern(name, p);
                            });
        if (wanted)
            files.push_back({name, false, it->file_size(statError), ModifiedSeconds(*it)});
    }
    // Case-insensitive order, ties broken by the exact bytes, so "A.txt" comes before "a.txt" in
    // every listing.
    const auto byName = [](const FolderEntry& a, const FolderEntry& b) {
        const std::string la = Lower(a.name), lb = Lower(b.name);
        return la != lb ? la < lb : a.name < b.name;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    // Folders come first, then files, each group sorted on its own.
    folders.insert(folders.end(), files.begin(), files.end());
    return folders;
}

nlohmann::json FolderPlaces() {
    nlohmann::json places = nlohmann::json::array();
    // A place is offered only when it is a folder at the time of the call.
    const auto add = [&](const char* name, const fs::path& path) {
        std::error_code error;
        if (fs::is_directory(path, error))
            places.push_back({{"name", name}, {"path", path.string()}});
    };
    add("Home", HomeFolder());
    add("Documents", UserDocumentsFolder());
    add("Pictures", UserPicturesFolder());
    add("Desktop", HomeFolder() / "Desktop");
    add("Computer", "/");
    return places;
}

// Climbs to the nearest existing folder. Example: "/data/gone/x/" is trimmed to "/data/gone/x",
// then tried as "/data/gone" and "/data"; an empty or relative path, or no existing ancestor,
// gives the home folder.
fs::path DialogStartFolder(const fs::path& wanted) {
    std::error_code error;
    fs::path folder = WithoutTrailingSeparator(wanted);
    while (!folder.empty() && folder.is_absolute()) {
        if (fs::is_directory(folder, error))
            return folder;
        // The root is its own parent; this ends the climb when even "/" is not a folder.
        if (folder == folder.parent_path())
            break;
        folder = folder.parent_path();
    }
    return HomeFolder();
}

TFileDialog::TFileDialog(UiChannel& ui, Mode mode, std::string caption)
    : HostForm(ui, mode == Mode::Open ? "openDialog" : "saveDialog", std::move(caption)), mode_(mode) {
    On("folder", "list", [this](const nlohmann::json& value) { List(value); });
    On("folder", "create", [this](const nlohmann::json& value) {
        if (const std::optional<fs::path> made = CreateFolder(*this, Ui(), value))
            SendListing(Id(), *made, FilterIndex);
    });
    On("btnOK", "click", [this](const nlohmann::json& value) { Accept(value); });
    On("cancel", "click", [this](const nlohmann::json&) { Close(ModalResult::Cancel); });
}

bool TFileDialog::Execute() {
    // Clearing first keeps a cancelled run from returning the files of an earlier one; OK with no
    // files still counts as failure.
    Files.clear();
    return ShowModal() == ModalResult::OK && !Files.empty();
}

std::vector<std::string> TFileDialog::Patterns(int filterIndex) const {
    const std::vector<FileFilter> filters = ParseFileFilter(Filter);
    if (filters.empty())
        return {};
    // The index is 1-based and clamped: 0 gives the first filter, 9 with three filters the third.
    // An empty Filter gives no patterns, which ListFolder takes as every file.
    const int index = std::clamp(filterIndex, 1, static_cast<int>(filters.size()));
    return filters[static_cast<std::size_t>(index - 1)].patterns;
}

nlohmann::json TFileDialog::Describe() const {
    nlohmann::json description = HostForm::Describe();
    nlohmann::json filters = nlohmann::json::array();
    for (const FileFilter& filter : ParseFileFilter(Filter))
        filters.push_back({{"name", filter.name}, {"patterns", filter.patterns}});
    const int count = static_cast<int>(filters.size());
    // The same clamp as Patterns, so the filter the page selects and the first listing agree.
    const int filterIndex = count == 0 ? 1 : std::clamp(FilterIndex, 1, count);
    const fs::path start = DialogStartFolder(InitialDir);
    description["mode"] = mode_ == Mode::Open ? "open" : "save";
    description["filters"] = filters;
    description["filterIndex"] = filterIndex;
    // Only the name part of FileName is shown; the start folder comes from InitialDir alone.
    description["fileName"] = fs::path(FileName).filename().string();
    description["multiSelect"] = mode_ == Mode::Open && AllowMultiSelect;
    description["okCaption"] = mode_ == Mode::Open ? "Open" : "Save";
    description["places"] = FolderPlaces();
    description.update(Listing(start, Patterns(filterIndex), false));
    return description;
}

std::string TFileDialog::Summary() const { return Caption() + " (" + Filter + ")"; }

void TFileDialog::List(const nlohmann::json& value) {
    // The page's current filter wins; FilterIndex changes only when a choice is accepted.
    const int filterIndex = value.contains("filter") && value["filter"].is_number_integer() ? value["filter"].get<int>() : FilterIndex;
    SendListing(Id(), Resolve(HomeFolder(), TextOf(value, "path")), filterIndex);
}

void TFileDialog::SendListing(int formId, const fs::path& folder, int filterIndex) {
    if (formId == 0)
        return;
    SendUpdate(Ui(), formId, Listing(folder, Patterns(filterIndex), false));
}

void TFileDialog::Accept(const nlohmann::json& value) {
    // An empty folder from the page resolves to the home folder.
    const fs::path folder = Resolve(HomeFolder(), TextOf(value, "folder"));
    const int filterIndex =
        value.contains("filter") && value["filter"].is_number_integer() ? value["filter"].get<int>() : FilterIndex;
    std::vector<std::string> names;
    if (const auto list = value.find("names"); list != value.end() && list->is_array())
        for (const nlohmann::json& name : *list)
            if (name.is_string() && !name.get<std::string>().empty())
                names.push_back(name.get<std::string>());
    // A choice with no usable names is ignored and the dialog stays open.
    if (names.empty())
        return;
    // Several names are accepted only in Open mode with AllowMultiSelect.
    if (names.size() > 1 && !(mode_ == Mode::Open && AllowMultiSelect)) {
        ShowMessageBox(Ui(), "Choose one file only.", Caption(), MsgButtons::OK, MsgIcon::Warning);
        return;
    }
    std::vector<fs::path> chosen;
    for (const std::string& name : names)
        chosen.push_back(Resolve(folder, name));
    std::error_code error;
    // A typed folder opens that folder instead of choosing it.
    if (chosen.size() == 1 && fs::is_directory(chosen.front(), error)) {
        SendListing(Id(), chosen.front(), filterIndex);
        return;
    }
    // ConfirmChoice may change chosen, adding DefaultExt in Save mode.
    if (!ConfirmChoice(chosen))
        return;
    // These are set only after the checks pass, so a refused choice leaves the earlier values in
    // place.
    FilterIndex = filterIndex;
    Files = chosen;
    FileName = chosen.front().string();
    Close(ModalResult::OK);
}

bool TFileDialog::ConfirmChoice(std::vector<fs::path>& chosen) {
    std::error_code error;
    switch (mode_) {
    case Mode::Open:
        // The first missing file stops the check; without FileMustExist any path is accepted,
        // existing or not.
        for (const fs::path& file : chosen)
            if (FileMustExist && !fs::is_regular_file(file, error)) {
                ShowMessageBox(Ui(), file.string() + "\nFile not found.\nCheck the file name and try again.", Caption(),
                               MsgButtons::OK, MsgIcon::Warning);
                return false;
            }
        return true;
    case Mode::Save: {
        fs::path& file = chosen.front();
        // Example: DefaultExt "pdf" or ".pdf" turns "report" into "report.pdf", while "report.txt"
        // keeps its extension.
        if (!DefaultExt.empty() && !file.has_extension())
            file += DefaultExt.front() == '.' ? DefaultExt : "." + DefaultExt;
        if (!fs::is_directory(file.parent_path(), error)) {
            ShowMessageBox(Ui(), file.string() + "\nThe folder does not exist.\nCheck the path and try again.",
                           Caption(), MsgButtons::OK, MsgIcon::Warning);
            return false;
        }
        // Reached when adding DefaultExt names an existing folder; the dialog stays open with no
        // message.
        if (fs::is_directory(file, error))
            return false;
        if (OverwritePrompt && fs::exists(file, error))
            return ShowMessageBox(Ui(), file.filename().string() + " already exists.\nDo you want to replace it?",
                                  Caption(), MsgButtons::YesNo, MsgIcon::Warning) == ModalResult::Yes;
        return true;
    }
    }
    // Only reached for a mode the switch does not name.
    return false;
}

TBrowseForFolder::TBrowseForFolder(UiChannel& ui, std::string title, fs::path initialDir)
    : HostForm(ui, "folderBrowser", std::move(title)), initialDir_(std::move(initialDir)) {
    On("folder", "list", [this](const nlohmann::json& value) {
        if (Id() != 0)
            SendUpdate(Ui(), Id(), Listing(Resolve(HomeFolder(), TextOf(value, "path")), {}, true));
    });
    On("folder", "create", [this](const nlohmann::json& value) {
        if (const std::optional<fs::path> made = CreateFolder(*this, Ui(), value); made && Id() != 0)
            SendUpdate(Ui(), Id(), Listing(*made, {}, true));
    });
    On("btnOK", "click", [this](const nlohmann::json& value) {
        const fs::path folder = Resolve(HomeFolder(), TextOf(value, "folder"));
        std::error_code error;
        // An empty folder from the page means the home folder; a path that is not a folder keeps
        // the dialog open.
        if (!fs::is_directory(folder, error)) {
            ShowMessageBox(Ui(), folder.string() + "\nThe folder does not exist.", Caption(), MsgButtons::OK,
                           MsgIcon::Warning);
            return;
        }
        folder_ = folder;
        Close(ModalResult::OK);
    });
    On("cancel", "click", [this](const nlohmann::json&) { Close(ModalResult::Cancel); });
}

// OK arrives only through btnOK after the folder was checked, so folder_ is set whenever this
// returns true.
bool TBrowseForFolder::Execute() { return ShowModal() == ModalResult::OK; }

nlohmann::json TBrowseForFolder::Describe() const {
    nlohmann::json description = HostForm::Describe();
    description["places"] = FolderPlaces();
    description["okCaption"] = "OK";
    // The first listing starts at the nearest existing folder of initialDir_, or at home.
    description.update(Listing(DialogStartFolder(initialDir_), {}, true));
    return description;
}

} // namespace lw
