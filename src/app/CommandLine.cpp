// Reading the command line of the tools (publish, info, --help, --version) and their help text.
#include "app/CommandLine.h"

#include "log/SystemReport.h"
#include "publish/PublishTargets.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace lw {

namespace fs = std::filesystem;

namespace {

// Succeeds only when the whole text is one int. from_chars takes no leading '+' or space, so "+5"
// and " 5" fail. "12px" fails because end stops at 'p'. A value past the int range fails with
// result_out_of_range. "-3" parses to -3.
std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Puts ", " between the names and " or " before the last one, so the five targets read "html, swf,
// exe, screensaver or xml".
std::string TargetNames() {
    std::string names;
    for (std::size_t i = 0; i < kPublishTargets.size(); ++i) {
        if (i > 0)
            names += i + 1 == kPublishTargets.size() ? " or " : ", ";
        names += kPublishTargets[i].name;
    }
    return names;
}

// Lists kPhotoQualities in table order for the help text and error messages, with 0 spelled out as
// "0 (original size)".
std::string QualityNames() {
    std::string names;
    for (const int quality : kPhotoQualities)
        names += (names.empty() ? "" : ", ") + (quality == 0 ? std::string("0 (original size)") : std::to_string(quality));
    return names;
}

// Matches the --target text exactly, letter case included, against each target name in turn.
// Unknown text throws a TUsageError that lists every valid name.
std::string_view ExportTypeOfTarget(std::string_view name) {
    for (const TPublishTarget& target : kPublishTargets)
        if (target.name == name)
            return target.exportType;
    throw TUsageError("unknown target '" + std::string(name) + "': choose " + TargetNames());
}

// Accepts "original" as 0, or any number found in kPhotoQualities. For example "1024" gives 1024,
// while "1000" is a whole number but not in the table, so it throws.
int Quality(std::string_view text) {
    if (text == "original")
        return 0;
    const std::optional<int> value = WholeNumber(text);
    if (!value || std::find(kPhotoQualities.begin(), kPhotoQualities.end(), *value) == kPhotoQualities.end())
        throw TUsageError("--quality: '" + std::string(text) + "' is not one of " + QualityNames());
    return *value;
}

// Both bounds are inclusive, so "1" and "2000" pass while "0" and "2001" throw. `option` only
// names --width or --height in the message.
int StageSide(std::string_view option, std::string_view text) {
    const std::optional<int> value = WholeNumber(text);
    if (!value || *value < kMinStageSide || *value > kMaxStageSide)
        throw TUsageError(std::string(option) + ": '" + std::string(text) + "' is not a whole number from " +
                          std::to_string(kMinStageSide) + " to " + std::to_string(kMaxStageSide));
    return *value;
}

// "dist/mybook" gives outFolder "dist" and outName "mybook". A bare "mybook" gives folder ".".
// "dist/" has an empty filename and throws. Whether the folder exists is not checked here.
void SetOutput(TPublishRequest& request, const std::string& text) {
    const fs::path out(text);
    const std::string name = out.filename().string();
    if (name.empty() || name == "." || name == "..")
        throw TUsageError("--out: '" + text + "' names no file: give FOLDER/NAME");
    if (!IsValidFileName(name))
        throw TUsageError("--out: the file name '" + name + "' contains one of \\ / : \" * ? < > |");
    request.outFolder = out.has_parent_path() ? out.parent_path() : fs::path(".");
    request.outName = name;
}

// Makes one pass over the arguments. Each option may be given once, and the one bare argument is
// the project. The required parts are checked after the loop in the order project, target, out.
// The target is resolved before --out is split, so a bad target is reported ahead of a bad --out.
TPublishRequest ParsePublish(std::span<const std::string> args) {
    TPublishRequest request;
    std::optional<std::string> project, target, out;
    // Stores the first value of --target or --out and rejects any repeat, whichever of the two
    // spellings was used.
    auto once = [](std::optional<std::string>& slot, std::string_view option, std::string value) {
        if (slot)
            throw TUsageError(std::string(option) + " is given twice");
        slot = std::move(value);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string option = args[i];
        std::optional<std::string> value;
        // Splits only an argument starting with "--", at its first '=': "--out=a=b" gives the
        // value "a=b". A "--foo=1" leaves option "--foo", which is then reported as unknown.
        if (option.starts_with("--") && option.find('=') != std::string::npos) {
            value = option.substr(option.find('=') + 1);
            option.resize(option.find('='));
        }
        const bool takesValue = option == "--target" || option == "--out" || option == "--quality" ||
                                option == "--width" || option == "--height";
        if (takesValue && !value) {
            // The next argument is taken as the value even when it looks like an option. So "--out
            // --target" uses "--target" as the output path.
            if (i + 1 == args.size())
                throw TUsageError(option + " needs a value");
            value = args[++i];
        }
        if (option == "--target") {
            once(target, option, *value);
        } else if (option == "--out") {
            once(out, option, *value);
        } else if (option == "--quality") {
            if (request.quality)
                throw TUsageError("--quality is given twice");
            request.quality = Quality(*value);
        } else if (option == "--width" || option == "--height") {
            std::optional<int>& side = option == "--width" ? request.width : request.height;
            if (side)
                throw TUsageError(option + " is given twice");
            side = StageSide(option, *value);
        } else if (option.size() > 1 && option.front() == '-') {
            throw TUsageError("publish: unknown option '" + option + "'");
        } else if (project) {
            throw TUsageError("publish: one project at a time: '" + *project + "' and '" + option + "'");
        } else {
            project = option;
        }
    }
    if (!project)
        throw TUsageError("publish: which project? give BOOK.lwr");
    if (!target)
        throw TUsageError("publish: --target is missing: choose " + TargetNames());
    if (!out)
        throw TUsageError("publish: --out FOLDER/NAME is missing");
    request.project = *project;
    // This can throw for an unknown target before SetOutput validates --out.
    request.exportType = std::string(ExportTypeOfTarget(*target));
    SetOutput(request, *out);
    return request;
}

} // namespace

