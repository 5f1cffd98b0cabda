// The editor's two control-bar requests: the control-button set ("f2d_CtrlButtonChange") and
// whether and how the bar backgrounds are drawn ("f2d_UseCtrlBg"). Their rows are in the main
// window's request table; each reads all its arguments before it changes anything.
#pragma once

#include "appearance/AppearanceRequests.h"

namespace lw {

// 0: the set's movie file.
void OnCtrlButtonChange(AppearanceTarget& target, const RequestArgs& args);
// 0: use the bar backgrounds; 1: the two bar backgrounds use their files; 2: their fill type.
void OnUseCtrlBg(AppearanceTarget& target, const RequestArgs& args);

} // namespace lw
