// The request vocabulary: the direction of each name agrees with its prefix, and every request
// the editor page sends is a name the host knows.
#include "bridge/FuncNameConst.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

// Names toward the host start "f2d_" (plus flashLog2Host) and must be Request or PickerRequest
// entries. Names toward the page start "d2f_" (plus onStageResize) and must be Answer entries. An
// entry matching neither must be neither kind.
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

namespace {

// The cast to unsigned char keeps isalnum defined for the bytes of UTF-8 text, which are negative
// as plain char.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Every word of `text` that begins "f2d_" or "d2f_".
std::vector<std::string_view> NamesIn(std::string_view text) {
    std::vector<std::string_view> names;
    for (std::size_t at = 0; at + 4 <= text.size(); ++at) {
        std::string_view prefix = text.substr(at, 4);
        // A prefix preceded by a name character is skipped, so "xf2d_a" yields nothing while
        // "(f2d_a" yields "f2d_a".
        if ((prefix != "f2d_" && prefix != "d2f_") || (at > 0 && IsNameChar(text[at - 1])))
            continue;
        std::size_t end = at + 4;
        while (end < text.size() && IsNameChar(text[end]))
            ++end;
        names.push_back(text.substr(at, end - at));
        // The scan resumes past the name. The loop's increment then also skips the character that
        // ended it, which is not a name character and so cannot start a prefix.
        at = end;
    }
    return names;
}

} // namespace

TEST(FuncNameConst, EveryRequestOfTheEditorPageIsKnown) {
    // LW_SOURCE_DIR is supplied at build time. The page sources are searched under web/editor and
    // web/pickers, and a missing folder is skipped.
    const std::filesystem::path pages = std::filesystem::path(LW_SOURCE_DIR) / "web";
    std::set<std::string> found;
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
            for (const std::string_view& name : NamesIn(content))
                found.insert(std::string(name));
        }
    }
    // If no name was found at all, the test is reported as skipped instead of passing with nothing
    // checked.
    if (found.empty())
        GTEST_SKIP() << "the editor page names no requests yet";
    for (const std::string& request : found) {
        if (request.back() == '_')
            continue; // a prefix the page puts together with a name
        // FindFuncNameKind gives an empty optional for a name outside the vocabulary.
        EXPECT_TRUE(lw::FindFuncNameKind(request).has_value()) << "the page uses an unknown name: " << request;
    }
}
