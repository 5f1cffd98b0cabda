// The control-bar requests of the editor.
#include "appearance/ControlBarRequests.h"

#include "model/Project.h"

namespace lw {

// Argument 0 is stored as the control button's source file exactly as sent, with no check of its
// form or of whether the file exists.
void OnCtrlButtonChange(AppearanceTarget& target, const RequestArgs& args) {
    target.project.ControlButton->SrcFileName = args.Text(0);
}

void OnUseCtrlBg(AppearanceTarget& target, const RequestArgs& args) {
    const bool useBg = args.Bool(0);
    const bool useFile = args.Bool(1);
    const std::string& fillType = args.Text(2);
    TControlButton& bar = *target.project.ControlButton;
    bar.UseBg = useBg;
    // The top and bottom bar backgrounds always get the same file switch and fill type, so this
    // request cannot set one of them without the other.
    for (TBarBackground* background : {bar.TopBackground.get(), bar.BottomBackground.get()}) {
        background->UseFile = useFile;
        background->FillType = fillType;
    }
}

} // namespace lw
