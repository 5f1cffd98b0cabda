// The persisted-object machinery of the project model: each model class declares an ordered table
// of its persisted properties once, as data, and one generic walker creates, saves, loads and copies
// every object through those tables. No model class writes or reads XML itself.
//
// How a model class is written:
//   class TStreamInfo final : public TAbstractProject {
//   public:
//       explicit TStreamInfo(TModelNode* owner = nullptr);   // creates children, then sets defaults
//       static const TClassInfo& StaticClass();               // name, factory, property table
//       const TClassInfo& Class() const override { return StaticClass(); }
//       std::uint32_t Position = 0;                            // typed members, defaults in place
//   };
//   const TClassInfo& TStreamInfo::StaticClass() {
//       static const TClassInfo info = TClassInfo::Make<TStreamInfo>("TStreamInfo", nullptr, {
//           Property<&TStreamInfo::Position>("Position"), ...});
//       return info;
//   }
// A derived class passes its base's StaticClass(): its table is the base's followed by its own.
// Every constructor first calls CreateChildren(StaticClass()) to construct the object- and
// list-kind members that its own entries name, then sets its defaults (child defaults included).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace pugi {
class xml_node;
}

namespace lw {

class TAbstractProject;
class TAbstractProjectList;
class TClassInfo;

// Common base of persisted objects and lists: holds the owner (the object or list that holds this
// one; null for a root). Model nodes are not copyable: use Assign for a deep copy.
class TModelNode {
public:
    TModelNode(const TModelNode&) = delete;
    TModelNode& operator=(const TModelNode&) = delete;
    virtual ~TModelNode() = default;

    TModelNode* Owner() const { return FOwner; }

protected:
    explicit TModelNode(TModelNode* owner) : FOwner(owner) {}

private:
    friend class TAbstractProjectList;
    TModelNode* FOwner;
};

// The kinds of persisted properties.
enum class TPropertyKind : std::uint8_t {
    Integer,    // 32-bit signed
    Cardinal,   // 32-bit unsigned (colours, times, offsets)
    Double,     // 64-bit float
    Boolean,    // "True" / "False"
    String,     // 8-bit text (UTF-8 here)
    WideString, // wide text (UTF-8 here)
    Object,     // an owned child object, written as a child element
    List,       // an owned child list, written as a child element with one element per item
};

std::string_view KindName(TPropertyKind kind);

// One entry of a property table: the XML name, the kind and the accessors for that kind (the
// accessors of the other kinds are null). Entries are made with Property<&Class::Member>(...).
struct TPropertyInfo {
    std::string_view Name; // views a string literal (null-terminated)
    TPropertyKind Kind;
    // Integer and Cardinal
    std::int64_t (*GetInteger)(const TAbstractProject&) = nullptr;
    void (*SetInteger)(TAbstractProject&, std::int64_t) = nullptr;
    // Double
    double (*GetDouble)(const TAbstractProject&) = nullptr;
    void (*SetDouble)(TAbstractProject&, double) = nullptr;
    // Boolean
    bool (*GetBoolean)(const TAbstractProject&) = nullptr;
    void (*SetBoolean)(TAbstractProject&, bool) = nullptr;
    // String and WideString
    const std::string& (*GetString)(const TAbstractProject&) = nullptr;
    void (*SetString)(TAbstractProject&, std::string_view) = nullptr;
    // Object
    TAbstractProject* (*GetObject)(const TAbstractProject&) = nullptr;
    // List
    TAbstractProjectList* (*GetList)(const TAbstractProject&) = nullptr;
    // Object and List: constructs the child (owner: the object) and stores it, when not yet there
    void (*CreateChild)(TAbstractProject&) = nullptr;

    bool IsScalar() const { return Kind != TPropertyKind::Object && Kind != TPropertyKind::List; }
};

// A class descriptor: class name (the item element name in lists), its factory (the virtual
// constructor; null for abstract classes) and its property table, base entries first.
class TClassInfo {
public:
    using TFactory = std::unique_ptr<TAbstractProject> (*)(TModelNode* owner);

    TClassInfo(std::string_view name, const TClassInfo* base, TFactory factory,
               std::initializer_list<TPropertyInfo> ownEntries);

