// The `invoke` request codec: decoding a page's request into its name and arguments, and building
// the host's requests, with pugixml.
#include "bridge/FlashParamHandler.h"

#include "bridge/BadRequest.h"

#include <pugixml.hpp>

#include <sstream>

namespace lw {

namespace {

// At most the first 80 bytes of a request, cut at a character boundary, for error messages.
std::string Excerpt(std::string_view text) {
    constexpr std::size_t kMax = 80;
    if (text.size() <= kMax)
        return std::string(text);
    std::size_t end = kMax;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end)) + "...";
}

// Whitespace between elements is dropped; an argument that is only whitespace keeps it. Line
// ends are kept as sent (no folding of CR LF into LF), so texts arrive unchanged.
constexpr unsigned kParseOptions =
    (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;

} // namespace

TFlashParamParser::TFlashParamParser(std::string_view request) {
    pugi::xml_document document;
    pugi::xml_parse_result parsed =
        document.load_buffer(request.data(), request.size(), kParseOptions, pugi::encoding_utf8);
    if (!parsed)
        throw BadRequest("request is not well-formed XML (" + std::string(parsed.description()) +
                         " at offset " + std::to_string(parsed.offset) + "): '" + Excerpt(request) + "'");

    pugi::xml_node invoke = document.child("invoke");
    if (!invoke)
        throw BadRequest("request has no 'invoke' element: '" + Excerpt(request) + "'");
    functionName_ = invoke.attribute("name").value();

    pugi::xml_node arguments = invoke.child("arguments");
    if (!arguments)
        throw BadRequest("request '" + functionName_ + "' has no 'arguments' element");

    for (pugi::xml_node argument = arguments.first_child(); argument; argument = argument.next_sibling()) {
        if (argument.type() != pugi::node_element)
            continue; // stray text between arguments is not an argument
        pugi::xml_node text = argument.first_child();
        if (!text) {
            params_.emplace_back();
            continue;
        }
        bool single = !text.next_sibling() &&
                      (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata);
        if (!single)
            throw BadRequest(std::string(kNotSingleTextNode) + " (request '" + functionName_ +
                             "', argument " + std::to_string(params_.size()) + ", element '" +
                             argument.name() + "')");
        params_.emplace_back(text.value());
    }
}

TFlashParamParser::~TFlashParamParser() = default;

TFlashParamMerger::TFlashParamMerger(std::string_view functionName) : functionName_(functionName) {
    if (functionName_.empty())
        return; // refused: no document, nothing to send
    document_ = std::make_unique<pugi::xml_document>();
    pugi::xml_node invoke = document_->append_child("invoke");
    invoke.append_attribute("name").set_value(functionName_.data(), functionName_.size());
    invoke.append_attribute("returntype").set_value("xml");
    invoke.append_child("arguments");
}

TFlashParamMerger::~TFlashParamMerger() = default;
TFlashParamMerger::TFlashParamMerger(TFlashParamMerger&&) noexcept = default;
TFlashParamMerger& TFlashParamMerger::operator=(TFlashParamMerger&&) noexcept = default;

void TFlashParamMerger::AddElement(const char* kind, std::string_view text) {
    if (!document_)
        return;
    pugi::xml_node element = document_->child("invoke").child("arguments").append_child(kind);
    if (!text.empty())
        element.append_child(pugi::node_pcdata).set_value(text.data(), text.size());
}

void TFlashParamMerger::AddBool(bool value) { AddElement(value ? "true" : "false", {}); }

void TFlashParamMerger::AddNumber(std::string_view text) { AddElement("number", text); }

void TFlashParamMerger::AddNumber(std::int64_t value) { AddNumber(std::to_string(value)); }

void TFlashParamMerger::AddString(std::string_view text) { AddElement("string", text); }

std::string TFlashParamMerger::GetXML() const {
    if (!document_)
        return {};
    std::ostringstream out;
    document_->child("invoke").print(out, "", pugi::format_raw, pugi::encoding_utf8);
    // A raw CR would be folded into LF by the page's XML parser; as a character reference it
    // survives. Raw output holds no line breaks of its own, so every CR here is in a value.
    std::string xml = out.str();
    std::string escaped;
    escaped.reserve(xml.size());
    for (char c : xml) {
        if (c == '\r')
            escaped += "&#13;";
        else
            escaped += c;
    }
    return escaped;
}

} // namespace lw
