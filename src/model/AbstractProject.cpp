// The one generic walker over property tables: creation of children, saving to XML elements,
// loading from them, deep copies, and the document helpers built on them.
#include "model/AbstractProject.h"

#include "model/NumberText.h"
#include "platform/SafeFile.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace lw {

namespace {

// ASCII-only and locale-free, so property names compare the same on every system.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCopy(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = LowerAscii(c);
    return lower;
}

// Adds quotes only; quote marks inside the text are not escaped.
std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

// --- saving --------------------------------------------------------------------------------

// The text form of a scalar; `buffer` holds numbers. The view is always followed by a NUL.
constexpr std::size_t kScalarBuffer = kMaxDoubleText + 1;
// The view points into `buffer` for numbers, at a string literal for booleans, or at the
// property's own text, so it is only valid while both `buffer` and the object stay unchanged.
std::string_view ScalarText(const TAbstractProject& object, const TPropertyInfo& property,
                            char (&buffer)[kScalarBuffer]) {
    switch (property.Kind) {
    case TPropertyKind::Integer:
    case TPropertyKind::Cardinal: {
        // Writing stops at kMaxDoubleText, so the last byte of the buffer is always free for the
        // NUL.
        char* end = std::to_chars(buffer, buffer + kMaxDoubleText, property.GetInteger(object)).ptr;
        *end = '\0';
        return std::string_view(buffer, static_cast<std::size_t>(end - buffer));
    }
    case TPropertyKind::Double: {
        std::size_t length = FormatDouble(property.GetDouble(object), buffer);
        buffer[length] = '\0';
        return std::string_view(buffer, length);
    }
    case TPropertyKind::Boolean:
        // These two words are the only forms the loaders accept for a Boolean.
        return property.GetBoolean(object) ? "True" : "False";
    case TPropertyKind::String:
    case TPropertyKind::WideString:
        return property.GetString(object);
    case TPropertyKind::Object:
    case TPropertyKind::List:
        break;
    }
    // Object and list properties have no text form; callers only ask for scalars.
    return {};
}

// Scalars become attributes, an object property becomes a child element named after the property,
// and a list property becomes an element holding one child per item, each named after its item's
// class.
void SaveObject(const TAbstractProject& object, pugi::xml_node element) {
    for (const TPropertyInfo& property : object.Class().Properties()) {
        switch (property.Kind) {
        case TPropertyKind::Integer:
        case TPropertyKind::Cardinal:
        case TPropertyKind::Double:
        case TPropertyKind::Boolean:
        case TPropertyKind::String:
        case TPropertyKind::WideString: {
            char buffer[kScalarBuffer];
            // set_value takes a C string, so this relies on the NUL that follows every ScalarText
            // view.
            element.append_attribute(property.Name.data())
                .set_value(ScalarText(object, property, buffer).data());
            break;
        }
        case TPropertyKind::Object:
            SaveObject(*property.GetObject(object), element.append_child(property.Name.data()));
            break;
        case TPropertyKind::List: {
            const TAbstractProjectList& list = *property.GetList(object);
            pugi::xml_node listElement = element.append_child(property.Name.data());
            for (int i = 0; i < list.Count(); ++i) {
                const TAbstractProject& item = *list.Items(i);
                SaveObject(item, listElement.append_child(item.Class().Name().data()));
            }
            break;
        }
        }
    }
}

// --- writing text directly --------------------------------------------------------------
// The text forms (the file and the editor text) are written straight from the tables, without
// building a document first. The output is byte for byte what pugixml prints for the element
// SaveObject builds (a test holds the two together): attributes escape &, < and " and control
// characters as two-digit character references; empty elements close with " />" when indented
// and "/>" when not.

class TextOut {
public:
    // Appends to the caller's string; it never clears or rewrites what is already there.
    TextOut(std::string& out, bool indented) : FOut(out), FIndented(indented) {}

