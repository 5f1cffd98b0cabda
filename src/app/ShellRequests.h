// Handlers of the shell's own requests: the editor asking for the player data, and the editor's
// log lines.
#pragma once

#include <string>

namespace lw {

class TMainForm;

// "f2d_reqFlipShowData": logs that the editor loaded and answers "d2f_respFlipShowData" with the
// full path of flmres.dat in the program folder.
void OnReqFlipShowData(TMainForm& form);
// "flashLog2Host" (message): appends the message to the application log.
void OnFlashLog2Host(TMainForm& form, const std::string& message);

} // namespace lw
