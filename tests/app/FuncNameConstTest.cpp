// The request vocabulary: the direction of each name agrees with its prefix, and every request
// the editor page sends is a name the host knows.
#include "app/FuncNameConst.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

// f2d_ names and flashLog2Host must be requests of either kind; d2f_ names and onStageResize must
// be answers. A name matching neither must be neither.
TEST(FuncNameConst, DirectionAgreesWithThePrefix) {
    for (const lw::FuncNameEntry& entry : lw::kFuncNames) {
        SCOPED_TRACE(std::string(entry.name));
        bool toHost = entry.name.starts_with("f2d_") || entry.name == lw::fn::flashLog2Host;
        bool toPage = entry.name.starts_with("d2f_") || entry.name == lw::fn::onStageResize;
        bool request = entry.kind == lw::FuncNameKind::Request || entry.kind == lw::FuncNameKind::PickerRequest;
        EXPECT_EQ(toHost, request);
        EXPECT_EQ(toPage, entry.kind == lw::FuncNameKind::Answer);
    }
}

TEST(FuncNameConst, EveryRequestOfTheEditorPageIsKnown) {
    const std::filesystem::path pages = std::filesystem::path(LW_SOURCE_DIR) / "web";
    // \b keeps a name inside a longer word from matching.
    const std::regex name(R"(\b(f2d|d2f)_[A-Za-z0-9_]+)");
    std::set<std::string> found;
    // A folder missing from the tree is skipped, not failed.
    for (const char* folder : {"editor", "pickers"}) {
        if (!std::filesystem::is_directory(pages / folder))
            continue;
        for (const auto& file : std::filesystem::recursive_directory_iterator(pages / folder)) {
            auto ext = file.path().extension();
            if (ext != ".js" && ext != ".mjs" && ext != ".html")
                continue;
            std::ifstream in(file.path());
            std::stringstream text;
            text << in.rdbuf();
            std::string content = text.str();
            for (auto it = std::sregex_iterator(content.begin(), content.end(), name); it != std::sregex_iterator(); ++it)
                found.insert(it->str());
        }
    }
    // Skipped rather than passed when the page sources name no request at all.
    if (found.empty())
        GTEST_SKIP() << "the editor page names no requests yet";
    for (const std::string& request : found) {
        // A name ending in an underscore is a prefix the page completes at run time, so it cannot
        // be looked up.
        if (request.back() == '_')
            continue; // a prefix the page puts together with a name
        EXPECT_TRUE(lw::FindFuncNameKind(request).has_value()) << "the page uses an unknown name: " << request;
    }
}
