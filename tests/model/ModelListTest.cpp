// Model lists: items made with their class defaults, insertion, removal and hand-over, the item
// class kept, and bad indexes refused.
#include "model/Project.h"

#include <gtest/gtest.h>

using namespace lw;

TEST(ModelList, AddInsertDeleteExtract) {
    TBookPages pages;
    // Add builds the item in place, owned by the list and holding its class's defaults, such as
    // the background colour checked next.
    TBookPage* first = pages.Add();
    EXPECT_EQ(first->Owner(), &pages);
    EXPECT_EQ(first->Background->Color, 15856076u); // class defaults
    first->Photo->Caption = "b";

    auto made = std::make_unique<TBookPage>();
    made->Photo->Caption = "a";
    // Insert takes ownership. Index 0 goes before first and index Count() appends, so the captions
    // read a, b, c with first at index 1.
    pages.Insert(0, std::move(made));
    auto appended = std::make_unique<TBookPage>();
    appended->Photo->Caption = "c";
    pages.Insert(pages.Count(), std::move(appended));
    ASSERT_EQ(pages.Count(), 3);
    std::string order;
    for (TBookPage* page : pages) {
        order += page->Photo->Caption;
        EXPECT_EQ(page->Owner(), &pages);
    }
    EXPECT_EQ(order, "abc");
    EXPECT_EQ(pages.IndexOf(first), 1);

    // Extract hands the item to the caller and clears its owner, while Delete destroys it. After
    // both calls only the appended page c remains.
    std::unique_ptr<TBookPage> taken = pages.Extract(1);
    EXPECT_EQ(taken.get(), first);
    EXPECT_EQ(taken->Owner(), nullptr);
    pages.Delete(0);
    ASSERT_EQ(pages.Count(), 1);
    EXPECT_EQ(pages[0]->Photo->Caption, "c");
    pages.Clear();
    EXPECT_EQ(pages.Count(), 0);
}

TEST(ModelList, BadIndexesAndForeignItemsAreRefused) {
    TTexts texts;
    texts.Add();
    for (int index : {-1, 1, 5})
        EXPECT_THROW(texts.Items(index), std::out_of_range) << index;
    EXPECT_THROW(texts.Delete(1), std::out_of_range);
    // Insert accepts 0 to Count(), so 3 fails for a one-item list, while 1 would have appended.
    EXPECT_THROW(texts.Insert(3, std::make_unique<TText>()), std::out_of_range);
    EXPECT_THROW(texts.Insert(-1, std::make_unique<TText>()), std::out_of_range);
    EXPECT_THROW(texts.Insert(0, nullptr), std::invalid_argument);
    TAbstractProjectList& untyped = texts;
    // Through the untyped base an item of another class is refused, which keeps each list to its
    // own item class.
    EXPECT_THROW(untyped.Insert(0, std::make_unique<TAudio>()), std::invalid_argument);
    EXPECT_EQ(texts.Count(), 1);
    try {
        texts.Items(4);
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "List index out of bounds (4): the list of TText holds 1 items");
    }
}