    void Indent(int depth) {
        if (FIndented)
            FOut.append(static_cast<std::size_t>(depth) * 2, ' ');
    }
    void EndLine() {
        // Only the indented form has line breaks, and they are CRLF; the unindented form is one
        // single line.
        if (FIndented)
            FOut += "\r\n";
    }
    void OpenStart(std::string_view name) {
        FOut += '<';
        FOut += name;
    }
    void Attribute(std::string_view name, std::string_view value) {
        FOut += ' ';
        FOut += name;
        FOut += "=\"";
        Escaped(value);
        FOut += '"';
    }
    void CloseEmpty() { FOut += FIndented ? " />" : "/>"; }
    void CloseStart() { FOut += '>'; }
    void EndTag(std::string_view name) {
        FOut += "</";
        FOut += name;
        FOut += '>';
    }

private:
    void Escaped(std::string_view value) {
        value = value.substr(0, value.find('\0')); // as the document stores it: up to a NUL
        // plainStart marks the first byte not yet copied, so runs of ordinary characters are
        // appended in one call.
        std::size_t plainStart = 0;
        for (std::size_t i = 0; i < value.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(value[i]);
            // For "a<b" the run "a" is copied, "&lt;" is appended, and then the final run "b"
            // follows the loop.
            if (c >= 32 && c != '&' && c != '<' && c != '"')
                continue;
            FOut.append(value, plainStart, i - plainStart);
            plainStart = i + 1;
            switch (c) {
            case '&': FOut += "&amp;"; break;
            case '<': FOut += "&lt;"; break;
            case '"': FOut += "&quot;"; break;
            default:
                // Only bytes below 32 reach here, so two decimal digits always suffice: a tab (9)
                // becomes "&#09;".
                FOut += "&#";
                FOut += static_cast<char>('0' + c / 10);
                FOut += static_cast<char>('0' + c % 10);
                FOut += ';';
                break;
            }
        }
        // Copies the run left after the last escaped character, or the whole value when none
        // needed escaping.
        FOut.append(value, plainStart, value.size() - plainStart);
    }

    std::string& FOut;
    bool FIndented;
};

// Two passes over the properties: first all scalars as attributes, then object and list properties
// as nested elements in declaration order.
void WriteObjectText(const TAbstractProject& object, std::string_view elementName, int depth,
                     TextOut& out) {
    auto properties = object.Class().Properties();
    out.Indent(depth);
    out.OpenStart(elementName);
    bool hasChildren = false;
    for (const TPropertyInfo& property : properties) {
        if (property.IsScalar()) {
            char buffer[kScalarBuffer];
            out.Attribute(property.Name, ScalarText(object, property, buffer));
        } else
            hasChildren = true;
    }
    // An object with no object or list property is written as one self-closing element.
    if (!hasChildren) {
        out.CloseEmpty();
        out.EndLine();
        return;
    }
    out.CloseStart();
    out.EndLine();
    for (const TPropertyInfo& property : properties) {
        if (property.Kind == TPropertyKind::Object) {
            WriteObjectText(*property.GetObject(object), property.Name, depth + 1, out);
        } else if (property.Kind == TPropertyKind::List) {
            const TAbstractProjectList& list = *property.GetList(object);
            out.Indent(depth + 1);
            out.OpenStart(property.Name);
            // An empty list is still written, as a self-closing element, so it loads back as an
            // empty list.
            if (list.Count() == 0) {
                out.CloseEmpty();
                out.EndLine();
                continue;
            }
            out.CloseStart();
            out.EndLine();
            for (int i = 0; i < list.Count(); ++i) {
                const TAbstractProject& item = *list.Items(i);
                // Items are nested one level deeper than their list element and are named after
                // their own class.
                WriteObjectText(item, item.Class().Name(), depth + 2, out);
            }
            out.Indent(depth + 1);
            out.EndTag(property.Name);
            out.EndLine();
        }
    }
    out.Indent(depth);
    out.EndTag(elementName);
    out.EndLine();
}

// --- loading -------------------------------------------------------------------------------

void LoadObject(TAbstractProject& object, pugi::xml_node element);

