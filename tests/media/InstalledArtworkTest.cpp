// The artwork the build installs under the program folder's res/: every built-in style loads with
// the project model and names only installed files, relatively; the control bars, button sets and
// scene effects are complete and their movies carry descriptions the player can read.
#include "media/DescribedMovie.h"
#include "media/VipsImage.h"
#include "model/Config.h"
#include "model/Project.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <vips/vips.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The program folder is taken from the LW_PROGRAM_DIR macro, which the build supplies; every res/
// path below is resolved against it.
const fs::path kProgram = LW_PROGRAM_DIR;

// Each name must have a .xml style and a .jpg thumbnail under res/Template/Default, and the folder
// may hold no other .xml, so adding a style means adding it here.
const char* const kTemplates[] = {
    "Black", "CherryBlossom", "Christmas01", "Christmas02", "FrameHouse", "Gorgeous",
    "GrassGreen", "Gray", "Halloween01", "Love01", "None", "Orange", "Pink", "Simple",
    "succinct", "Symmetrical", "TeaGreen"};

// Returns the sorted stems of regular files whose extension matches exactly, skipping subfolders,
// so two folders can be compared as plain lists.
std::vector<std::string> Names(const fs::path& folder, const std::string& extension) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Throws through ThrowVipsError when the file cannot be decoded, so a broken picture fails the
// test with its path instead of giving a zero size.
std::pair<int, int> PictureSize(const fs::path& file) {
    lw::StartVips();
    lw::VipsPicture picture(vips_image_new_from_file(file.c_str(), nullptr));
    if (!picture)
        lw::ThrowVipsError("cannot read " + file.string());
    return {picture.Width(), picture.Height()};
}

// Every installation path a style names, with what it is.
std::vector<std::pair<std::string, std::string>> StylePaths(const lw::TProject& style) {
    // Each path is labelled with the part of the style it belongs to, so a failure names the part
    // and not just the file.
    std::vector<std::pair<std::string, std::string>> paths = {
        {"stage", style.Background->SrcFileName},
        {"cover", style.Cover->Background->SrcFileName},
        {"back cover", style.BackCover->Background->SrcFileName},
        {"thumbnail page", style.ThumbPage->Background->SrcFileName},
        {"contents page", style.TableContentPage->Background->SrcFileName},
        {"button set", style.ControlButton->SrcFileName},
        {"top bar", style.ControlButton->TopBackground->SrcFileName},
        {"bottom bar", style.ControlButton->BottomBackground->SrcFileName},
    };
    // Book pages vary in number, so one labelled entry is added per page.
    for (int i = 0; i < style.BookPages->Count(); ++i)
        paths.push_back({"page " + std::to_string(i), style.BookPages->Items(i)->Background->SrcFileName});
    return paths;
}

TEST(InstalledArtwork, EveryBuiltInStyleLoadsAndNamesOnlyInstalledFilesRelatively) {
    std::vector<fs::path> styles = {kProgram / "res/Template/Normal/None.xml"};
    for (const char* name : kTemplates) {
        styles.push_back(kProgram / "res/Template/Default" / (std::string(name) + ".xml"));
        const fs::path thumbnail = kProgram / "res/Template/Default" / (std::string(name) + ".jpg");
        ASSERT_TRUE(fs::is_regular_file(thumbnail)) << thumbnail;
        // Every thumbnail must be exactly 300x200.
        EXPECT_EQ(PictureSize(thumbnail), (std::pair{300, 200})) << name;
    }
    EXPECT_EQ(Names(kProgram / "res/Template/Default", ".xml").size(), std::size(kTemplates));
    for (const fs::path& file : styles) {
        SCOPED_TRACE(file.string());
        lw::TProject style;
        ASSERT_NO_THROW(style.LoadFromFile(file));
        // Every style, including the plain one, must define exactly two book pages.
        EXPECT_EQ(style.BookPages->Count(), 2);
        for (const auto& [what, path] : StylePaths(style)) {
            // An empty path means the part uses no file, so there is nothing to check.
            if (path.empty())
                continue;
            // A match at position 0 is a starts-with test: every path must be relative and lie
            // under res/.
            EXPECT_EQ(path.rfind("res/", 0), 0u) << what << ": " << path;
            EXPECT_TRUE(fs::is_regular_file(kProgram / path)) << what << ": " << path;
        }
        EXPECT_FALSE(style.ControlButton->SrcFileName.empty());
        EXPECT_FALSE(style.ControlButton->TopBackground->SrcFileName.empty());
        // The bar's config.ini sits beside the top-bar image, and the bottom bar's Left and Top
        // stored in the style must equal the margins read from it.
        const auto margins = lw::ReadBarMargins(
            (kProgram / style.ControlButton->TopBackground->SrcFileName).parent_path() / "config.ini");
        EXPECT_EQ(style.ControlButton->BottomBackground->Left, margins.left);
        EXPECT_EQ(style.ControlButton->BottomBackground->Top, margins.top);
    }
    EXPECT_TRUE(fs::is_regular_file(kProgram / "res/Other/Custom.jpg"));
}