    // A descriptor of a concrete class T (constructible from an owner).
    template <class T>
    static TClassInfo Make(std::string_view name, const TClassInfo* base,
                           std::initializer_list<TPropertyInfo> ownEntries) {
        return TClassInfo(name, base, &Construct<T>, ownEntries);
    }
    // A descriptor of an abstract class (no factory).
    static TClassInfo MakeAbstract(std::string_view name, const TClassInfo* base,
                                   std::initializer_list<TPropertyInfo> ownEntries) {
        return TClassInfo(name, base, nullptr, ownEntries);
    }

    std::string_view Name() const { return FName; }
    const TClassInfo* Base() const { return FBase; }
    bool IsAbstract() const { return FFactory == nullptr; }
    // The virtual constructor: a new instance with its defaults. Throws for an abstract class.
    std::unique_ptr<TAbstractProject> Create(TModelNode* owner) const;
    // True when this class is `other` or derives from it.
    bool InheritsFrom(const TClassInfo& other) const;

    // The whole table, base entries first, in persisted order.
    std::span<const TPropertyInfo> Properties() const { return FEntries; }
    // The entries this class adds to its base's.
    std::span<const TPropertyInfo> OwnProperties() const {
        return std::span<const TPropertyInfo>(FEntries).subspan(FOwnStart);
    }
    // Lookup by name, ignoring the case of ASCII letters; null when there is no such property.
    const TPropertyInfo* Find(std::string_view name) const;
    int IndexOf(std::string_view name) const; // -1 when absent

private:
    template <class T>
    static std::unique_ptr<TAbstractProject> Construct(TModelNode* owner) {
        return std::make_unique<T>(owner);
    }

    std::string FName;
    const TClassInfo* FBase;
    TFactory FFactory;
    std::vector<TPropertyInfo> FEntries;
    std::size_t FOwnStart;
    std::vector<std::pair<std::string, int>> FLookup; // lower-case name -> index, sorted
};

// Raised by loading: carries where in the document ("BookPages/TBookPage[3]/Photo") and what
// went wrong ("attribute \"Width\" is not a number: \"abc\"").
// The full message reads: Cannot load "file": Project/BookPages/TBookPage[3]/Photo: detail.
class TLoadError : public std::runtime_error {
public:
    TLoadError(std::string path, std::string detail);
    const std::string& Path() const { return FPath; }
    const std::string& Detail() const { return FDetail; }
    const std::string& Source() const { return FSource; }
    // Adds an outer step to the path (used while the error travels up the tree).
    void Prepend(std::string_view step);
    // Names the file being loaded.
    void SetSource(std::string file);
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    void Compose();
    std::string FPath, FDetail, FSource, FMessage;
};

// Base of every persisted object.
class TAbstractProject : public TModelNode {
public:
    ~TAbstractProject() override = default;

    virtual const TClassInfo& Class() const = 0;
    std::string_view ClassName() const { return Class().Name(); }

    // Writes every property into `element` (attributes for scalars, child elements for objects
    // and lists, in table order; nothing omitted).
    void SaveToNode(pugi::xml_node element) const;
    // Applies `element` to this object: attributes first, then child elements (which win); names
    // match properties ignoring case; a mentioned list is replaced. Throws TLoadError naming the
    // property and the value; what was applied before the error stays applied.
    void LoadFromNode(pugi::xml_node element);
    // Deep copy of every property of `source`, looked up by name (normally the same class). List
    // items that pair up by position and class are assigned in place, so pointers to them stay valid.
    void Assign(const TAbstractProject& source);

    // The largest XML file LoadFromXMLFile reads: real projects, styles and settings are far
    // smaller, and parsing takes several times the file's size in memory.
    static constexpr std::uintmax_t kMaxXMLFileBytes = 64u << 20;

