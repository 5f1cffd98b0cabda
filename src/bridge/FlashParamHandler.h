// The `invoke` request codec of the editor channel: TFlashParamParser decodes a request from a
// page, TFlashParamMerger builds one for it. Text is UTF-8 throughout, so no character is lost.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
}

namespace lw {

// Shown when a request without a name is to be sent; nothing is sent then.
inline constexpr std::string_view kNoSpaceNameMessage = "No support space name function.";
// The text of the error for an argument element that holds more than one text.
inline constexpr std::string_view kNotSingleTextNode = "Element does not contain a single text node";

// Decodes one request at construction. Every child element of "arguments" is one argument,
// whatever its name; its value is its text (an empty element such as "true" reads as "").
// Raises BadRequest on malformed XML, a missing "invoke" or "arguments" element, or an argument
// element that holds anything but one text.
class TFlashParamParser {
public:
    explicit TFlashParamParser(std::string_view request);
    ~TFlashParamParser();
    TFlashParamParser(const TFlashParamParser&) = delete;
    TFlashParamParser& operator=(const TFlashParamParser&) = delete;

    // The "name" attribute of "invoke"; empty when it is missing.
    const std::string& FunctionName() const { return functionName_; }
    // The arguments, position 0 first.
    const std::vector<std::string>& Params() const { return params_; }
    // Moves the arguments out (the parser is done with them).
    std::vector<std::string> TakeParams() { return std::move(params_); }

private:
    std::string functionName_;
    std::vector<std::string> params_;
};

// Builds one request: the name, then the arguments in order, then GetXML. A merger made with an
// empty name is refused: its Add calls do nothing and GetXML yields "" (the caller shows
// kNoSpaceNameMessage and sends nothing).
class TFlashParamMerger {
public:
    explicit TFlashParamMerger(std::string_view functionName);
    ~TFlashParamMerger();
    TFlashParamMerger(TFlashParamMerger&&) noexcept;
    TFlashParamMerger& operator=(TFlashParamMerger&&) noexcept;

    bool IsRefused() const { return document_ == nullptr; }
    const std::string& FunctionName() const { return functionName_; }

    void AddBool(bool value);
    // `text` is a decimal integer as the standard integer-to-text conversion writes it.
    void AddNumber(std::string_view text);
    void AddNumber(std::int64_t value);
    void AddString(std::string_view text);

    // The "invoke" element as markup: no declaration, no indentation, standard escapes.
    std::string GetXML() const;

private:
    void AddElement(const char* kind, std::string_view text);

    std::string functionName_;
    std::unique_ptr<pugi::xml_document> document_;
};

} // namespace lw
