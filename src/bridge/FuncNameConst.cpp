// The request vocabulary is data in FuncNameConst.h; this file checks the table once at compile time.
#include "bridge/FuncNameConst.h"

namespace lw {

namespace {

static_assert(NamesAreUnique(kFuncNames), "a name appears twice in the request vocabulary");
static_assert(FindFuncNameKind("f2d_reqFlipShowData") == FuncNameKind::Request);
static_assert(!FindFuncNameKind("F2D_REQFLIPSHOWDATA"));

} // namespace

} // namespace lw
