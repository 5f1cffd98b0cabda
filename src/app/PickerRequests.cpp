// Opening a resource picker from the editor.
#include "app/PickerRequests.h"

#include "app/ProjectCommands.h"

namespace lw {

void OnShowThumbForm(TProjectCommands& commands, const std::string& targetKey) {
    if (commands.ShowPicker)
        commands.ShowPicker(targetKey);
}

} // namespace lw
