// The /ui vocabulary is declared once on each side and the two declarations agree: the page's
// module lists the host's message types, in the same directions, and its control kinds; no other
// file of either side spells a message type out.
#include "ui/UiVocabulary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const fs::path kPageModule = fs::path(LW_SOURCE_DIR) / "web" / "editor" / "uiVocabulary.js";

// The quoted values of the page module's object `name` (`export const NAME = Object.freeze({...})`).
std::set<std::string> PageValues(const std::string& name) {
    const std::string module = ReadText(kPageModule);
    const std::size_t start = module.find("export const " + name + " = Object.freeze({");
    if (start == std::string::npos)
        return {};
    const std::size_t end = module.find("})", start);
    std::set<std::string> values;
    for (std::size_t at = module.find(": '", start); at < end; at = module.find(": '", at + 1)) {
        const std::size_t close = module.find('\'', at + 3);
        values.insert(module.substr(at + 3, close - at - 3));
    }
    return values;
}

std::set<std::string> HostMessages(lw::UiDirection direction) {
    std::set<std::string> names;
    for (const lw::UiMessageType& type : lw::kUiMessageTypes)
        if (type.direction == direction)
            names.insert(std::string(type.name));
    return names;
}

// The code of a file: its lines without those that are comments (which may name a type in prose).
std::string CodeOf(const fs::path& file) {
    std::ifstream in(file);
    std::string code;
    for (std::string line; std::getline(in, line);) {
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && (line.compare(first, 2, "//") == 0 || line[first] == '*'))
            continue;
        code += line + '\n';
    }
    return code;
}

} // namespace

TEST(UiVocabulary, ThePageDeclaresTheHostsMessageTypesAndControlKinds) {
    ASSERT_TRUE(fs::exists(kPageModule));
    EXPECT_EQ(PageValues("UI_TO_PAGE"), HostMessages(lw::UiDirection::ToPage));
    EXPECT_EQ(PageValues("UI_TO_HOST"), HostMessages(lw::UiDirection::ToHost));
    std::set<std::string> controls;
    for (std::string_view kind : lw::kUiControlKinds)
        controls.insert(std::string(kind));
    EXPECT_EQ(PageValues("UI_CONTROL"), controls);
    EXPECT_EQ(controls.size(), lw::kUiControlKinds.size()) << "a control kind is listed twice";
    EXPECT_EQ(HostMessages(lw::UiDirection::ToPage).size() + HostMessages(lw::UiDirection::ToHost).size(),
              lw::kUiMessageTypes.size())
        << "a message type is listed twice";
}

// A message type written as a bare string beside its declaration would escape the check above.
TEST(UiVocabulary, NoOtherFileSpellsAMessageTypeOut) {
    const fs::path root = LW_SOURCE_DIR;
    struct Side {
        fs::path folder;
        std::set<fs::path> extensions;
        char quote;
        fs::path declaration;
    } sides[] = {
        {root / "src", {".cpp", ".h"}, '"', root / "src" / "ui" / "UiVocabulary.h"},
        {root / "web" / "editor", {".js", ".mjs", ".html"}, '\'', kPageModule},
    };
    for (const Side& side : sides) {
        for (const auto& entry : fs::recursive_directory_iterator(side.folder)) {
            if (!entry.is_regular_file() || !side.extensions.contains(entry.path().extension()) ||
                entry.path() == side.declaration)
                continue;
            const std::string text = CodeOf(entry.path());
            for (const lw::UiMessageType& type : lw::kUiMessageTypes) {
                const std::string quoted = side.quote + std::string(type.name) + side.quote;
                EXPECT_EQ(text.find(quoted), std::string::npos) << entry.path() << " spells out " << quoted;
            }
        }
    }
}
