// The main window's request table: every request of the editor page that has a handler, with that
// handler. A request is added here and nowhere else; names without a row are ignored.
#include "app/FuncNameConst.h"
#include "app/MainForm.h"
#include "app/ShellRequests.h"

#include <array>

namespace lw {

namespace {

constexpr auto kMainFormRequests = std::to_array<RequestRoute<TMainForm>>({
    {fn::f2d_reqFlipShowData, &OnReqFlipShowData},
    {fn::flashLog2Host, &OnFlashLog2Host},
});

constexpr bool RoutesAreEditorRequests() {
    for (const auto& route : kMainFormRequests)
        if (FindFuncNameKind(route.name) != FuncNameKind::Request)
            return false;
    return true;
}
static_assert(RoutesAreEditorRequests(), "every row of the table is a request of the editor page");

constexpr bool RoutesAreUnique() {
    for (std::size_t i = 0; i < kMainFormRequests.size(); ++i)
        for (std::size_t j = i + 1; j < kMainFormRequests.size(); ++j)
            if (kMainFormRequests[i].name == kMainFormRequests[j].name)
                return false;
    return true;
}
static_assert(RoutesAreUnique(), "a request has two rows in the table");

} // namespace

std::span<const RequestRoute<TMainForm>> MainFormRequests() { return kMainFormRequests; }

} // namespace lw
