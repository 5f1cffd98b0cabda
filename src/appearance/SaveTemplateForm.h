// The Save Template dialog ("Save As Template..."): one edit box "FileName:" starting with the
// book's title, OK and Cancel. OK checks the name (empty, forbidden characters), asks before
// replacing a template, and saves the current look as the user's template (in the writable
// folder: never into an installed program folder); the dialog stays open after a message. The
// current project is never changed.
#pragma once

#include "ui/HostForm.h"

#include <filesystem>
#include <functional>
#include <string>

namespace lw {

class TProject;

inline constexpr const char* kEmptyTemplateNameMessage = "Please input a file name.";

class TSaveTemplateForm : public HostForm {
public:
    // Templates go to `writableFolder` (see TemplateStyleFile); their paths are made relative to
    // `programFolder`. `saved` runs after a template was written (the catalogue changed).
    TSaveTemplateForm(UiChannel& ui, const TProject& project, std::filesystem::path programFolder,
                      std::filesystem::path writableFolder, std::function<void()> saved = {});

    // The edit box's text.
    std::string edtFileName;

    // OK with the name in the edit box: checks it, writes the template and closes with OK; after a
    // message the dialog stays open. A failure to write is shown and the dialog stays.
    void btnOKClick();

protected:
    nlohmann::json Controls() const override;

private:
    const TProject& project_;
    std::filesystem::path programFolder_;
    std::filesystem::path writableFolder_;
    std::function<void()> saved_;
};

// Opens the dialog on `project`; true when a template was saved.
bool ShowSaveTemplateDialog(UiChannel& ui, const TProject& project, const std::filesystem::path& programFolder,
                            const std::filesystem::path& writableFolder, std::function<void()> saved = {});

} // namespace lw
