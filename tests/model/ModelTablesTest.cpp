// The model's class descriptors: every class builds its whole tree on construction, derived
// tables extend their base's, lookup ignores case, and texts are found by book-type key.
#include "model/Project.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lw;

namespace {

// Lists the classes whose Create must build an object. The abstract bases TElement and
// TBasicBookPage are left out because their Create throws.
const std::vector<const TClassInfo*>& ConcreteClasses() {
    static const std::vector<const TClassInfo*> classes{
        &TProject::StaticClass(),    &TBookSetting::StaticClass(),  &TBookPage::StaticClass(),
        &TCover::StaticClass(),      &TBackCover::StaticClass(),    &TThumbPage::StaticClass(),
        &TTableContentPage::StaticClass(), &TPhoto::StaticClass(),  &TText::StaticClass(),
        &TLogo::StaticClass(),       &TSceneEffect::StaticClass(),  &TBackground::StaticClass(),
        &TBarBackground::StaticClass(), &TAudio::StaticClass(),     &TControlButton::StaticClass(),
        &TStreamInfo::StaticClass(),
    };
    return classes;
}

} // namespace

TEST(ModelTables, EveryClassConstructsItsChildren) {
    for (const TClassInfo* cls : ConcreteClasses()) {
        // Create with a null owner builds a free-standing object. Every Object and List property
        // must then be non-null and owned by it, so no child may be created later on first use.
        std::unique_ptr<TAbstractProject> object = cls->Create(nullptr);
        EXPECT_EQ(&object->Class(), cls);
        EXPECT_EQ(object->ClassName(), cls->Name());
        for (const TPropertyInfo& property : cls->Properties()) {
            if (property.Kind == TPropertyKind::Object) {
                ASSERT_NE(property.GetObject(*object), nullptr) << cls->Name() << "." << property.Name;
                EXPECT_EQ(property.GetObject(*object)->Owner(), object.get());
            } else if (property.Kind == TPropertyKind::List) {
                ASSERT_NE(property.GetList(*object), nullptr) << cls->Name() << "." << property.Name;
                EXPECT_EQ(property.GetList(*object)->Owner(), object.get());
            }
        }
    }
}

TEST(ModelTables, DerivedTablesStartWithTheirBase) {
    for (const TClassInfo* cls : ConcreteClasses()) {
        const TClassInfo* base = cls->Base();
        if (!base)
            continue;
        // Properties returns the base's entries followed by the class's own. The total must
        // therefore be the sum of the two, and the first entries must match the base's names in
        // order.
        auto all = cls->Properties();
        auto inherited = base->Properties();
        ASSERT_EQ(all.size(), inherited.size() + cls->OwnProperties().size()) << cls->Name();
        for (std::size_t i = 0; i < inherited.size(); ++i)
            EXPECT_EQ(all[i].Name, inherited[i].Name) << cls->Name();
    }
    EXPECT_TRUE(TLogo::StaticClass().InheritsFrom(TElement::StaticClass()));
    EXPECT_FALSE(TBackground::StaticClass().InheritsFrom(TBarBackground::StaticClass()));
    // Abstract classes still have descriptors, but asking them for an instance throws logic_error.
    EXPECT_THROW(TElement::StaticClass().Create(nullptr), std::logic_error);
    EXPECT_THROW(TBasicBookPage::StaticClass().Create(nullptr), std::logic_error);
}

TEST(ModelTables, LookupIgnoresLetterCase) {
    const TClassInfo& text = TText::StaticClass();
    for (const char* name : {"FontSize", "fontsize", "FONTSIZE", "fOnTsIzE"}) {
        // Find ignores letter case and returns the entry with its declared spelling. A prefix such
        // as Font, an empty name or a long unknown name gives null.
        const TPropertyInfo* property = text.Find(name);
        ASSERT_NE(property, nullptr) << name;
        EXPECT_EQ(property->Name, "FontSize");
        EXPECT_EQ(property->Kind, TPropertyKind::Integer);
    }
    EXPECT_EQ(text.Find("Font"), nullptr);
    EXPECT_EQ(text.Find(""), nullptr);
    EXPECT_EQ(text.Find(std::string(200, 'x')), nullptr);
    // X is declared on a base class, so Find searches inherited entries as well as the class's
    // own.
    EXPECT_EQ(text.Find("X")->Kind, TPropertyKind::Double); // inherited entries are found too
    EXPECT_EQ(TPhoto::StaticClass().Find("srcfilename")->Kind, TPropertyKind::WideString);
    EXPECT_EQ(TPhoto::StaticClass().Find("GUID")->Kind, TPropertyKind::String);
}

