// The edit history: undo and redo in order, a new edit after undoing drops the redo steps, another
// project starts again, repeated states add nothing, and the bounds by steps and by bytes.
#include "app/EditHistory.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace lw {
namespace {

TEST(EditHistory, UndoAndRedoWalkTheStatesInOrder) {
    TEditHistory history;
    EXPECT_FALSE(history.Undo());
    for (const char* state : {"a", "b", "b", "c"})
        history.Record(state, 1);
    EXPECT_EQ(history.Steps(), 3u); // the repeated "b" is no step
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Undo(), "b");
    EXPECT_EQ(history.Undo(), "a");
    EXPECT_FALSE(history.Undo());
    EXPECT_EQ(history.Redo(), "b");
    // Recording the state shown after an undo adds nothing: the redo step stays.
    history.Record("b", 1);
    EXPECT_TRUE(history.CanRedo());
    // A new edit after undoing: "c" cannot come back.
    history.Record("d", 1);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Undo(), "b");
    EXPECT_EQ(history.Redo(), "d");
    // Another project: a new history starting with its state.
    history.Record("x", 2);
    EXPECT_EQ(history.Steps(), 1u);
    EXPECT_FALSE(history.CanUndo());
}

TEST(EditHistory, BoundedBySteps) {
    TEditHistory history(TEditHistory::kDefaultMaxBytes, 5);
    for (int i = 0; i < 20; ++i)
        history.Record("state " + std::to_string(i), 1);
    EXPECT_EQ(history.Steps(), 5u);
    std::string last;
    while (const auto state = history.Undo())
        last = *state;
    EXPECT_EQ(last, "state 15");
}

TEST(EditHistory, BoundedByBytesAndStatesComeBackWhole) {
    // States that do not deflate well (random letters), 200 KB each, within 1 MiB.
    std::mt19937 random(7);
    auto state = [&random](int i) {
        std::string text = "<Project n=\"" + std::to_string(i) + "\">";
        for (int j = 0; j < 200'000; ++j)
            text += static_cast<char>('a' + random() % 26);
        return text;
    };
    TEditHistory history(1u << 20, 100);
    std::vector<std::string> states;
    for (int i = 0; i < 30; ++i) {
        states.push_back(state(i));
        history.Record(states.back(), 1);
        EXPECT_LE(history.Bytes(), 1u << 20) << i;
    }
    ASSERT_GE(history.Steps(), 2u);
    EXPECT_LT(history.Steps(), 30u);
    // Each step back gives exactly the state recorded then.
    for (std::size_t back = 1; back < history.Steps(); ++back)
        EXPECT_EQ(history.Undo(), states[states.size() - 1 - back]) << back;
    // One state larger than the bound alone is kept (there is nothing older to drop).
    TEditHistory small(1000, 100);
    small.Record(std::string(5000, 'x'), 1);
    small.Record(std::string(5000, 'y'), 1);
    EXPECT_EQ(small.Steps(), 1u);
    EXPECT_FALSE(small.CanUndo());
}

} // namespace
} // namespace lw
