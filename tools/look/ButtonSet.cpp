// Button sets: the action table (hints and states), the source-to-description step, and the
// drawing of a row of buttons.
#include "look/ButtonSet.h"

#include "look/Svg.h"

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace lw::look {

namespace {

// What each action shows: the icon keys of its two states and the project's hint properties.
struct TAction {
    // Name is what a set's "action" strings are matched against; an empty Icon gives the button no
    // "icon" and no "hint" in its description, as for pageNumber and separator.
    std::string_view Name;
    std::string_view Icon, ActiveIcon;            // keys in an icon family; "" for none
    std::string_view Hint, HintText;              // project property (may be "") and its default
    // Only actions with a non-empty ActiveIcon get a second state, and the active hint is written
    // only for them; for the music action the first state pairs the musicOn icon with the hint
    // text "Sound Off".
    std::string_view ActiveHint, ActiveHintText;  // for two-state buttons
};

// Lookup is by name, so the order of this table does not matter; the order of a set's buttons
// comes from its source file.
constexpr TAction kActions[] = {
    {"first", "first", "", "HintCover", "First Page", "", ""},
    {"previous", "previous", "", "HintPrevious", "Previous Page", "", ""},
    {"pageNumber", "", "", "", "", "", ""},
    {"next", "next", "", "HintNext", "Next Page", "", ""},
    {"last", "last", "", "HintBackCover", "Last Page", "", ""},
    {"thumbnails", "thumbnails", "", "HintThumbnail", "Thumbnail", "", ""},
    {"zoom", "zoomIn", "zoomOut", "HintZoomIn", "Zoom In", "HintZoomOut", "Zoom Out"},
    {"fullScreen", "fullScreen", "exitFullScreen", "HintFullScreen", "FullScreen",
     "HintExitFullScreen", "Exit FullScreen"},
    {"music", "musicOn", "musicOff", "HintMusicOff", "Sound Off", "HintMusicOn", "Sound On"},
    {"autoPlay", "autoPlay", "stop", "HintAutoPlay", "Auto Play", "HintStop", "Stop Play"},
    {"share", "share", "", "", "Share", "", ""},
    {"help", "help", "", "", "Help", "", ""},
    {"download", "download", "", "HintDownload", "Download", "", ""},
    {"separator", "", "", "", "", "", ""},
};

// Linear search by name; an unknown name throws, and both DescribeButtonSet and CheckButtonSet go
// through here, so an unknown action is rejected in either path.
const TAction& Action(const std::string& name) {
    for (const auto& action : kActions)
        if (action.Name == name)
            return action;
    throw std::runtime_error("unknown button action \"" + name + "\"");
}

// The text is always written, and the property only when it is non-empty: the share action yields
// {"text":"Share"} with no "property" key.
nlohmann::json Hint(std::string_view property, std::string_view text) {
    nlohmann::json hint = {{"text", text}};
    if (!property.empty())
        hint["property"] = property;
    return hint;
}

// Parse errors are prefixed with the file's path; a failure to open comes from ReadTextFile as a
// runtime_error and passes through unchanged.
nlohmann::json ReadJson(const std::filesystem::path& file) {
    try {
        return nlohmann::json::parse(ReadTextFile(file));
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error("\"" + file.string() + "\": " + error.what());
    }
}

// Fixed widths, so neither the page number field nor a separator follows the set's button size.
constexpr double kLabelWidth = 64;   // the page number field, at scale 1
constexpr double kSeparatorWidth = 12;

// An ordinary button takes its size plus one gap, so size 32 and gap 8 give a 40-wide slot;
// missing keys throw from at().
double ItemWidth(const nlohmann::json& set, const nlohmann::json& button) {
    const std::string action = button.at("action");
    if (action == "pageNumber") return kLabelWidth;
    if (action == "separator") return kSeparatorWidth;
    return set.at("button").at("size").get<double>() + set.at("button").at("gap").get<double>();
}

// The icon family's paint decides the attributes: "stroke" draws outlines and reads
// icons.strokeWidth, which DescribeButtonSet copies only for stroke families; otherwise the icon
// is filled, with the colour's alpha as opacity.
std::string Paint(const nlohmann::json& set, const std::string& colour) {
    const TColour c = ParseColour(colour);
    std::ostringstream out;
    if (set.at("icons").at("paint") == "stroke") {
        out << "fill=\"none\" stroke=\"" << CssColour(c.Rgb) << "\" stroke-opacity=\"" << c.Alpha
            << "\" stroke-width=\"" << set.at("icons").at("strokeWidth").get<double>()
            << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    } else {
        out << "fill=\"" << CssColour(c.Rgb) << "\" fill-opacity=\"" << c.Alpha << "\"";
    }
    return out.str();
}

// Always a plain fill, used for faces, the page label, its background and separators.
std::string Fill(const std::string& colour) {
    const TColour c = ParseColour(colour);
    std::ostringstream out;
    out << "fill=\"" << CssColour(c.Rgb) << "\" fill-opacity=\"" << c.Alpha << "\"";
    return out.str();
}

} // namespace

// Both files are read before the try, since ReadJson already names the file; inside it, JSON
// errors such as a missing key are prefixed with the source path, while runtime_errors from Action
// or CheckButtonSet pass through as thrown.
nlohmann::json DescribeButtonSet(const std::filesystem::path& source,
                                 const std::filesystem::path& icons) {
    const nlohmann::json in = ReadJson(source);
    const nlohmann::json families = ReadJson(icons);
    try {
        const std::string familyName = in.at("icons");
        if (!families.contains(familyName))
            throw std::runtime_error("no icon family \"" + familyName + "\"");
        const nlohmann::json& family = families.at(familyName);
        // The name is the source file's stem ("round.json" gives "round"); the icon box is fixed
        // at 24 units, which DrawButtonRow divides the icon size by.
        nlohmann::json out = {
            {"format", "leafwright-buttons"},
            {"version", 1},
            {"name", source.stem().string()},
            {"title", in.at("title")},
            {"icons", {{"box", 24}, {"paint", family.at("paint")}}},
            {"button", in.at("button")},
            {"colors", in.at("colors")},
            {"buttons", nlohmann::json::array()},
        };
        if (family.at("paint") == "stroke")
            out["icons"]["strokeWidth"] = family.at("strokeWidth");
        // Buttons keep the source's order, and a name may appear more than once.
        for (const std::string name : in.at("buttons")) {
            const TAction& action = Action(name);
            nlohmann::json button = {{"action", name}};
            if (!action.Icon.empty()) {
                button["icon"] = family.at("paths").at(std::string(action.Icon));
                button["hint"] = Hint(action.Hint, action.HintText);
            }
            // A missing path key in the family throws a JSON out_of_range error, which the catch
            // below reports with the source's path.
            if (!action.ActiveIcon.empty()) {
                button["activeIcon"] = family.at("paths").at(std::string(action.ActiveIcon));
                button["activeHint"] = Hint(action.ActiveHint, action.ActiveHintText);
            }
            out["buttons"].push_back(button);
        }
        // The result is checked before it is returned, so a set without a "next" button or with a
        // bad colour or shape never leaves this function.
        CheckButtonSet(out);
        return out;
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error("\"" + source.string() + "\": " + error.what());
    }
}

void CheckButtonSet(const nlohmann::json& set) {
    if (set.at("format") != "leafwright-buttons" || set.at("version") != 1)
        throw std::runtime_error("not a version 1 button set");
    // Each colour is parsed only to check it; the values are discarded.
    for (const char* key : {"icon", "hover", "face", "faceHover", "label", "labelBackground",
                            "preview"})
        ParseColour(set.at("colors").at(key).get<std::string>());
    const std::string shape = set.at("button").at("shape");
    if (shape != "none" && shape != "circle" && shape != "rounded")
        throw std::runtime_error("button shape \"" + shape + "\" is not none, circle or rounded");
    // Written as !(value >= 0) so that a NaN fails as well as a negative number.
    for (const char* key : {"size", "icon", "gap"})
        if (!(set.at("button").at(key).get<double>() >= 0))
            throw std::runtime_error(std::string("button ") + key + " is negative");
    bool navigates = false;
    for (const auto& button : set.at("buttons")) {
        Action(button.at("action"));
        navigates = navigates || button.at("action") == "next";
    }
    if (!navigates)
        throw std::runtime_error("a button set needs a \"next\" button");
}

// The sum of the slots, e.g. first, pageNumber and next with size 32 and gap 8 give 40 + 64 + 40 =
// 144.
double ButtonRowWidth(const nlohmann::json& set) {
    double width = 0;
    for (const auto& button : set.at("buttons"))
        width += ItemWidth(set, button);
    return width;
}

// The group is shifted so the row's middle lands on centreX (width 144, scale 2 and centreX 200
// put its left edge at 56) and its y origin on centreY, so every item is drawn around y = 0.
std::string DrawButtonRow(const nlohmann::json& set, double centreX, double centreY, double scale) {
    const auto& box = set.at("button");
    const double size = box.at("size").get<double>(), icon = box.at("icon").get<double>();
    const std::string shape = box.at("shape");
    const auto& colours = set.at("colors");
    std::ostringstream svg;
    svg << "<g transform=\"translate(" << centreX - ButtonRowWidth(set) * scale / 2 << ' '
        << centreY << ") scale(" << scale << ")\">";
    // x advances by the same ItemWidth values that ButtonRowWidth sums, so the drawn row matches
    // the width used to centre it.
    double x = 0;
    for (const auto& button : set.at("buttons")) {
        const std::string action = button.at("action");
        const double width = ItemWidth(set, button);
        // A pill inset 4 units on each side (56 by 22 at the 64-unit width) holding the sample
        // text "4 / 24".
        if (action == "pageNumber") {
            svg << "<rect x=\"" << x + 4 << "\" y=\"-11\" width=\"" << width - 8
                << "\" height=\"22\" rx=\"11\" " << Fill(colours.at("labelBackground")) << "/>"
                << "<text x=\"" << x + width / 2
                << "\" y=\"4.5\" text-anchor=\"middle\" font-family=\"DejaVu Sans, sans-serif\" "
                   "font-size=\"12.5\" "
                << Fill(colours.at("label")) << ">4 / 24</text>";
        } else if (action == "separator") {
            // A 1-unit line centred in its 12-unit slot: a slot starting at x = 0 puts it at 5.5.
            svg << "<rect x=\"" << x + width / 2 - 0.5 << "\" y=\"-9\" width=\"1\" height=\"18\" "
                << Fill(colours.at("icon")) << " opacity=\"0.35\"/>";
        } else {
            // Half the gap on each side of the face, so neighbouring faces are a whole gap apart.
            const double left = x + box.at("gap").get<double>() / 2;
            // Shape "none" draws no face, only the icon.
            if (shape == "circle")
                svg << "<circle cx=\"" << left + size / 2 << "\" cy=\"0\" r=\"" << size / 2 << "\" "
                    << Fill(colours.at("face")) << "/>";
            else if (shape == "rounded")
                svg << "<rect x=\"" << left << "\" y=\"" << -size / 2 << "\" width=\"" << size
                    << "\" height=\"" << size << "\" rx=\"" << size / 4 << "\" "
                    << Fill(colours.at("face")) << "/>";
            // The 24-unit icon is scaled to the icon size and centred in the face: size 32 and
            // icon 20 give an offset of 6 and a scale of 20/24; only the first state's icon is
            // drawn.
            svg << "<g transform=\"translate(" << left + (size - icon) / 2 << ' ' << -icon / 2
                << ") scale(" << icon / 24 << ")\"><path d=\""
                << XmlText(button.at("icon").get<std::string>()) << "\" "
                << Paint(set, colours.at("icon")) << "/></g>";
        }
        x += width;
    }
    svg << "</g>";
    return svg.str();
}

// Twelve units of padding on each side, rounded up: a 144-wide row gives 168; the height is at
// least 44 or the button size plus 12, so size 32 gives 44.
std::string ButtonSetPreview(const nlohmann::json& set) {
    const double width = std::ceil(ButtonRowWidth(set) + 24);
    const double height = std::max(44.0, set.at("button").at("size").get<double>() + 12);
    std::ostringstream svg;
    // The strip is inset half a pixel and its corner radius is half its height, giving rounded
    // ends.
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << ' ' << height << "\"><rect x=\"0.5\" y=\"0.5\" width=\""
        << width - 1 << "\" height=\"" << height - 1 << "\" rx=\"" << (height - 1) / 2 << "\" "
        << Fill(set.at("colors").at("preview")) << "/>"
        << DrawButtonRow(set, width / 2, height / 2, 1) << "</svg>";
    return svg.str();
}

} // namespace lw::look