// For example: attribute "Width" is not a number: "abc". The path is left empty; each caller on
// the way up prepends its own step.
[[noreturn]] void ThrowValueError(std::string_view where, std::string_view name,
                                  std::string_view problem, std::string_view value) {
    std::string detail;
    detail.append(where).append(" ").append(Quoted(name)).append(" ").append(problem);
    detail.append(": ").append(Quoted(value));
    throw TLoadError("", std::move(detail));
}

// Integer is a signed 32-bit range; Cardinal is 0 to 4294967295.
std::pair<std::int64_t, std::int64_t> RangeOf(TPropertyKind kind) {
    if (kind == TPropertyKind::Integer)
        return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    return {0, std::numeric_limits<std::uint32_t>::max()};
}

// The attribute pass: strict conversions, every failure is an error.
void ApplyAttribute(TAbstractProject& object, const TPropertyInfo& property,
                    pugi::xml_attribute attribute) {
    std::string_view text = attribute.value();
    switch (property.Kind) {
    case TPropertyKind::Integer:
    case TPropertyKind::Cardinal: {
        auto [low, high] = RangeOf(property.Kind);
        if (auto value = ParseTruncatedInteger(text, low, high)) {
            property.SetInteger(object, *value);
            return;
        }
        // Once the integer parse fails, whether the text reads as a number decides the message:
        // "5000000000" for an Integer reads as a double, so it is reported out of range rather
        // than as not a number.
        auto number = ParseDouble(text);
        if (!number)
            ThrowValueError("attribute", attribute.name(), "is not a number", text);
        ThrowValueError("attribute", attribute.name(),
                        std::string("is out of range for ") + std::string(KindName(property.Kind)),
                        text);
    }
    case TPropertyKind::Double:
        if (auto value = ParseDouble(text)) {
            property.SetDouble(object, *value);
            return;
        }
        // ThrowValueError never returns, so no case falls through into the next.
        ThrowValueError("attribute", attribute.name(), "is not a number", text);
    case TPropertyKind::Boolean:
        if (auto value = ParseBoolean(text)) {
            property.SetBoolean(object, *value);
            return;
        }
        ThrowValueError("attribute", attribute.name(), "is not \"True\" or \"False\"", text);
    case TPropertyKind::String:
    case TPropertyKind::WideString:
        property.SetString(object, text);
        return;
    case TPropertyKind::Object:
    case TPropertyKind::List:
        // A scalar check before this call keeps object and list properties from reaching here.
        return; // attributes never name child objects; ignored
    }
}

void LoadList(TAbstractProjectList& list, pugi::xml_node element) {
    // Cleared first, so loading replaces the list's items instead of adding to them.
    list.Clear();
    int position = 0;
    for (pugi::xml_node itemElement : element.children()) {
        if (itemElement.type() != pugi::node_element)
            continue;
        // Counts element children only, starting at 1; the error path then reads like "Page[3]".
        ++position;
        // Whatever the element's name, the item is of the list's item class.
        std::unique_ptr<TAbstractProject> item = list.ItemClass().Create(&list);
        try {
            LoadObject(*item, itemElement);
        } catch (TLoadError& error) {
            error.Prepend(std::string(itemElement.name()) + "[" + std::to_string(position) + "]");
            throw;
        }
        // Inserted only after it loaded; an item that failed is destroyed with its unique_ptr as
        // the error passes.
        list.Insert(list.Count(), std::move(item));
    }
}

// The element pass: scalars as element text (lenient numbers), objects and lists recursively.
void ApplyElement(TAbstractProject& object, const TPropertyInfo& property, pugi::xml_node child) {
    switch (property.Kind) {
    case TPropertyKind::Integer:
    case TPropertyKind::Cardinal: {
        auto [low, high] = RangeOf(property.Kind);
        // Unlike the attribute pass, text that is not a number or is out of range sets 0 instead
        // of failing.
        property.SetInteger(object, ParseDecimalInteger(child.text().get(), low, high).value_or(0));
        return;
    }
    case TPropertyKind::Double:
        property.SetDouble(object, ParseDouble(child.text().get()).value_or(0));
        return;
    case TPropertyKind::Boolean:
        if (auto value = ParseBoolean(child.text().get())) {
            property.SetBoolean(object, *value);
            return;
        }
        // Booleans are strict in both passes: anything but the two words is an error.
        ThrowValueError("element", child.name(), "is not \"True\" or \"False\"", child.text().get());
    case TPropertyKind::String:
    case TPropertyKind::WideString:
        property.SetString(object, child.text().get());
        return;
    case TPropertyKind::Object:
    case TPropertyKind::List:
        try {
            if (property.Kind == TPropertyKind::Object)
                LoadObject(*property.GetObject(object), child);
            else
                LoadList(*property.GetList(object), child);
        } catch (TLoadError& error) {
            // With the list's "Page[2]" step already prepended, this gives a path such as
            // "Pages/Page[2]".
            error.Prepend(property.Name); // the error names the path down to the bad value
            throw;
        }
        return;
    }
}

