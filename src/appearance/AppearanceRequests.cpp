// The appearance requests: argument reading, then the change.
#include "appearance/AppearanceRequests.h"

#include "bridge/EditorBridge.h"
#include "bridge/FuncNameConst.h"
#include "appearance/AppearanceChanges.h"
#include "appearance/StyleLoader.h"
#include "log/CvnLog.h"

namespace lw {

namespace {

// Colours of the stage, style, title and page-text requests: 64-bit numbers, low 32 bits kept.
std::uint32_t WideColor(const RequestArgs& args, std::size_t position) {
    // The 64-bit number is truncated to its low 32 bits: 0x1FF0000FF becomes 0xFF0000FF.
    return static_cast<std::uint32_t>(args.Int64(position));
}

// Colours of the other requests: 32-bit numbers.
std::uint32_t Color(const RequestArgs& args, std::size_t position) {
    // A 32-bit number reinterpreted as unsigned: -1 becomes 0xFFFFFFFF.
    return static_cast<std::uint32_t>(args.Int(position));
}

// Reads six arguments starting at `first`: font name, size, colour (64-bit), bold, italic and
// underline. The title request starts at 1, after its text; the page-text request starts at 0.
TextStyle ReadStyle(const RequestArgs& args, std::size_t first) {
    return TextStyle{.fontName = args.Text(first),
                     .size = args.Int(first + 1),
                     .color = WideColor(args, first + 2),
                     .bold = args.Bool(first + 3),
                     .italic = args.Bool(first + 4),
                     .underline = args.Bool(first + 5)};
}

// Reads arguments 0 to 2; the move, change and delete requests put their own values from position
// 3 on.
TextPlace ReadPlace(const RequestArgs& args) {
    return TextPlace{.bookType = args.Text(0), .pageIndex = args.Int(1), .textIndex = args.Int(2)};
}

// A request naming something that is not there changes nothing; the log says so.
void LogUnchanged(const RequestArgs& args, const std::string& why) {
    // The line carries the request's name and the reason; no answer goes to the editor.
    AppLog().WriteLine("[Host]: " + args.RequestName() + " changed nothing: " + why);
}

} // namespace

// The callback forwards the style document text it is given to the editor as
// "d2f_respLoadStyleFile"; ApplyStyleFile decides what is applied to the project.
void OnLoadStyleFile(AppearanceTarget& target, const RequestArgs& args) {
    const std::string& styleFile = args.Text(0);
    ApplyStyleFile(target.project, styleFile, target.programFolder, [&](const std::string& styleXml) {
        target.editor.SendToEditor(fn::d2f_respLoadStyleFile, styleXml);
    });
}

// The colour is 64-bit and truncated; the alpha passes through unchanged.
void OnSWFBackgroundChange(AppearanceTarget& target, const RequestArgs& args) {
    const std::uint32_t color = WideColor(args, 0);
    const std::int32_t alpha = args.Int(1);
    ChangeStageBackground(target.project, color, alpha);
}

void OnStyleColorChange(AppearanceTarget& target, const RequestArgs& args) {
    const std::uint32_t color = WideColor(args, 0);
    if (!ChangeStyleColor(target.project, color, args.Text(1)))
        LogUnchanged(args, "no colour target '" + args.Text(1) + "'");
}

void OnUseBg(AppearanceTarget& target, const RequestArgs& args) {
    const bool useFile = args.Bool(0);
    // Argument 1 is the fill type and argument 2 the target key; the fill type is stored as given
    // when the key has a file-switch pick.
    if (!ChangeUseBackground(target.project, useFile, args.Text(1), args.Text(2)))
        LogUnchanged(args, "no background target '" + args.Text(2) + "'");
}

void OnUseThumbChange(AppearanceTarget& target, const RequestArgs& args) {
    const bool use = args.Bool(0);
    // This colour is 32-bit, unlike the style colours.
    ChangeUseThumb(target.project, use, Color(args, 1));
}

void OnUseTitle(AppearanceTarget& target, const RequestArgs& args) {
    const bool useTitle = args.Bool(0);
    ChangeUseTitle(target.project, useTitle, args.Bool(1));
}

void OnTitleTextChange(AppearanceTarget& target, const RequestArgs& args) {
    const TextStyle style = ReadStyle(args, 1);
    // Argument 0 is the title text, arguments 1 to 6 the style and argument 7 the link.
    ChangeTitleText(target.project, args.Text(0), style, args.Text(7));
}

void OnPageTextChange(AppearanceTarget& target, const RequestArgs& args) {
    ChangePageText(target.project, ReadStyle(args, 0));
}

// Argument 2 is not read, so x and y sit at 3 and 4, the same positions as in the move and change
// requests.
void OnTextAdd(AppearanceTarget& target, const RequestArgs& args) {
    const std::int32_t pageIndex = args.Int(1);
    const std::int32_t x = args.Int(3);
    const std::int32_t y = args.Int(4);
    if (!AddText(target.project, args.Text(0), pageIndex, x, y))
        LogUnchanged(args, "no text list '" + args.Text(0) + "' page " + std::to_string(pageIndex));
}

void OnTextMoved(AppearanceTarget& target, const RequestArgs& args) {
    const TextPlace place = ReadPlace(args);
    const std::int32_t x = args.Int(3);
    const std::int32_t y = args.Int(4);
    if (!MoveText(target.project, place, x, y))
        LogUnchanged(args, "no text " + std::to_string(place.textIndex) + " in '" + place.bookType + "'");
}

void OnTextChanged(AppearanceTarget& target, const RequestArgs& args) {
    const TextPlace place = ReadPlace(args);
    // The link is optional: with 13 arguments or fewer, url stays empty and ChangeText keeps the
    // text's old link.
    const TextChange change{.x = args.Int(3),
                            .y = args.Int(4),
                            .text = args.Text(5),
                            .color = Color(args, 6),
                            .size = args.Int(7),
                            .fontName = args.Text(8),
                            .bold = args.Bool(9),
                            .italic = args.Bool(10),
                            .underline = args.Bool(11),
                            .align = args.Text(12),
                            .url = args.Count() > 13 ? std::optional(args.Text(13)) : std::nullopt};
    if (!ChangeText(target.project, place, change))
        LogUnchanged(args, "no text " + std::to_string(place.textIndex) + " in '" + place.bookType + "'");
}

void OnTextDelete(AppearanceTarget& target, const RequestArgs& args) {
    const TextPlace place = ReadPlace(args);
    if (!DeleteText(target.project, place))
        LogUnchanged(args, "no text " + std::to_string(place.textIndex) + " in '" + place.bookType + "'");
}

void OnSceneEffectChange(AppearanceTarget& target, const RequestArgs& args) {
    ChangeSceneEffect(target.project, args.Text(0));
}

} // namespace lw
