// path.cfg (the last-used folders), the control bars' config.ini and URL.cfg.
#include "model/Config.h"

#include "log/CvnLog.h"
#include "model/IniFile.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"

#include <pugixml.hpp>

#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace lw {

namespace fs = std::filesystem;

namespace {

// The folder a default is built on; DefaultPathValue switches on it, and `below` is only used for
// Program and Documents.
enum class DefaultBase { Pictures, Program, Documents };

struct PathKeyEntry {
    PathKey key;
    std::string_view name;
    DefaultBase base;
    std::string_view below;  // appended to the base folder
};

// The keys of path.cfg with their defaults, in the order of a newly written file.
constexpr std::array<PathKeyEntry, kPathKeyCount> kPathKeys = {{
    {PathKey::photoPath, "photoPath", DefaultBase::Pictures, ""},
    {PathKey::logoPath, "logoPath", DefaultBase::Pictures, ""},
    {PathKey::musicPath, "musicPath", DefaultBase::Program, "res/Music"},
    {PathKey::swfBgPath, "swfBgPath", DefaultBase::Program, "res/SwfBg"},
    {PathKey::pageBgPath, "pageBgPath", DefaultBase::Program, "res/PageBg"},
    {PathKey::coverBGPath, "coverBGPath", DefaultBase::Program, "res/PageBg"},
    {PathKey::controlButtonPath, "controlButtonPath", DefaultBase::Program, "res/ControlBar/Button"},
    {PathKey::controlBar, "controlBar", DefaultBase::Program, "res/ControlBar/Background"},
    {PathKey::ProjectPath, "ProjectPath", DefaultBase::Documents, "Corvane/Leafwright Project"},
}};

// Checked at compile time so that indexing kPathKeys and values_ by a PathKey's number lands on
// that key's row; reordering the enum or the table without the other stops the build.
constexpr bool KeysInEnumOrder() {
    for (std::size_t i = 0; i < kPathKeys.size(); ++i)
        if (static_cast<std::size_t>(kPathKeys[i].key) != i)
            return false;
    return true;
}
static_assert(KeysInEnumOrder(), "the path.cfg key table follows the order of PathKey");

constexpr std::string_view kRootName = "Path";

const PathKeyEntry& EntryOf(PathKey key) {
    return kPathKeys[static_cast<std::size_t>(key)];
}

// Appends '/' unless the text already ends in one: "/home/u/Pictures" gives "/home/u/Pictures/",
// and an empty folder gives "/". Only '/' is recognised, so a text ending in a backslash still
// gets '/' added.
std::string WithTrailingSeparator(const fs::path& folder) {
    std::string text = folder.string();
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

// A key becomes an element name: letters, digits, '_', '-', '.', not starting with a digit,
// '-' or '.'.
bool IsElementName(std::string_view key) {
    if (key.empty())
        return false;
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // The first character must be a letter or '_', so "9x", "-x" and ".x" are refused while
    // "x-9.a" passes.
    if (!letter(key.front()))
        return false;
    for (char c : key)
        if (!letter(c) && !digit(c) && c != '-' && c != '.')
            return false;
    return true;
}

void BuildDefaultDocument(pugi::xml_document& document, const ConfigFolders& folders) {
    // reset drops whatever a failed parse left in the document, so the defaults go into an empty
    // one.
    document.reset();
    pugi::xml_node root = document.append_child(std::string(kRootName).c_str());
    for (const auto& entry : kPathKeys)
        root.append_child(std::string(entry.name).c_str())
            .text()
            .set(DefaultPathValue(entry.key, folders).c_str());
}

std::string DocumentText(pugi::xml_document& document) {
    // Always one declaration naming the encoding, whatever the file held before.
    while (document.first_child().type() == pugi::node_declaration)
        document.remove_child(document.first_child());
    pugi::xml_node declaration = document.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    std::ostringstream text;
    // Written as UTF-8 with two-space indentation; the document itself is changed, so the new
    // declaration stays in it after the call.
    document.save(text, "  ", pugi::format_indent, pugi::encoding_utf8);
    return text.str();
}

void WriteDocument(const fs::path& file, pugi::xml_document& document) {
    WriteFileSafely(file, DocumentText(document));
}

// Why the text of path.cfg cannot be used, or empty when it can.
std::string ParseProblem(const std::string& text, pugi::xml_document& document) {
    // Declarations and comments are kept as nodes so that Set, which rewrites the whole file,
    // carries the file's comments over; DocumentText then replaces the old declarations with one.
    const pugi::xml_parse_result result = document.load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_declaration | pugi::parse_comments);
    if (!result)
        return std::string(result.description()) + " at offset " + std::to_string(result.offset);
    const pugi::xml_node root = document.document_element();
    // A text holding only a declaration or comments parses but has no root, and is treated like a
    // parse error.
    if (!root)
        return "no document element";
    // The root name is compared exactly, so "path" is refused.
    if (std::string_view(root.name()) != kRootName)
        return "the document element is '" + std::string(root.name()) + "', not '" + std::string(kRootName) + "'";
    return {};
}

// Reads path.cfg into `document`: writes the defaults first when the file is missing; a file
// that does not parse is kept as path.cfg.bad and replaced by the defaults (logged). Throws
// std::runtime_error when the file cannot be read or written.
void ReadOrRepair(const fs::path& file, const ConfigFolders& folders, pugi::xml_document& document) {
    std::error_code error;
    // An error while checking for the file counts as a missing file, so the defaults are written.
    if (!fs::exists(file, error)) {
        BuildDefaultDocument(document, folders);
        WriteDocument(file, document);
        return;
    }
    const std::string text = ReadWholeFile(file);
    const std::string problem = ParseProblem(text, document);
    if (problem.empty())
        return;
    fs::path kept = file;
    kept += ".bad";
    fs::rename(file, kept, error);
    // When the rename fails nothing is written, so the unparsable file stays where it was and the
    // caller gets the exception.
    if (error)
        throw std::runtime_error("path.cfg \"" + file.string() + "\" does not parse (" + problem +
                                 ") and cannot be kept as \"" + kept.string() + "\": " + error.message());
    BuildDefaultDocument(document, folders);
    WriteDocument(file, document);
    // Logged only after the defaults are on disk, so the message can say they were written.
    AppLog().WriteLine("[Host]: Error:path.cfg \"" + file.string() + "\" does not parse (" + problem +
                       "); kept as \"" + kept.string() + "\", defaults written");
}

} // namespace