// Finds a property, trying first the entry after the previous match (files list them in order).
const TPropertyInfo* FindProperty(const TClassInfo& cls, const char* name, std::size_t& next) {
    auto properties = cls.Properties();
    // The fast path compares exactly and case-sensitively with the next entry in declaration
    // order; the fallback Find ignores case.
    if (next < properties.size() && std::strcmp(properties[next].Name.data(), name) == 0)
        return &properties[next++];
    const TPropertyInfo* property = cls.Find(name);
    if (property)
        next = static_cast<std::size_t>(property - properties.data()) + 1;
    return property;
}

void LoadObject(TAbstractProject& object, pugi::xml_node element) {
    const TClassInfo& cls = object.Class();
    std::size_t next = 0;
    // Attributes are applied first and elements second, so an element for a scalar overrides an
    // attribute of the same name; names matching no property are skipped.
    for (pugi::xml_attribute attribute : element.attributes()) {
        const TPropertyInfo* property = FindProperty(cls, attribute.name(), next);
        if (property && property->IsScalar())
            ApplyAttribute(object, *property, attribute);
    }
    next = 0;
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (const TPropertyInfo* property = FindProperty(cls, child.name(), next))
            ApplyElement(object, *property, child);
    }
}

// --- deep copy -----------------------------------------------------------------------------

void AssignObject(TAbstractProject& target, const TAbstractProject& source);

// Items that pair up by position and class are assigned in place (pointers to them stay valid);
// otherwise the list is made anew.
void AssignList(TAbstractProjectList& target, const TAbstractProjectList& source) {
    // Assigning a list to itself would clear the source it is copying from.
    if (&target == &source)
        return;
    // Classes are compared as TClassInfo identities, so an item of a derived class never pairs
    // with its base class.
    bool samePlaces = target.Count() == source.Count();
    for (int i = 0; samePlaces && i < source.Count(); ++i)
        samePlaces = &target.Items(i)->Class() == &source.Items(i)->Class();
    if (samePlaces) {
        for (int i = 0; i < source.Count(); ++i)
            AssignObject(*target.Items(i), *source.Items(i));
        return;
    }
    // Here every old item is destroyed, so pointers to the target's former items no longer point
    // to live objects.
    target.Clear();
    for (int i = 0; i < source.Count(); ++i) {
        const TAbstractProject& sourceItem = *source.Items(i);
        // Each new item takes the class of its source item, not just the list's item class.
        std::unique_ptr<TAbstractProject> item = sourceItem.Class().Create(&target);
        AssignObject(*item, sourceItem);
        target.Insert(target.Count(), std::move(item));
    }
}

bool IsText(TPropertyKind kind) {
    return kind == TPropertyKind::String || kind == TPropertyKind::WideString;
}

