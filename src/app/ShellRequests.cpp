// Handlers of the shell's own requests.
#include "app/ShellRequests.h"

#include "app/FuncNameConst.h"
#include "app/MainForm.h"

namespace lw {

void OnReqFlipShowData(TMainForm& form, const RequestArgs& /*args*/) {
    form.Log("[Host]: load Main data completed");
    form.SendToEditor(fn::d2f_respFlipShowData, (form.ProgramDir() / "flmres.dat").string());
}

void OnFlashLog2Host(TMainForm& form, const RequestArgs& args) { form.Log(args.Text(0)); }

} // namespace lw
