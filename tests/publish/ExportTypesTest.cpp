// The export types are one vocabulary for host and page: the host table holds exactly the publish
// type keys of the request vocabulary, and the editor page's Publish tab offers names of that table,
// every type that writes a package among them.
#include "publish/ExportTypes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

std::set<std::string> TableNames() {
    std::set<std::string> names;
    for (const lw::TExportType& type : lw::kExportTypes)
        names.insert(std::string(type.name));
    return names;
}

// Every word of the Publish tab's script that begins "ExportType_".
std::set<std::string> PageNames() {
    std::ifstream in(std::filesystem::path(LW_SOURCE_DIR) / "web" / "editor" / "tabs" / "publish.js");
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::set<std::string> names;
    for (std::size_t at = content.find("ExportType_"); at != std::string::npos; at = content.find("ExportType_", at + 1)) {
        if (at > 0 && isNameChar(content[at - 1]))
            continue;
        std::size_t end = at;
        while (end < content.size() && isNameChar(content[end]))
            ++end;
        names.insert(content.substr(at, end - at));
    }
    return names;
}

} // namespace

TEST(ExportTypes, TheTableHoldsExactlyThePublishTypeKeys) {
    std::set<std::string> keys;
    for (const lw::FuncNameEntry& entry : lw::kFuncNames)
        if (entry.kind == lw::FuncNameKind::PublishType)
            keys.insert(std::string(entry.name));
    EXPECT_EQ(TableNames(), keys);
    EXPECT_EQ(TableNames().size(), lw::kExportTypes.size()) << "a name appears twice in the table";
}

TEST(ExportTypes, ThePublishTabOffersTheTypesOfTheTable) {
    const std::set<std::string> page = PageNames();
    ASSERT_FALSE(page.empty()) << "the Publish tab names no export type";
    const std::set<std::string> table = TableNames();
    for (const std::string& name : page)
        EXPECT_TRUE(table.contains(name)) << "the page offers a type the host does not know: " << name;
    for (const lw::TExportType& type : lw::kExportTypes)
        if (type.writesPackage)
            EXPECT_TRUE(page.contains(std::string(type.name))) << "the page does not offer " << type.name;
}