void AssignObject(TAbstractProject& target, const TAbstractProject& source) {
    if (&target == &source)
        return;
    const TClassInfo& targetClass = target.Class();
    const TClassInfo& sourceClass = source.Class();
    for (const TPropertyInfo& property : targetClass.Properties()) {
        const TPropertyInfo* from =
            &targetClass == &sourceClass ? &property : sourceClass.Find(property.Name);
        if (!from)
            continue; // a property the source's class does not have
        // String and WideString may be mixed; any other mismatch throws, leaving the properties
        // already assigned in place.
        if (from->Kind != property.Kind && !(IsText(from->Kind) && IsText(property.Kind)))
            throw std::invalid_argument("Cannot assign " + std::string(sourceClass.Name()) + " to " +
                                        std::string(targetClass.Name()) + ": property \"" +
                                        std::string(property.Name) + "\" is " +
                                        std::string(KindName(from->Kind)) + " in one and " +
                                        std::string(KindName(property.Kind)) + " in the other");
        switch (property.Kind) {
        case TPropertyKind::Integer:
        case TPropertyKind::Cardinal:
            property.SetInteger(target, from->GetInteger(source));
            break;
        case TPropertyKind::Double:
            property.SetDouble(target, from->GetDouble(source));
            break;
        case TPropertyKind::Boolean:
            property.SetBoolean(target, from->GetBoolean(source));
            break;
        case TPropertyKind::String:
        case TPropertyKind::WideString:
            property.SetString(target, from->GetString(source));
            break;
        case TPropertyKind::Object:
            // Child objects are assigned into the target's existing child, which stays the same
            // object.
            AssignObject(*property.GetObject(target), *from->GetObject(source));
            break;
        case TPropertyKind::List:
            AssignList(*property.GetList(target), *from->GetList(source));
            break;
        }
    }
}

pugi::xml_node DocumentElement(pugi::xml_document& document, pugi::xml_parse_result result) {
    // The message gives pugixml's description and the byte offset where parsing stopped.
    if (!result)
        throw TLoadError("", std::string("not a well-formed XML document: ") + result.description() +
                                 " at offset " + std::to_string(result.offset));
    pugi::xml_node root = document.document_element();
    if (!root)
        throw TLoadError("", "the XML document has no document element");
    return root;
}

pugi::xml_node ParseDocument(pugi::xml_document& document, std::string_view text) {
    // encoding_auto lets pugixml detect the text's encoding, from a byte order mark for example.
    return DocumentElement(document, document.load_buffer(text.data(), text.size(),
                                                          pugi::parse_default, pugi::encoding_auto));
}

// Parses in the caller's buffer, which must outlive the document (saves a copy of a large file).
pugi::xml_node ParseDocumentInPlace(pugi::xml_document& document, std::string& text) {
    // pugixml parses within `text`, rewriting it, and the nodes point into that buffer.
    return DocumentElement(document, document.load_buffer_inplace(text.data(), text.size(),
                                                                  pugi::parse_default,
                                                                  pugi::encoding_auto));
}

} // namespace

std::string_view KindName(TPropertyKind kind) {
    switch (kind) {
    case TPropertyKind::Integer:
        return "Integer";
    case TPropertyKind::Cardinal:
        return "Cardinal";
    case TPropertyKind::Double:
        return "Double";
    case TPropertyKind::Boolean:
        return "Boolean";
    case TPropertyKind::String:
        return "string";
    case TPropertyKind::WideString:
        return "WideString";
    case TPropertyKind::Object:
        return "object";
    case TPropertyKind::List:
        return "list";
    }
    // Only reached for a value outside the enumerators.
    return "unknown";
}

// --- TClassInfo ----------------------------------------------------------------------------

TClassInfo::TClassInfo(std::string_view name, const TClassInfo* base, TFactory factory,
                       std::initializer_list<TPropertyInfo> ownEntries)
    : FName(name), FBase(base), FFactory(factory) {
    // Inherited entries come first, so a base property keeps the same index in every derived
    // class.
    if (base)
        FEntries.assign(base->FEntries.begin(), base->FEntries.end());
    // Entries from here on are the class's own; CreateChildren goes through only these through
    // OwnProperties.
    FOwnStart = FEntries.size();
    FEntries.insert(FEntries.end(), ownEntries.begin(), ownEntries.end());
    for (std::size_t i = 0; i < FEntries.size(); ++i)
        FLookup.emplace_back(LowerCopy(FEntries[i].Name), static_cast<int>(i));
    std::sort(FLookup.begin(), FLookup.end());
    // Duplicates are found ignoring case and across base and own entries, so "Width" and "width"
    // cannot coexist.
    for (std::size_t i = 1; i < FLookup.size(); ++i)
        if (FLookup[i].first == FLookup[i - 1].first)
            throw std::logic_error("Class " + FName + " has two properties named \"" +
                                   FLookup[i].first + "\"");
}