// Only the first argument chooses the tool. An empty command line, or any other first word such as
// "--port" or a project path, returns nothing, so the editor starts.
std::optional<TToolRequest> ParseToolCommandLine(std::span<const std::string> args) {
    if (args.empty())
        return std::nullopt;
    const std::string& command = args.front();
    const std::span<const std::string> rest = args.subspan(1);
    if (command == "--help" || command == "-h" || command == "help")
        return THelpRequest{};
    if (command == "--version")
        return TVersionRequest{};
    if (command == "publish") {
        // An exact "--help" anywhere after "publish" shows help before any publish argument is
        // checked. "-h" and "--help=x" are not matched here.
        if (std::find(rest.begin(), rest.end(), "--help") != rest.end())
            return THelpRequest{};
        return ParsePublish(rest);
    }
    if (command == "info") {
        // Exactly one argument that is not an option is required. A lone "-" is accepted as a
        // package path.
        if (rest.size() != 1 || (rest[0].size() > 1 && rest[0].front() == '-'))
            throw TUsageError("info: give one package: leafwright info PACKAGE.swf");
        return TInfoRequest{rest[0]};
    }
    return std::nullopt;
}

std::string HelpText() {
    std::ostringstream text;
    // substr(7) removes the leading "usage: " of kEditorUsage, so that line lines up under
    // "Usage:".
    text << "Leafwright " << GetFileVersionText(true) << ": make page-flipping books and publish them.\n"
         << "\n"
         << "Usage:\n"
         << "  " << kEditorUsage.substr(7) << "\n"
         << "      Start the editor (in a browser window), opening BOOK.lwr when given.\n"
         << "  leafwright publish BOOK.lwr --target TARGET --out FOLDER/NAME [--quality N]\n"
         << "                     [--width W] [--height H]\n"
         << "      Publish a book without the editor, as the editor's Publish tab does.\n"
         << "  leafwright info PACKAGE.swf\n"
         << "      Print the layout of a published book package as JSON.\n"
         << "  leafwright --help | --version\n"
         << "\n"
         << "Publish targets:\n";
    // Pads each name to a 13-column field, so "html" is followed by 9 spaces and "screensaver" by
    // 2.
    for (const TPublishTarget& target : kPublishTargets)
        text << "  " << target.name << std::string(13 - target.name.size(), ' ') << target.writes << "\n";
    text << "\n"
         << "Publish options:\n"
         << "  --out FOLDER/NAME  where the book goes; FOLDER must exist. Files there are replaced.\n"
         << "  --quality N        longest side of the page images in pixels: " << QualityNames() << "\n"
         << "                     (default: the book's own setting)\n"
         << "  --width W, --height H  the book's stage size, " << kMinStageSide << " to " << kMaxStageSide
         << " pixels (default: the book's own)\n"
         << "\n"
         << "The project file is not changed. Progress goes to standard error, the written files to\n"
         << "standard output. Exit status: 0 published, 1 the publish failed (nothing half-written is\n"
         << "left), 2 the command line is wrong, 130 interrupted.\n";
    return text.str();
}

// Calls GetFileVersionText with false, whereas HelpText calls it with true.
std::string VersionText() { return "leafwright " + GetFileVersionText(false) + "\n"; }

} // namespace lw
