// The "File invalid" dialog of the missing-file check: the files a project names but that are
// gone, one per line, in a read-only text; "Delete" removes them from the project, "Locate..."
// looks for them in a folder the user picks, "Cancel" (or the close button) goes on without a
// repair once the user has confirmed a warning. What the buttons do to the project is the
// caller's; the dialog only shows the lines and asks.
#pragma once

#include "ui/HostForm.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lw {

inline constexpr const char* kCancelMissingFilesWarning =
    "If you choose \"cancel\", the project may not be published normally.";

class TFileInvalidForm : public HostForm {
public:
    TFileInvalidForm(UiChannel& ui, std::vector<std::string> lines);

    // What Locate... found: the lines still missing and a note for the user.
    struct LocateResult {
        std::vector<std::string> lines;
        std::string note;
    };

    // Delete: repairs the project; the dialog then closes with OK.
    std::function<void()> OnDelete;
    // Locate...: asks for a folder and relinks what it finds there. Nothing when the user chose no
    // folder. When no line is left the dialog closes with OK, else it shows the rest. Without it
    // the dialog has no Locate... button.
    std::function<std::optional<LocateResult>()> OnLocate;

    const std::vector<std::string>& Lines() const { return lines_; }
    // The text area's content: the lines joined by line feeds.
    std::string Text() const;

    void btnDeleteClick();
    void btnLocateClick();
    // Also the close button: the warning, then OK closes the dialog with Cancel.
    void btnCancelClick();

protected:
    nlohmann::json Describe() const override;
    std::string Summary() const override;

private:
    // Runs one button's work unless another one is still running (a nested dialog is open: the
    // page may still let the user reach this dialog's buttons).
    void RunOnce(const char* button, const std::function<void()>& work);

    std::vector<std::string> lines_;
    bool busy_ = false;
};

} // namespace lw