std::unique_ptr<TAbstractProject> TClassInfo::Create(TModelNode* owner) const {
    // A class registered without a factory counts as abstract.
    if (!FFactory)
        throw std::logic_error("Cannot create an instance of the abstract class " + FName);
    return FFactory(owner);
}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
    // Walks the base chain starting at this class, so every class inherits from itself.
    for (const TClassInfo* cls = this; cls; cls = cls->FBase)
        if (cls == &other)
            return true;
    return false;
}

int TClassInfo::IndexOf(std::string_view name) const {
    // A stack buffer, so a lookup allocates nothing.
    char lower[64];
    if (name.size() > sizeof lower)
        return -1; // longer than any property name
    for (std::size_t i = 0; i < name.size(); ++i)
        lower[i] = LowerAscii(name[i]);
    std::string_view key(lower, name.size());
    // Binary search over the sorted lowercase names; only an exact match of the lowered key
    // counts.
    auto found = std::lower_bound(FLookup.begin(), FLookup.end(), key,
                                  [](const auto& entry, std::string_view k) { return entry.first < k; });
    if (found == FLookup.end() || found->first != key)
        return -1;
    return found->second;
}

const TPropertyInfo* TClassInfo::Find(std::string_view name) const {
    int index = IndexOf(name);
    return index < 0 ? nullptr : &FEntries[static_cast<std::size_t>(index)];
}

// --- TLoadError ----------------------------------------------------------------------------

TLoadError::TLoadError(std::string path, std::string detail)
    : std::runtime_error(detail), FPath(std::move(path)), FDetail(std::move(detail)) {
    Compose();
}

void TLoadError::Prepend(std::string_view step) {
    // Each level of the loaders puts its step in front: "Page[2]", then "Pages/Page[2]", then the
    // root's "Project/Pages/Page[2]".
    FPath = FPath.empty() ? std::string(step) : std::string(step) + "/" + FPath;
    Compose();
}

void TLoadError::SetSource(std::string file) {
    FSource = std::move(file);
    Compose();
}

// Rebuilt after every change, as: Cannot load "file": path: detail, leaving out any part that is
// empty.
void TLoadError::Compose() {
    FMessage.clear();
    if (!FSource.empty())
        FMessage += "Cannot load " + Quoted(FSource) + ": ";
    if (!FPath.empty())
        FMessage += FPath + ": ";
    FMessage += FDetail;
}

// --- TAbstractProject ----------------------------------------------------------------------

void TAbstractProject::CreateChildren(const TClassInfo& cls) {
    // Only the class's own entries; properties without CreateChild are scalars or are skipped.
    for (const TPropertyInfo& property : cls.OwnProperties())
        if (property.CreateChild)
            property.CreateChild(*this);
}

void TAbstractProject::SaveToNode(pugi::xml_node element) const { SaveObject(*this, element); }

void TAbstractProject::LoadFromNode(pugi::xml_node element) {
    try {
        LoadObject(*this, element);
    } catch (TLoadError& error) {
        // The root element's name becomes the first step of every error path.
        error.Prepend(element.name());
        throw;
    }
}

void TAbstractProject::Assign(const TAbstractProject& source) { AssignObject(*this, source); }

void TAbstractProject::LoadFromXMLText(std::string_view text) {
    pugi::xml_document document;
    LoadFromNode(ParseDocument(document, text));
}

void TAbstractProject::LoadFromXMLFile(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // Checked before reading; when the size cannot be found, the file is read anyway. Sizes are
    // shown in whole MiB, rounded down.
    if (!error && size > kMaxXMLFileBytes) {
        TLoadError tooLarge("", "the file has " + std::to_string(size >> 20) + " MiB, more than the " +
                                    std::to_string(kMaxXMLFileBytes >> 20) + " MiB a project file may have");
        tooLarge.SetSource(file.string());
        throw tooLarge;
    }
    std::string content = ReadWholeFile(file);
    try {
        // Declared after `content`, so the document is destroyed first, as in-place parsing needs.
        pugi::xml_document document;
        LoadFromNode(ParseDocumentInPlace(document, content));
    } catch (TLoadError& error) {
        error.SetSource(file.string());
        throw;
    }
}

