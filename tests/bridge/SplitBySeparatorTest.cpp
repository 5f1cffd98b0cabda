// Splitting the editor's joined fields: empty fields dropped except the last one.
#include "bridge/SplitBySeparator.h"

#include <gtest/gtest.h>

#include <stdexcept>

using lw::SplitBySeparator;
using Fields = std::vector<std::string>;

// Empty fields between runs of the separator are dropped, but a trailing separator leaves one
// empty last field. "a####b" splits at the first "###", leaving "#b". Empty text or a lone
// separator gives a single empty field.
TEST(SplitBySeparator, Cases) {
    struct Case {
        const char* text;
        const char* separator;
        Fields fields;
    };
    const std::vector<Case> cases = {
        {"add###2###<BookPage/>", "###", {"add", "2", "<BookPage/>"}},
        {"remove###3###", "###", {"remove", "3", ""}},
        {"a###b", "###", {"a", "b"}},
        {"a######b", "###", {"a", "b"}},
        {"###a", "###", {"a"}},
        {"a", "###", {"a"}},
        {"", "###", {""}},
        {"###", "###", {""}},
        {"a##b", "###", {"a##b"}},
        {"a####b", "###", {"a", "#b"}},
        {"x#y##z#", "#", {"x", "y", "z", ""}},
        {"写真###ö", "###", {"写真", "ö"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitBySeparator(c.text, c.separator), c.fields);
    }
}

TEST(SplitBySeparator, EmptySeparatorIsAProgrammingError) {
    // An empty separator throws std::invalid_argument instead of returning fields.
    EXPECT_THROW(SplitBySeparator("abc", ""), std::invalid_argument);
}
