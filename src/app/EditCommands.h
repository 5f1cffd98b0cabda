// Undo and redo for the main window: after every request of the editor and every command of the
// title strip the project's state goes into the edit history; Undo and Redo put an earlier or
// later state back, in the host and in the editor (unsaved). Not while a book is being published.
#pragma once

#include "app/EditHistory.h"

namespace lw {

class TProjectCommands;

class TEditCommands {
public:
    explicit TEditCommands(TProjectCommands& commands, TEditHistory history = TEditHistory());

    // After a request or a command: records the project's state when it changed.
    void AfterRequest();
    void Undo();
    void Redo();

    const TEditHistory& History() const { return history_; }

private:
    bool Refused(const char* what) const;
    void Show(const std::string& state);

    TProjectCommands& commands_;
    TEditHistory history_;
};

} // namespace lw