TEST(ModelTables, NegativeFontSizeKeepsTheOldSize) {
    TText text;
    text.SetFontSize(20);
    // A negative size is ignored and the previous 20 is kept, while zero is accepted as a real
    // size.
    text.SetFontSize(-5);
    EXPECT_EQ(text.FontSize(), 20);
    text.SetFontSize(0);
    EXPECT_EQ(text.FontSize(), 0);
}

TEST(ModelTables, NewProjectDefaults) {
    TProject project;
    EXPECT_EQ(project.BookPages->Count(), 0);
    ASSERT_EQ(project.Audios->Count(), 1);
    EXPECT_TRUE(project.Audios->Items(0)->UseMusic);
    EXPECT_EQ(project.TitleText->Text, "Ro Vura Dudo");
    EXPECT_EQ(project.TitleText->FontSize(), 16);
    EXPECT_EQ(project.PageText->Text, "Sample Text");
    EXPECT_EQ(project.ThumbPage->LabelColor, 2105376u);
    EXPECT_EQ(project.TableContentPage->Background->FillType, "stretch");
    EXPECT_EQ(project.Background->FillType, "tile");
    EXPECT_EQ(project.Cover->Index, -1);
}

TEST(ModelTables, TextsByBookTypeKey) {
    TProject project;
    project.BookPages->Add();
    project.BookPages->Add();
    struct Case {
        const char* key;
        int page;
        const TTexts* expected;
    };
    // TextsByBookType matches the key exactly, letter case included, so bookType_cover gives null.
    // The page index counts only for bookType_Page: with two pages, 1 gives the second page's
    // texts while 2 and -1 give null. The other keys ignore it, as 7 for the back cover shows.
    const Case cases[] = {
        {"bookType_Cover", -1, project.Cover->Texts.get()},
        {"bookType_BackCover", 7, project.BackCover->Texts.get()},
        {"bookType_Thumb", -1, project.ThumbPage->Texts.get()},
        {"bookType_TableContent", -1, project.TableContentPage->Texts.get()},
        {"bookType_Page", 1, project.BookPages->Items(1)->Texts.get()},
        {"bookType_Page", 2, nullptr},
        {"bookType_Page", -1, nullptr},
        {"bookType_cover", -1, nullptr},
        {"", -1, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(project.TextsByBookType(c.key, c.page), c.expected) << c.key << " " << c.page;
}

TEST(ModelTables, ForEachObjectReachesEveryPackagePlace) {
    TProject project;
    project.BookPages->Add();
    project.BookPages->Add()->Texts->Add();
    std::vector<std::string> order;
    int streamInfos = 0;
    // The callback records each visit's class name and counts the stream infos. The first four
    // visits checked below show each object's children coming right after it: the project, its
    // background, that background's stream info, then the cover.
    ForEachObject(project, [&](TAbstractProject& object) {
        order.emplace_back(object.ClassName());
        if (dynamic_cast<TStreamInfo*>(&object))
            ++streamInfos;
    });
    // Stage, covers (background, photo and the photo's music each), thumbnail and contents pages,
    // one track, the control bar (two backgrounds and its own), scene effect, logo, and three per
    // page (background, photo, the photo's music).
    EXPECT_EQ(streamInfos, 1 + 3 + 3 + 1 + 1 + 1 + 3 + 1 + 1 + 3 * 2);
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[0], "TProject");
    EXPECT_EQ(order[1], "TBackground");
    EXPECT_EQ(order[2], "TStreamInfo");
    EXPECT_EQ(order[3], "TCover");
    EXPECT_EQ(order.back(), "TStreamInfo"); // the logo's
}
