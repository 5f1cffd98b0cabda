// The recovery copy: a project file and a JSON note beside it, written and found again.
#include "app/RecoveryCopy.h"

#include "model/Project.h"
#include "platform/ReplacingFile.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <fstream>
#include <system_error>

namespace lw {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProjectName = "recovery.lwr";
constexpr const char* kNoteName = "recovery.json";
// A note is a path and a time: anything longer is not one of ours.
constexpr std::streamsize kMaxNoteBytes = 64 * 1024;

std::string LocalTimeNow() {
    const std::time_t moment = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&moment, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// The note's fields; nothing when it cannot be read as one.
std::optional<nlohmann::json> ReadNote(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text(static_cast<std::size_t>(kMaxNoteBytes) + 1, '\0');
    in.read(text.data(), kMaxNoteBytes + 1);
    if (in.gcount() > kMaxNoteBytes)
        return std::nullopt;
    text.resize(static_cast<std::size_t>(in.gcount()));
    nlohmann::json note = nlohmann::json::parse(text, nullptr, false);
    if (note.is_discarded() || !note.is_object())
        return std::nullopt;
    return note;
}

std::string StringField(const nlohmann::json& note, const char* key) {
    const auto found = note.find(key);
    return found != note.end() && found->is_string() ? found->get<std::string>() : std::string();
}

} // namespace

TRecoveryCopy::TRecoveryCopy(fs::path folder) : folder_(std::move(folder)) {}

fs::path TRecoveryCopy::ProjectFile() const { return folder_ / kProjectName; }

fs::path TRecoveryCopy::NoteFile() const { return folder_ / kNoteName; }

void TRecoveryCopy::Write(const TProject& project, const std::string& originalFile) const {
    if (!Enabled())
        return;
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error)
        throw std::runtime_error("Cannot create the folder \"" + folder_.string() + "\": " + error.message());
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace, error);
    // The note first: the copy itself is what is looked for, and it is never found without it.
    const nlohmann::json note = {{"file", originalFile}, {"saved", LocalTimeNow()}};
    WriteFileSafely(NoteFile(), note.dump(2) + "\n");
    project.SaveToXMLFile(ProjectFile(), "Project");
}

void TRecoveryCopy::Remove() const {
    if (!Enabled())
        return;
    std::error_code ignored;
    fs::remove(ProjectFile(), ignored);
    fs::remove(NoteFile(), ignored);
}

std::optional<FoundRecoveryCopy> TRecoveryCopy::Find() const {
    if (!Enabled())
        return std::nullopt;
    std::error_code error;
    if (!fs::is_regular_file(ProjectFile(), error))
        return std::nullopt;
    FoundRecoveryCopy found{.projectFile = ProjectFile(), .originalFile = {}, .savedAt = {}};
    if (const std::optional<nlohmann::json> note = ReadNote(NoteFile())) {
        found.originalFile = StringField(*note, "file");
        found.savedAt = StringField(*note, "saved");
        // A name with a NUL or a line break is no path of ours.
        if (found.originalFile.find_first_of(std::string("\0\n\r", 3)) != std::string::npos)
            found.originalFile.clear();
        if (found.savedAt.size() > 32)
            found.savedAt.clear();
    }
    return found;
}

void TRecoveryCopy::SetAside() const {
    if (!Enabled())
        return;
    std::error_code ignored;
    fs::rename(ProjectFile(), folder_ / (std::string(kProjectName) + ".bad"), ignored);
    fs::remove(NoteFile(), ignored);
}

} // namespace lw
