// The resource catalogue: the 17 built-in thumbnails whether present or not, the user's saved
// templates (in the writable folder, and older ones in the program folder), the button-set
// previews and scene-effect previews found in their folders, the text sent to the editor and
// Templates.xml.
#include "AppearanceTestKit.h"

#include "bridge/EditorBridge.h"
#include "loop/MessageLoop.h"
#include "bridge/ScriptedFlashControl.h"
#include "appearance/Catalogue.h"
#include "bridge/FlashParamHandler.h"

#include <pugixml.hpp>

#include <algorithm>
#include <vector>

namespace lw::test {
namespace {

using Catalogue = AppearanceFolder;

// Collects the text of every node the XPath `path` selects, in document order; a path that matches
// nothing gives an empty vector.
std::vector<std::string> FileNames(const pugi::xml_document& document, const char* path) {
    std::vector<std::string> names;
    for (pugi::xpath_node node : document.select_nodes(path))
        names.push_back(node.node().text().get());
    return names;
}

// With nothing installed and the program folder passed as both the program and the writable
// folder, the catalogue still names all 17 built-in thumbnails under the program's
// res/Template/Default, whether or not the files exist. The fixed order is pinned by three
// entries: Black first, succinct at index 14 and TeaGreen last.
TEST_F(Catalogue, EmptyProgramFolderStillListsTheBuiltInTemplates) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(BuildCatalogue(program, program).c_str()));
    const std::vector<std::string> builtIn = FileNames(document, "/files/Template/Default/FileName");
    ASSERT_EQ(builtIn.size(), 17u);
    EXPECT_EQ(builtIn.front(), program.string() + "/res/Template/Default/Black.jpg");
    EXPECT_EQ(builtIn[14], program.string() + "/res/Template/Default/succinct.jpg");
    EXPECT_EQ(builtIn.back(), program.string() + "/res/Template/Default/TeaGreen.jpg");
    // The elements are there, empty, in their order.
    std::vector<std::string> order;
    // The root's children are read by name, so a missing, extra or reordered section fails here.
    for (pugi::xml_node child : document.document_element().children())
        order.push_back(child.name());
    EXPECT_EQ(order, (std::vector<std::string>{"Template", "ControlBtn", "SceneEffect"}));
    // An empty first child means the section holds no FileName entries at all.
    EXPECT_TRUE(document.select_node("/files/ControlBtn").node().first_child().empty());
    EXPECT_TRUE(document.select_node("/files/SceneEffect").node().first_child().empty());
    // The Custom section must exist even when no saved templates were found.
    EXPECT_TRUE(document.select_node("/files/Template/Custom").node());
}

// Only top-level image previews are listed. The .swf beside each preview, the dot-file, the file
// in a subfolder and the directory named like an image are all left out. A saved template is found
// by its .xml but listed by the .jpg beside it, even when that .jpg is missing (Autumn). Names
// sort Autumn before "Trip one".
TEST_F(Catalogue, ListsPreviewsAndSavedTemplatesFoundInTheirFolders) {
    Install("res/ControlBar/Button/Classic-BlackZoom.png");
    Install("res/ControlBar/Button/Classic-BlackZoom.swf");
    Install("res/ControlBar/Button/.hidden.png");
    Install("res/ControlBar/Button/Sub/Inner.png");
    std::filesystem::create_directories(program / "res/ControlBar/Button/Folder.png");
    Install("res/SceneEffect/Snow.jpg");
    Install("res/SceneEffect/Snow.swf");
    Install("res/Template/Custom/Trip one.xml");
    Install("res/Template/Custom/Trip one.jpg");
    Install("res/Template/Custom/Autumn.xml");

    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(BuildCatalogue(program, program).c_str()));
    EXPECT_EQ(FileNames(document, "/files/ControlBtn/FileName"),
              (std::vector<std::string>{program.string() + "/res/ControlBar/Button/Classic-BlackZoom.png"}));
    EXPECT_EQ(FileNames(document, "/files/SceneEffect/FileName"),
              (std::vector<std::string>{program.string() + "/res/SceneEffect/Snow.jpg"}));
    EXPECT_EQ(FileNames(document, "/files/Template/Custom/FileName"),
              (std::vector<std::string>{program.string() + "/res/Template/Custom/Autumn.jpg",
                                        program.string() + "/res/Template/Custom/Trip one.jpg"}));
}

