// Handlers of the shell's own requests.
#include "app/ShellRequests.h"

#include "app/MainForm.h"
#include "bridge/FuncNameConst.h"

namespace lw {

void OnReqFlipShowData(TMainForm& form) {
    form.Log("[Host]: load Main data completed");
    form.SendToEditor(fn::d2f_respFlipShowData, (form.ProgramDir() / "flmres.dat").string());
}

void OnFlashLog2Host(TMainForm& form, const std::string& message) { form.Log(message); }

} // namespace lw