std::string_view PathKeyName(PathKey key) {
    return EntryOf(key).name;
}

ConfigFolders ProgramConfigFolders() {
    return {ProgramFolder(), UserPicturesFolder(), UserDocumentsFolder()};
}

std::string DefaultPathValue(PathKey key, const ConfigFolders& folders) {
    const PathKeyEntry& entry = EntryOf(key);
    switch (entry.base) {
    case DefaultBase::Pictures:
        return WithTrailingSeparator(folders.picturesFolder);
    case DefaultBase::Program:
        // Program defaults are joined with operator/, so they end without a separator: "/opt/app"
        // and "res/Music" give "/opt/app/res/Music".
        return (folders.programFolder / entry.below).string();
    case DefaultBase::Documents:
        // Documents defaults are text concatenation: "/home/u/Documents" gives
        // "/home/u/Documents/" followed by the entry's `below` text.
        return WithTrailingSeparator(folders.documentsFolder) + std::string(entry.below);
    }
    // Reached only with a value outside the enum.
    return {};
}

TConfig::TConfig(fs::path file, ConfigFolders folders) : file_(std::move(file)), folders_(std::move(folders)) {}

fs::path TConfig::ProgramConfigFile() {
    return WritableFolder() / "path.cfg";
}

void TConfig::Load() {
    // Cleared first so a key the file lacks reads as empty instead of keeping an earlier Load's
    // value.
    values_ = {};
    pugi::xml_document document;
    try {
        ReadOrRepair(file_, folders_, document);
    } catch (const std::runtime_error& error) {
        AppLog().WriteLine(std::string("[Host]: Error:") + error.what() + "; using the default folders");
        BuildDefaultDocument(document, folders_);
    }
    // found lets the first element of a name win and ignores later duplicates. Comments and text
    // nodes are skipped, and names match exactly, so "PhotoPath" does not count for photoPath.
    std::array<bool, kPathKeyCount> found{};
    for (pugi::xml_node child : document.document_element().children()) {
        if (child.type() != pugi::node_element)
            continue;
        for (const auto& entry : kPathKeys) {
            const auto index = static_cast<std::size_t>(entry.key);
            if (!found[index] && entry.name == child.name()) {
                values_[index] = child.text().get();
                found[index] = true;
            }
        }
    }
}

void TConfig::Set(std::string_view key, const std::string& folder) {
    // pugixml does not check element names, so without this a key such as "my path" would be
    // written as given, and the next read would fail to parse the file and set it aside.
    if (!IsElementName(key))
        throw std::runtime_error("path.cfg: '" + std::string(key) + "' cannot be a key");
    pugi::xml_document document;
    // The file is read afresh rather than rebuilt from values_, so unknown elements and comments
    // in it survive the rewrite; a file that does not parse is repaired first.
    ReadOrRepair(file_, folders_, document);
    pugi::xml_node root = document.document_element();
    pugi::xml_node target;
    for (pugi::xml_node child : root.children()) {
        if (child.type() == pugi::node_element && key == child.name()) {
            target = child;
            break;
        }
    }
    // A key not yet in the file goes after the last child of the root.
    if (!target)
        target = root.append_child(std::string(key).c_str());
    target.text().set(folder.c_str());
    WriteDocument(file_, document);
}

const std::string& TConfig::Value(PathKey key) const {
    return values_[static_cast<std::size_t>(key)];
}

void TConfig::SetValue(PathKey key, std::string folder) {
    values_[static_cast<std::size_t>(key)] = std::move(folder);
}

void TConfig::Remember(PathKey key, const std::string& folder) {
    // The file is written first: if Set throws, the in-memory value stays as it was.
    Set(PathKeyName(key), folder);
    SetValue(key, folder);
}

BarMargins ReadBarMargins(const fs::path& configIni) {
    const TIniFile ini = TIniFile::Load(configIni);
    BarMargins margins;
    // The field's current value is the fallback, so a missing or unreadable key keeps the
    // BarMargins default, and a negative number is dropped too: "Left=0x1E" gives 30, "Left=-5"
    // leaves 20.
    auto read = [&ini](std::string_view key, int& margin) {
        const int value = ini.ReadInteger("Info", key, margin);
        if (value >= 0)
            margin = value;
    };
    read("Left", margins.left);
    read("Right", margins.right);
    read("Top", margins.top);
    read("Bottom", margins.bottom);
    return margins;
}

std::string ReadURLConfig(const fs::path& urlCfg, std::string_view key) {
    const auto address = TIniFile::Load(urlCfg).ReadString("CorvaneURL", key);
    // An empty value counts as absent, so "HomePage=" also gives kDefaultHomePage.
    if (!address || address->empty())
        return std::string(kDefaultHomePage);
    return *address;
}

std::string ReadURLConfig(std::string_view key) {
    // URL.cfg is read from the program folder, not from the writable folder that holds path.cfg.
    return ReadURLConfig(ProgramFolder() / "URL.cfg", key);
}

} // namespace lw
