// The player control over a bridge socket: frames in, frames out, fscommands told apart.
#include "server/SocketFlashControl.h"

#include "log/CvnLog.h"
#include "server/Channel.h"

#include <pugixml.hpp>

#include <stdexcept>

namespace lw {

namespace {

// The opening that marks an fscommand; IsFsCommandFrame also wants the frame's end, whitespace,
// '/' or '>' right after it, so an element such as "<fscommandX" is not taken for one.
constexpr std::string_view kFsCommandOpen = "<fscommand";

} // namespace

SocketFlashControl::SocketFlashControl(Channel& channel) : channel_(channel) {
    // Assigning replaces any handler the channel had, so a channel carries at most one control;
    // the lambda holds this, which is why the destructor clears it.
    channel_.OnMessage = [this](const std::string& frame) { OnFrame(frame); };
}

// Clearing the handler keeps a channel that outlives the control from calling OnFrame on a
// destroyed object.
SocketFlashControl::~SocketFlashControl() { channel_.OnMessage = nullptr; }

bool SocketFlashControl::CallFunction(const std::string& request) { return channel_.Send(request); }

bool SocketFlashControl::IsConnected() const { return channel_.IsConnected(); }

// Frames not shaped like an fscommand go to OnFlashCall unparsed; fscommand-shaped frames that
// fail to parse are logged and dropped, so neither event fires for them.
void SocketFlashControl::OnFrame(const std::string& frame) {
    if (!IsFsCommandFrame(frame)) {
        if (OnFlashCall)
            OnFlashCall(frame);
        return;
    }
    FsCommand command;
    try {
        command = ParseFsCommand(frame);
    } catch (const std::runtime_error& error) {
        // The page sent a bad frame: refused here, the page and the host go on.
        AppLog().WriteLine("[Host]: refused a frame on " + channel_.Key() + ": " + error.what());
        return;
    }
    if (OnFSCommand)
        OnFSCommand(command.command, command.args);
}

bool IsFsCommandFrame(const std::string& frame) {
    // Leading whitespace is skipped; an empty or all-blank frame gives npos and is not an
    // fscommand. Example: for "  <fscommand command=\"a\"/>" start is 2 and the character after
    // the 10-character opening is ' ', so the frame counts.
    const std::size_t start = frame.find_first_not_of(" \t\r\n");
    return start != std::string::npos && frame.compare(start, kFsCommandOpen.size(), kFsCommandOpen) == 0 &&
           (frame.size() == start + kFsCommandOpen.size() ||
            std::string_view(" \t\r\n/>").find(frame[start + kFsCommandOpen.size()]) != std::string_view::npos);
}

FsCommand ParseFsCommand(const std::string& frame) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(frame.data(), frame.size(), pugi::parse_default,
                                                               pugi::encoding_utf8);
    if (!parsed)
        throw std::runtime_error(std::string("fscommand is not well-formed XML: ") + parsed.description() +
                                 " at offset " + std::to_string(parsed.offset));
    const pugi::xml_node element = document.document_element();
    // After the root only nodes that are neither elements nor text may follow; a second element or
    // trailing text refuses the frame.
    for (pugi::xml_node node = element.next_sibling(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element || node.type() == pugi::node_pcdata)
            throw std::runtime_error("fscommand frame has content after its element");
    if (std::string_view(element.name()) != "fscommand")
        throw std::runtime_error("fscommand frame has the root element '" + std::string(element.name()) + "'");
    const pugi::xml_attribute name = element.attribute("command");
    if (!name)
        throw std::runtime_error("fscommand without a 'command' attribute");
    // The element may be empty or hold exactly one text or CDATA child. Example: <fscommand
    // command="save">a<b/></fscommand> has two children and throws.
    if (element.first_child() && (element.first_child().next_sibling() ||
                                  (element.first_child().type() != pugi::node_pcdata &&
                                   element.first_child().type() != pugi::node_cdata)))
        throw std::runtime_error("fscommand '" + std::string(name.value()) + "': the arguments are not plain text");
    // An element without children gives empty args.
    return {name.value(), element.text().get()};
}

} // namespace lw
