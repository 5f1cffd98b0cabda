// Makes the book player's three installation files in a program folder: res/Other/Player.swf
// (a minimal movie with the default stage), flmres.dat (the book engine, web/player's modules
// joined into one script, as a payload) and res/Other/html.res (the page that opens a package).
//
//   lw_player_files <source folder> <program folder>

#include "media/FlashMovie.h"
#include "publish/PayloadTrailer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace lw {
namespace {

// The default stage of a new book; a publish rewrites it to the book's own size.
constexpr int DefaultStageWidth = 900;
constexpr int DefaultStageHeight = 600;

// The texts the publisher replaces in the page; the page's script must not contain them.
const char* const PagePlaceholders[] = {"FlipBookTitle", "VidoRada.swf", "900", "600"};
constexpr std::string_view ScriptSlot = "/*@bootstrap@*/";

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot open \"" + file.string() + "\"");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    const fs::path temporary = file.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out.flush()) throw std::runtime_error("Cannot write \"" + temporary.string() + "\"");
    }
    fs::rename(temporary, file);
}

// One ES module of the player, reduced to a function scope: its imports become reads from the
// modules it names, its exports the object it returns.
struct TModule {
    std::string Name;                  // file name, e.g. "source.js"
    std::vector<std::string> Imports;  // module file names, in order of appearance
    std::vector<std::string> ImportLines; // "const { a, b } = __lw_source;"
    std::vector<std::string> Exports;
    std::string Body;
};

std::string ScopeName(const std::string& module) {
    std::string name = "__lw_";
    for (char c : module.substr(0, module.find('.')))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// Reads a module written in the player's plain subset: one-line named imports from sibling
// files and exported function, class, const or let declarations.
TModule ReadModule(const fs::path& folder, const std::string& name) {
    static const std::regex importLine(R"(^import\s*\{([^}]*)\}\s*from\s*'\./([A-Za-z0-9_-]+\.js)';\s*$)");
    static const std::regex exportLine(R"(^export\s+((?:async\s+)?(?:function\*?|class|const|let)\s+([A-Za-z_$][\w$]*)))");
    TModule module{name, {}, {}, {}, {}};
    std::istringstream lines(ReadText(folder / name));
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::smatch match;
        const std::string where = name + ":" + std::to_string(number);
        if (line.rfind("import", 0) == 0) {
            if (!std::regex_match(line, match, importLine))
                throw std::runtime_error(where + ": only one-line named imports of sibling modules are joined");
            module.Imports.push_back(match[2]);
            module.ImportLines.push_back("const {" + match[1].str() + "} = " + ScopeName(match[2]) + ";");
            continue;
        }
        if (line.rfind("export", 0) == 0) {
            if (!std::regex_search(line, match, exportLine))
                throw std::runtime_error(where + ": only exported declarations are joined: " + line);
            module.Exports.push_back(match[2]);
            line = line.substr(std::string("export ").size());
        }
        module.Body += line + "\n";
    }
    return module;
}

void Visit(const fs::path& folder, const std::string& name, std::map<std::string, TModule>& read,
           std::set<std::string>& open, std::vector<std::string>& order) {
    if (read.count(name)) {
        if (open.count(name)) throw std::runtime_error("modules import each other in a cycle through " + name);
        return;
    }
    open.insert(name);
    read.emplace(name, ReadModule(folder, name));
    for (const auto& dependency : std::vector<std::string>(read.at(name).Imports))
        Visit(folder, dependency, read, open, order);
    open.erase(name);
    order.push_back(name);
}

// Joins the entry module and everything it imports into one script whose value is the entry
// module's exports.
std::string JoinModules(const fs::path& folder, const std::string& entry) {
    std::map<std::string, TModule> read;
    std::set<std::string> open;
    std::vector<std::string> order;
    Visit(folder, entry, read, open, order);
    std::string script = "(() => {\n'use strict';\n";
    for (const auto& name : order) {
        const TModule& module = read.at(name);
        script += "// " + name + "\nconst " + ScopeName(name) + " = (() => {\n";
        for (const auto& line : module.ImportLines) script += line + "\n";
        script += module.Body + "return { ";
        for (const auto& exported : module.Exports) script += exported + ", ";
        script += "};\n})();\n";
    }
    script += "return " + ScopeName(entry) + ";\n})()\n";
    return script;
}

// The page template with the bootstrap script in its slot. The script is checked so that the
// publisher's placeholder replacement cannot change it and it cannot end the script element.
std::string MakePage(const fs::path& playerFolder) {
    std::string page = ReadText(playerFolder / "page.html");
    const std::string script = JoinModules(playerFolder, "boot.js");
    for (const char* placeholder : PagePlaceholders) {
        if (script.find(placeholder) != std::string::npos)
            throw std::runtime_error(std::string("the page script contains the placeholder text \"") +
                                     placeholder + "\", which publishing would replace");
        if (page.find(placeholder) == std::string::npos)
            throw std::runtime_error(std::string("page.html lacks the placeholder \"") + placeholder + "\"");
    }
    std::string lower = script;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.find("</script") != std::string::npos)
        throw std::runtime_error("the page script contains \"</script\"");
    const auto slot = page.find(ScriptSlot);
    if (slot == std::string::npos) throw std::runtime_error("page.html lacks the script slot");
    page.replace(slot, ScriptSlot.size(), script);
    return page;
}

void MakePlayerMovie(const fs::path& file) {
    fs::create_directories(file.parent_path());
    TFlashMovie movie(TSwfRect{0, 0, DefaultStageWidth * 20, DefaultStageHeight * 20}, 24.0);
    movie.SetVersion(10);
    movie.SetBackgroundColor({0x30, 0x30, 0x30});
    movie.ShowFrame();
    movie.SaveToFile(file);
}

void MakeEngineFile(const fs::path& playerFolder, const fs::path& file) {
    const std::string engine = JoinModules(playerFolder, "player.js");
    WriteText(file, "");
    AppendPayload(file, engine, file);
}

} // namespace
} // namespace lw

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: lw_player_files <source folder> <program folder>\n";
        return 2;
    }
    try {
        const fs::path player = fs::path(argv[1]) / "web" / "player";
        const fs::path program = argv[2];
        lw::MakePlayerMovie(program / "res" / "Other" / "Player.swf");
        lw::MakeEngineFile(player, program / "flmres.dat");
        lw::WriteText(program / "res" / "Other" / "html.res", lw::MakePage(player));
    } catch (const std::exception& error) {
        std::cerr << "lw_player_files: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
