// Looking up export types by name and finishing steps by index.
#include "publish/ExportTypes.h"

namespace lw {

const TExportType* FindExportType(std::string_view name) {
    for (const TExportType& type : kExportTypes)
        if (type.name == name)
            return &type;
    return nullptr;
}

const TExportType& ExportTypeOf(std::string_view name) {
    const TExportType* type = FindExportType(name);
    return type != nullptr ? *type : kExportTypes.front();
}

TFinishStep FinishStepOf(int index) {
    switch (index) {
    case 3:
        return TFinishStep::Email;
    case 1:
    case 2:
    case 4:
        return TFinishStep::SuccessMessage;
    }
    return TFinishStep::EmbedCode;
}

} // namespace lw