    // Parses an XML file (any encoding with a byte-order mark, else UTF-8) and applies its
    // document element, whatever its name. Throws std::runtime_error naming the file; a file
    // larger than kMaxXMLFileBytes is refused unread.
    void LoadFromXMLFile(const std::filesystem::path& file);
    // The same for XML text in memory.
    void LoadFromXMLText(std::string_view text);
    // A whole document (declaration version 1.0, encoding UTF-8, two-space indentation, CR LF
    // line ends) whose document element `rootName` holds this object.
    std::string ToXMLDocument(std::string_view rootName) const;
    // The element `rootName` alone as text: no declaration, no indentation.
    std::string ToXMLText(std::string_view rootName) const;
    // Writes ToXMLDocument to `file` safely: the old file survives any failure.
    void SaveToXMLFile(const std::filesystem::path& file, std::string_view rootName) const;

protected:
    explicit TAbstractProject(TModelNode* owner) : TModelNode(owner) {}
    // Constructs the object- and list-kind members named by the own entries of `cls` (the
    // calling constructor's class), each with this object as owner, before defaults are set.
    void CreateChildren(const TClassInfo& cls);
};

// Base of every persisted list: an ordered list of owned items of one class.
class TAbstractProjectList : public TModelNode {
public:
    ~TAbstractProjectList() override = default;

    const TClassInfo& ItemClass() const { return *FItemClass; }
    int Count() const { return static_cast<int>(FItems.size()); }
    // Throws std::out_of_range for a bad index.
    TAbstractProject* Items(int index) const;
    // A new item of ItemClass with its defaults (owner: this list), appended.
    TAbstractProject* Add();
    // Inserts an existing item before `index` (index == Count appends); the list takes it over.
    // Throws std::out_of_range for a bad index, std::invalid_argument for an item of another class.
    TAbstractProject* Insert(int index, std::unique_ptr<TAbstractProject> item);
    // Removes and destroys one item.
    void Delete(int index);
    // Removes one item and hands it to the caller (its owner becomes null).
    std::unique_ptr<TAbstractProject> Extract(int index);
    // Destroys every item.
    void Clear();
    int IndexOf(const TAbstractProject* item) const; // -1 when absent

protected:
    TAbstractProjectList(TModelNode* owner, const TClassInfo& itemClass)
        : TModelNode(owner), FItemClass(&itemClass) {}

private:
    void CheckIndex(int index, int limit) const;

    const TClassInfo* FItemClass;
    std::vector<std::unique_ptr<TAbstractProject>> FItems;
};

// A list whose items are all of class T, with typed access.
template <class T>
class TProjectList : public TAbstractProjectList {
public:
    T* Items(int index) const { return static_cast<T*>(TAbstractProjectList::Items(index)); }
    T* operator[](int index) const { return Items(index); }
    T* Add() { return static_cast<T*>(TAbstractProjectList::Add()); }
    T* Insert(int index, std::unique_ptr<T> item) {
        return static_cast<T*>(TAbstractProjectList::Insert(index, std::move(item)));
    }
    std::unique_ptr<T> Extract(int index) {
        return std::unique_ptr<T>(static_cast<T*>(TAbstractProjectList::Extract(index).release()));
    }

    // Range-for over the items: for (TBookPage* page : *project.BookPages)
    class iterator {
    public:
        iterator(const TProjectList* list, int index) : FList(list), FIndex(index) {}
        T* operator*() const { return FList->Items(FIndex); }
        iterator& operator++() { ++FIndex; return *this; }
        bool operator==(const iterator& other) const = default;
    private:
        const TProjectList* FList;
        int FIndex;
    };
    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, Count()); }

protected:
    explicit TProjectList(TModelNode* owner) : TAbstractProjectList(owner, T::StaticClass()) {}
};

// Visits `root` and every object it owns (children and list items), depth first, parents before
// their children, in table and list order. `visit` must not add or remove objects.
void ForEachObject(TAbstractProject& root, const std::function<void(TAbstractProject&)>& visit);

// --- Making table entries from pointers to members -------------------------------------------

