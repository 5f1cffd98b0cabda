// The export types of a publish: each type's name, the index its finish notification carries,
// the output dialog's title and its finishing step. Declared once here (the names are those of the
// request vocabulary); read by ExportTypeOf. The editor page's Publish tab offers the same names.
#pragma once

#include "bridge/FuncNameConst.h"

#include <array>
#include <string_view>

namespace lw {

// What runs on the main thread after a successful publish.
enum class TFinishStep { EmbedCode, SuccessMessage, Email };

struct TExportType {
    std::string_view name;      // the publish type key of the editor's request
    int index;                  // ExportTypeIndex of the finish notification
    std::string_view title;     // the output dialog's title
    bool autoRunOption;         // the output dialog offers "Create auto-run file for CD"
    bool writesPackage;         // false: the loose-files target
    bool writesHtmlPage;        // the page beside the package
};

inline constexpr std::array<TExportType, 6> kExportTypes{{
    {fn::ExportType_SWF, 0, "Create SWF", false, true, false},
    {fn::ExportType_EXE, 1, "Create EXE", true, true, false},
    {fn::ExportType_Html, 2, "Publish as HTML", false, true, true},
    {fn::ExportType_Email, 3, "Send via Email", false, true, false},
    {fn::ExportType_SCR, 4, "Create Screen Saver", false, true, false},
    {fn::ExportType_XML, 0, "Output", false, false, false},
}};

// The row of `name`, compared exactly; nullptr for a name outside the table.
const TExportType* FindExportType(std::string_view name);
// The row a job publishes `name` with: any name outside the table is published like "ExportType_SWF".
const TExportType& ExportTypeOf(std::string_view name);

// The finishing step of a finish notification's index: 3 e-mail; 1, 2, 4 the success message;
// anything else the embed-code dialog.
TFinishStep FinishStepOf(int index);

} // namespace lw
