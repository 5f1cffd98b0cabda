// The main window's request table: every request of the editor page that has a handler, with that
// handler. A request is added here and nowhere else; names without a row are ignored.
#include "app/FuncNameConst.h"
#include "app/MainForm.h"
#include "app/ShellRequests.h"

#include <array>

namespace lw {

namespace {

constexpr std::array<RequestRoute<TMainForm>, 2> kMainFormRequests = {{
    {fn::f2d_reqFlipShowData, &OnReqFlipShowData},
    {fn::flashLog2Host, &OnFlashLog2Host},
}};

constexpr bool RoutesAreEditorRequests() {
    for (const auto& route : kMainFormRequests)
        if (FindFuncNameKind(route.name) != FuncNameKind::Request)
            return false;
    return true;
}
static_assert(RoutesAreEditorRequests(), "every row of the table is a request of the editor page");

} // namespace

std::span<const RequestRoute<TMainForm>> MainFormRequests() { return kMainFormRequests; }

} // namespace lw