namespace detail {

template <class M>
struct MemberTraits;
template <class C, class V>
struct MemberTraits<V C::*> {
    using Class = C;
    using Value = V;
};

template <class P>
struct PointeeOf;
template <class P>
struct PointeeOf<std::unique_ptr<P>> {
    using Type = P;
};

template <class V>
constexpr TPropertyKind KindOf() {
    if constexpr (std::is_same_v<V, std::int32_t>)
        return TPropertyKind::Integer;
    else if constexpr (std::is_same_v<V, std::uint32_t>)
        return TPropertyKind::Cardinal;
    else if constexpr (std::is_same_v<V, double>)
        return TPropertyKind::Double;
    else if constexpr (std::is_same_v<V, bool>)
        return TPropertyKind::Boolean;
    else if constexpr (std::is_same_v<V, std::string>)
        return TPropertyKind::String;
    else if constexpr (std::is_base_of_v<TAbstractProjectList, typename PointeeOf<V>::Type>)
        return TPropertyKind::List;
    else {
        static_assert(std::is_base_of_v<TAbstractProject, typename PointeeOf<V>::Type>,
                      "unsupported property type");
        return TPropertyKind::Object;
    }
}

// Stores a value into the member, through the class's setter when one is given.
template <auto Member, auto Setter, class C, class V>
void Store(TAbstractProject& object, V value) {
    C& target = static_cast<C&>(object);
    if constexpr (std::is_same_v<decltype(Setter), std::nullptr_t>)
        target.*Member = std::move(value);
    else
        (target.*Setter)(std::move(value));
}

template <auto Member, auto Setter>
TPropertyInfo MakeProperty(const char* name, TPropertyKind kind) {
    using C = typename MemberTraits<decltype(Member)>::Class;
    using V = typename MemberTraits<decltype(Member)>::Value;
    TPropertyInfo info{name, kind};
    if constexpr (std::is_same_v<V, std::int32_t> || std::is_same_v<V, std::uint32_t>) {
        info.GetInteger = [](const TAbstractProject& o) -> std::int64_t {
            return static_cast<const C&>(o).*Member;
        };
        info.SetInteger = [](TAbstractProject& o, std::int64_t v) {
            Store<Member, Setter, C>(o, static_cast<V>(v));
        };
    } else if constexpr (std::is_same_v<V, double>) {
        info.GetDouble = [](const TAbstractProject& o) { return static_cast<const C&>(o).*Member; };
        info.SetDouble = [](TAbstractProject& o, double v) { Store<Member, Setter, C>(o, v); };
    } else if constexpr (std::is_same_v<V, bool>) {
        info.GetBoolean = [](const TAbstractProject& o) { return static_cast<const C&>(o).*Member; };
        info.SetBoolean = [](TAbstractProject& o, bool v) { Store<Member, Setter, C>(o, v); };
    } else if constexpr (std::is_same_v<V, std::string>) {
        info.GetString = [](const TAbstractProject& o) -> const std::string& {
            return static_cast<const C&>(o).*Member;
        };
        info.SetString = [](TAbstractProject& o, std::string_view v) {
            if constexpr (std::is_same_v<decltype(Setter), std::nullptr_t>)
                (static_cast<C&>(o).*Member).assign(v); // reuses the member's buffer
            else
                Store<Member, Setter, C>(o, std::string(v));
        };
    } else {
        using P = typename PointeeOf<V>::Type;
        if constexpr (std::is_base_of_v<TAbstractProjectList, P>)
            info.GetList = [](const TAbstractProject& o) -> TAbstractProjectList* {
                return (static_cast<const C&>(o).*Member).get();
            };
        else
            info.GetObject = [](const TAbstractProject& o) -> TAbstractProject* {
                return (static_cast<const C&>(o).*Member).get();
            };
        info.CreateChild = [](TAbstractProject& o) {
            C& target = static_cast<C&>(o);
            if (!(target.*Member))
                target.*Member = std::make_unique<P>(&target);
        };
    }
    return info;
}

} // namespace detail

// A table entry for a data member; the kind follows from the member's type (std::int32_t Integer,
// std::uint32_t Cardinal, double, bool, std::string String, std::unique_ptr<object or list>).
// `Setter`, when given, is the member function that stores a value (for values with rules).
template <auto Member, auto Setter = nullptr>
TPropertyInfo Property(const char* name) {
    using V = typename detail::MemberTraits<decltype(Member)>::Value;
    return detail::MakeProperty<Member, Setter>(name, detail::KindOf<V>());
}

// A table entry for a std::string member declared as wide text.
template <auto Member, auto Setter = nullptr>
TPropertyInfo WideProperty(const char* name) {
    using V = typename detail::MemberTraits<decltype(Member)>::Value;
    static_assert(std::is_same_v<V, std::string>, "WideString properties are std::string (UTF-8)");
    return detail::MakeProperty<Member, Setter>(name, TPropertyKind::WideString);
}

} // namespace lw