// An installed program folder: the user's templates are those of the user data folder, then any
// an earlier version saved in the program folder that none of the first has the name of.
TEST_F(Catalogue, AnInstalledProgramListsTheUsersTemplatesFromTheWritableFolder) {
    const std::filesystem::path data = folder / "data";
    std::filesystem::create_directories(CustomTemplateFolder(data));
    // notes.txt has no .xml, so it is not a template. Trip and Autumn are found through their .xml
    // files.
    for (const char* name : {"Trip.xml", "Trip.jpg", "Autumn.xml", "Autumn.jpg", "notes.txt"})
        WriteFileSafely(CustomTemplateFolder(data) / name, "x");
    // Autumn.xml in the program folder shares a name with the data folder's Autumn, so only the
    // data one is listed. Older exists only in the program folder, so it is kept.
    Install("res/Template/Custom/Autumn.xml");
    Install("res/Template/Custom/Older.xml");
    Install("res/Template/Custom/Older.jpg");

    // The two folders are merged into one name order, not listed folder by folder: Autumn (data),
    // Older (program), Trip (data).
    const std::vector<std::string> expected{data.string() + "/res/Template/Custom/Autumn.jpg",
                                            program.string() + "/res/Template/Custom/Older.jpg",
                                            data.string() + "/res/Template/Custom/Trip.jpg"};
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(BuildCatalogue(program, data).c_str()));
    EXPECT_EQ(FileNames(document, "/files/Template/Custom/FileName"), expected);
    std::vector<std::string> thumbnails;
    // CustomTemplateThumbnails must give the same paths, in the same order, as the catalogue's
    // Custom section.
    for (const std::filesystem::path& file : CustomTemplateThumbnails(program, data))
        thumbnails.push_back(file.string());
    EXPECT_EQ(thumbnails, expected);
    // Built-in thumbnails still come from the program folder when the writable folder differs.
    EXPECT_EQ(FileNames(document, "/files/Template/Default/FileName").front(),
              program.string() + "/res/Template/Default/Black.jpg");
}

// SendCatalogue sends the editor exactly one d2f_InitViewer request whose only parameter is the
// BuildCatalogue text. It also replaces the data folder's Templates.xml (which held "old") with an
// XML declaration followed by that same text. Nothing is written to the program folder.
TEST_F(Catalogue, SentToTheEditorAndWrittenToTemplatesXml) {
    MessageLoop loop;
    ScriptedFlashControl control;
    EditorBridge editor(loop, control);
    const std::filesystem::path data = folder / "data";
    std::filesystem::create_directories(CustomTemplateFolder(data));
    WriteFileSafely(data / "Templates.xml", "old");
    WriteFileSafely(CustomTemplateFolder(data) / "Mine.xml", "x");
    SendCatalogue(editor, program, data);
    ASSERT_EQ(control.sent.size(), 1u);
    TFlashParamParser sent(control.sent[0]);
    EXPECT_EQ(sent.FunctionName(), "d2f_InitViewer");
    ASSERT_EQ(sent.Params().size(), 1u);
    EXPECT_EQ(sent.Params()[0], BuildCatalogue(program, data));
    // Mine.jpg appears although only Mine.xml exists, because the thumbnail name is derived from
    // the style file.
    EXPECT_NE(sent.Params()[0].find("Mine.jpg"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(program / "Templates.xml"));
    const std::string written = ReadWholeFile(data / "Templates.xml");
    EXPECT_TRUE(written.starts_with("<?xml"));
    EXPECT_NE(written.find(sent.Params()[0]), std::string::npos);
}

} // namespace
} // namespace lw::test