std::string TAbstractProject::ToXMLDocument(std::string_view rootName) const {
    // The file form: an XML declaration, then indented elements with CRLF line ends.
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    TextOut text(out, true);
    WriteObjectText(*this, rootName, 0, text);
    return out;
}

std::string TAbstractProject::ToXMLText(std::string_view rootName) const {
    // The editor form: no declaration, no indentation and no line breaks.
    std::string out;
    TextOut text(out, false);
    WriteObjectText(*this, rootName, 0, text);
    return out;
}

void TAbstractProject::SaveToXMLFile(const std::filesystem::path& file,
                                     std::string_view rootName) const {
    WriteFileSafely(file, ToXMLDocument(rootName));
}

void ForEachObject(TAbstractProject& root, const std::function<void(TAbstractProject&)>& visit) {
    // Pre-order: an object before its children, list items in index order.
    visit(root);
    for (const TPropertyInfo& property : root.Class().Properties()) {
        if (property.Kind == TPropertyKind::Object) {
            ForEachObject(*property.GetObject(root), visit);
        } else if (property.Kind == TPropertyKind::List) {
            TAbstractProjectList& list = *property.GetList(root);
            for (int i = 0; i < list.Count(); ++i)
                ForEachObject(*list.Items(i), visit);
        }
    }
}

// --- TAbstractProjectList ------------------------------------------------------------------

void TAbstractProjectList::CheckIndex(int index, int limit) const {
    // Insert passes Count() + 1 as the limit, so index == Count() is allowed there, which means
    // appending.
    if (index < 0 || index >= limit)
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) +
                                "): the list of " + std::string(FItemClass->Name()) + " holds " +
                                std::to_string(Count()) + " items");
}

TAbstractProject* TAbstractProjectList::Items(int index) const {
    CheckIndex(index, Count());
    return FItems[static_cast<std::size_t>(index)].get();
}

TAbstractProject* TAbstractProjectList::Add() {
    return Insert(Count(), FItemClass->Create(this));
}

TAbstractProject* TAbstractProjectList::Insert(int index, std::unique_ptr<TAbstractProject> item) {
    CheckIndex(index, Count() + 1);
    // On a throw here the item is still owned by the argument and is destroyed with it.
    if (!item)
        throw std::invalid_argument("Cannot insert a null item into a list of " +
                                    std::string(FItemClass->Name()));
    // The item's class must be the list's item class or one derived from it.
    if (!item->Class().InheritsFrom(*FItemClass))
        throw std::invalid_argument("Cannot insert a " + std::string(item->ClassName()) +
                                    " into a list of " + std::string(FItemClass->Name()));
    // The list becomes the owner even when the item was created with another owner.
    item->FOwner = this;
    TAbstractProject* inserted = item.get();
    FItems.insert(FItems.begin() + index, std::move(item));
    return inserted;
}

void TAbstractProjectList::Delete(int index) { Extract(index).reset(); }

std::unique_ptr<TAbstractProject> TAbstractProjectList::Extract(int index) {
    CheckIndex(index, Count());
    std::unique_ptr<TAbstractProject> item = std::move(FItems[static_cast<std::size_t>(index)]);
    FItems.erase(FItems.begin() + index);
    // The caller now owns the item; it has no owner until inserted somewhere again.
    item->FOwner = nullptr;
    return item;
}

void TAbstractProjectList::Clear() {
    // Items are destroyed in index order, then the list is emptied.
    for (auto& item : FItems)
        item.reset();
    FItems.clear();
}

int TAbstractProjectList::IndexOf(const TAbstractProject* item) const {
    // Linear search by pointer identity; -1 when the item is not in this list.
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

} // namespace lw
