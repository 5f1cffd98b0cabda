// The request vocabulary is data in FuncNameConst.h; this file checks the table once at compile time.
#include "app/FuncNameConst.h"

namespace lw {

namespace {

constexpr bool NamesAreUnique() {
    for (std::size_t i = 0; i < kFuncNames.size(); ++i)
        for (std::size_t j = i + 1; j < kFuncNames.size(); ++j)
            if (kFuncNames[i].name == kFuncNames[j].name)
                return false;
    return true;
}

static_assert(NamesAreUnique(), "a name appears twice in the request vocabulary");
static_assert(FindFuncNameKind("f2d_reqFlipShowData") == FuncNameKind::Request);
static_assert(!FindFuncNameKind("F2D_REQFLIPSHOWDATA"));

} // namespace

} // namespace lw
