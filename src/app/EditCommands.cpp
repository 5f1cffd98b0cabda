// Undo and redo through the edit history.
#include "app/EditCommands.h"

#include "app/ProjectCommands.h"
#include "log/CvnLog.h"

namespace lw {

TEditCommands::TEditCommands(TProjectCommands& commands, TEditHistory history)
    : commands_(commands), history_(std::move(history)) {}

void TEditCommands::AfterRequest() {
    // While a book is published the project is the job's to read; its state is taken afterwards.
    if (commands_.IsPublishing && commands_.IsPublishing())
        return;
    history_.Record(commands_.Project().GetXML(), commands_.ProjectGeneration());
}

bool TEditCommands::Refused(const char* what) const {
    if (commands_.IsPublishing && commands_.IsPublishing()) {
        AppLog().WriteLine(std::string("[Host]: ") + what + " refused: a book is being published");
        return true;
    }
    return false;
}

void TEditCommands::Show(const std::string& state) {
    commands_.ReplaceProjectState(state);
}

void TEditCommands::Undo() {
    if (Refused("undo"))
        return;
    AfterRequest(); // a change not recorded yet is the step undone first
    if (const std::optional<std::string> state = history_.Undo())
        Show(*state);
}

void TEditCommands::Redo() {
    if (Refused("redo"))
        return;
    if (const std::optional<std::string> state = history_.Redo())
        Show(*state);
}

} // namespace lw
