// Deep copies: every value copied, no child shared between the trees, lists rebuilt, and copies
// between related classes by property name.
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace lw;

namespace {

// Every object and list of a tree, found through the property tables.
void CollectNodes(const TAbstractProject& object, std::set<const TModelNode*>& nodes) {
    // Each node is recorded before its children are visited, so the set holds every node once. The
    // owner checks on the way down require every child object, list and list item to point back to
    // the node that holds it, so a copy whose child is still wired to the source tree fails here.
    nodes.insert(&object);
    for (const TPropertyInfo& property : object.Class().Properties()) {
        if (property.Kind == TPropertyKind::Object) {
            const TAbstractProject* child = property.GetObject(object);
            EXPECT_EQ(child->Owner(), &object) << property.Name;
            CollectNodes(*child, nodes);
        } else if (property.Kind == TPropertyKind::List) {
            const TAbstractProjectList* list = property.GetList(object);
            EXPECT_EQ(list->Owner(), &object) << property.Name;
            nodes.insert(list);
            for (int i = 0; i < list->Count(); ++i) {
                EXPECT_EQ(list->Items(i)->Owner(), list) << property.Name;
                CollectNodes(*list->Items(i), nodes);
            }
        }
    }
}

} // namespace

TEST(ModelAssign, DeepCopySharesNothing) {
    TProject source;
    test::Populate(source, 4);
    TProject copy;
    // Assign must drop this extra page, since the XML comparison below requires the copy to hold
    // exactly the source's four pages and not five.
    copy.BookPages->Add(); // replaced by the copy
    copy.Assign(source);
    EXPECT_EQ(copy.GetXML(), source.GetXML());

    std::set<const TModelNode*> sourceNodes, copyNodes;
    CollectNodes(source, sourceNodes);
    CollectNodes(copy, copyNodes);
    // Equal sizes with no address in common mean the copy has its own node for each node of the
    // source; any pointer shared between the trees would appear in both sets.
    EXPECT_EQ(sourceNodes.size(), copyNodes.size());
    for (const TModelNode* node : copyNodes)
        EXPECT_EQ(sourceNodes.count(node), 0u);

    // Changing or destroying the source leaves the copy as it was.
    std::string copied = copy.GetXML();
    // These edits reach three depths (a list item's text, the list itself and a nested stream
    // info), and each would show in the copy's XML if that node were shared.
    source.BookPages->Items(0)->Texts->Items(0)->Text = "changed";
    source.BookPages->Delete(1);
    source.Background->StreamInfo->Size = 77;
    EXPECT_EQ(copy.GetXML(), copied);
}

TEST(ModelAssign, NonPersistedValuesAreNotCopied) {
    TProject source;
    source.FileName = "/a.lwr";
    source.OutputFile = "/b.swf";
    TProject copy;
    copy.Assign(source);
    // Assign leaves FileName and OutputFile at the copy's own empty values even though the source
    // has both set.
    EXPECT_EQ(copy.FileName, "");
    EXPECT_EQ(copy.OutputFile, "");
}

TEST(ModelAssign, SelfAssignKeepsEverything) {
    TProject project;
    test::Populate(project, 2);
    std::string before = project.GetXML();
    // Assigning an object to itself, both at the root and on a nested child, must not clear the
    // tree before reading it, so the XML comes out unchanged.
    project.Assign(project);
    project.Cover->Assign(*project.Cover);
    EXPECT_EQ(project.GetXML(), before);
}

TEST(ModelAssign, BackgroundsCopyByPropertyName) {
    TBackground plain;
    plain.UseFile = true;
    plain.SrcFileName = "bg.jpg";
    plain.StreamInfo->Position = 5;
    TBarBackground bar;
    bar.Name = "keep";
    bar.SetMargins(1, 2, 3, 4);
    // Properties the two classes share by name are copied, including a StreamInfo child that gets
    // its own new object. Name and the four margins keep the values set on bar before the call.
    bar.Assign(plain);
    EXPECT_TRUE(bar.UseFile);
    EXPECT_EQ(bar.SrcFileName, "bg.jpg");
    EXPECT_EQ(bar.StreamInfo->Position, 5u);
    EXPECT_NE(bar.StreamInfo.get(), plain.StreamInfo.get());
    EXPECT_EQ(bar.Name, "keep");
    // SetMargins(1, 2, 3, 4) fills Left, Right, Bottom and Top in that order.
    EXPECT_EQ(bar.Left, 1);
    EXPECT_EQ(bar.Right, 2);
    EXPECT_EQ(bar.Bottom, 3);
    EXPECT_EQ(bar.Top, 4);

    // Same name, different kind (the logo's Double Alpha, the background's Integer Alpha).
    TLogo logo;
    // When a property has the same name but a different kind, the copy stops with invalid_argument
    // instead of converting the value.
    EXPECT_THROW(logo.Assign(plain), std::invalid_argument);
}

TEST(ModelAssign, StreamInfoCopyFrom) {
    TStreamInfo a, b;
    // This value lies above the signed 32-bit range, so the check shows CopyFrom carries it
    // through without wrapping.
    a.Position = 4000000000u;
    a.Size = 12;
    b.CopyFrom(a);
    EXPECT_EQ(b.Position, 4000000000u);
    EXPECT_EQ(b.Size, 12u);
}