TEST(InstalledArtwork, NewProjectStyleIsThePlainLookItsDefaultsName) {
    lw::TProject style;
    style.LoadFromFile(kProgram / "res/Template/Normal/None.xml");
    const lw::TProject fresh;
    EXPECT_EQ(style.Background->Color, fresh.Background->Color);
    EXPECT_FALSE(style.Background->UseFile);
    // Page 1 must take the colour that a default-constructed project gives its cover.
    EXPECT_EQ(style.BookPages->Items(1)->Background->Color, fresh.Cover->Background->Color);
    EXPECT_EQ(style.ControlButton->SrcFileName, "res/ControlBar/Button/Classic-BlackZoom.swf");
    EXPECT_EQ(style.ControlButton->TopBackground->SrcFileName, "res/ControlBar/Background/02/top.png");
    EXPECT_EQ(style.ControlButton->BottomBackground->SrcFileName,
              "res/ControlBar/Background/02/bottom.png");
}

TEST(InstalledArtwork, BackgroundFoldersHoldEnoughPictures) {
    EXPECT_GE(Names(kProgram / "res/PageBg", ".jpg").size(), 12u);
    EXPECT_GE(Names(kProgram / "res/SwfBg/Static", ".jpg").size(), 8u);
    int bars = 0;
    // Every subfolder of Background is treated as a bar and must hold all three files, with
    // margins that leave part of the top image between them.
    for (const auto& entry : fs::directory_iterator(kProgram / "res/ControlBar/Background")) {
        SCOPED_TRACE(entry.path().string());
        for (const char* file : {"top.png", "bottom.png", "config.ini"})
            EXPECT_TRUE(fs::is_regular_file(entry.path() / file)) << file;
        const auto margins = lw::ReadBarMargins(entry.path() / "config.ini");
        const auto [width, height] = PictureSize(entry.path() / "top.png");
        EXPECT_LT(margins.left + margins.right, width);
        EXPECT_LT(margins.top + margins.bottom, height);
        ++bars;
    }
    // Folder 02, the bar the plain style names, must have exactly these margins, in the order
    // left, right, top, bottom.
    EXPECT_GE(bars, 6);
    const auto margins = lw::ReadBarMargins(kProgram / "res/ControlBar/Background/02/config.ini");
    EXPECT_EQ((std::vector{margins.left, margins.right, margins.top, margins.bottom}),
              (std::vector{24, 24, 12, 12}));
}

TEST(InstalledArtwork, ButtonSetsAreDescribedMoviesWithPreviews) {
    // Each .swf button set needs a .png preview with the same stem, so the two sorted lists must
    // match exactly.
    const auto sets = Names(kProgram / "res/ControlBar/Button", ".swf");
    EXPECT_GE(sets.size(), 4u);
    EXPECT_TRUE(std::count(sets.begin(), sets.end(), "Classic-BlackZoom"));
    EXPECT_EQ(Names(kProgram / "res/ControlBar/Button", ".png"), sets);
    bool someWithoutZoom = false;
    for (const auto& name : sets) {
        SCOPED_TRACE(name);
        // The description is parsed as JSON; malformed text throws, and at() throws for any
        // missing key, both of which fail the test.
        const auto set = nlohmann::json::parse(
            lw::ReadMovieDescription(kProgram / "res/ControlBar/Button" / (name + ".swf")));
        EXPECT_EQ(set.at("format"), "leafwright-buttons");
        EXPECT_EQ(set.at("version"), 1);
        EXPECT_EQ(set.at("name"), name);
        bool zoom = false, next = false;
        for (const auto& button : set.at("buttons")) {
            const std::string action = button.at("action");
            zoom = zoom || action == "zoom";
            next = next || action == "next";
            // Page-number and separator entries have no icon or hint; every other button must have
            // both.
            if (action != "pageNumber" && action != "separator") {
                EXPECT_FALSE(button.at("icon").get<std::string>().empty()) << action;
                EXPECT_FALSE(button.at("hint").at("text").get<std::string>().empty()) << action;
            }
        }
        EXPECT_TRUE(next);
        someWithoutZoom = someWithoutZoom || !zoom;
    }
    // At least one set has no zoom button, while every set needs next, so both kinds of set are
    // present.
    EXPECT_TRUE(someWithoutZoom);
}

TEST(InstalledArtwork, SceneEffectsAreDescribedMoviesWithPreviews) {
    const auto effects = Names(kProgram / "res/SceneEffect", ".swf");
    EXPECT_GE(effects.size(), 6u);
    // Each effect movie needs a .jpg preview with the same stem.
    EXPECT_EQ(Names(kProgram / "res/SceneEffect", ".jpg"), effects);
    for (const auto& name : effects) {
        SCOPED_TRACE(name);
        const auto effect = nlohmann::json::parse(
            lw::ReadMovieDescription(kProgram / "res/SceneEffect" / (name + ".swf")));
        EXPECT_EQ(effect.at("format"), "leafwright-effect");
        EXPECT_EQ(effect.at("name"), name);
        EXPECT_GE(effect.at("count").get<int>(), 1);
        EXPECT_FALSE(effect.at("shapes").empty());
    }
}

} // namespace
