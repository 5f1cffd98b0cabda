// The dispatcher of requests from a page: decodes the request text, finds the row whose name
// matches exactly (letter case counts), converts the arguments to the kinds its handler takes and
// runs it. Names with no row are ignored. A request that cannot be decoded, or whose arguments do
// not convert, raises BadRequest out of DispatchRequest before any handler runs.
#pragma once

#include "bridge/RequestArgs.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace lw {

// How the text at one position of a request converts (RequestArgs gives the conversions).
enum class ArgKind {
    Text,  // std::string
    Int32, // std::int32_t: decimal integer text
    Int64, // std::int64_t: decimal integer text read as 64 bits (colours)
    Bool,  // bool: boolean text
    All,   // const RequestArgs&: the whole list, for a handler that reads it itself
};

// The kind a handler's parameter type asks for.
template <typename T>
struct ArgKindOf;
template <>
struct ArgKindOf<std::string> {
    static constexpr ArgKind value = ArgKind::Text;
};
template <>
struct ArgKindOf<std::int32_t> {
    static constexpr ArgKind value = ArgKind::Int32;
};
template <>
struct ArgKindOf<std::int64_t> {
    static constexpr ArgKind value = ArgKind::Int64;
};
template <>
struct ArgKindOf<bool> {
    static constexpr ArgKind value = ArgKind::Bool;
};
template <>
struct ArgKindOf<RequestArgs> {
    static constexpr ArgKind value = ArgKind::All;
};

// One row of a request table: the request name (a constant of FuncNameConst.h), the kinds of its
// arguments by position, and the handler, which runs on the part of `Host` it belongs to. Rows
// are made with Route.
template <typename Host>
struct RequestRoute {
    std::string_view name;
    std::span<const ArgKind> kinds;
    void (*run)(Host& host, const RequestArgs& args);
};

// The part of `host` a handler of `Target` runs on: the host itself unless the host's table
// declares an overload of RequestTarget for that part (null: the part is absent and the request
// is ignored).
template <typename Host>
Host* RequestTarget(Host& host, Host* /*part*/) {
    return &host;
}

namespace dispatch {

template <typename T>
T ReadArg(const RequestArgs& args, std::size_t position) {
    if constexpr (std::is_same_v<T, std::string>)
        return args.Text(position);
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return args.Int(position);
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return args.Int64(position);
    else
        return args.Bool(position);
}

template <auto Handler>
struct HandlerOf;

// A handler that takes its arguments converted: (part, argument 0, argument 1, ...).
template <typename Target, typename... Args, void (*Handler)(Target&, Args...)>
struct HandlerOf<Handler> {
    static constexpr std::array<ArgKind, sizeof...(Args)> kinds{ArgKindOf<std::remove_cvref_t<Args>>::value...};

    template <typename Host>
    static void Run(Host& host, const RequestArgs& args) {
        Target* target = RequestTarget(host, static_cast<Target*>(nullptr));
        if (target == nullptr)
            return;
        Call(*target, args, std::index_sequence_for<Args...>{});
    }

private:
    template <std::size_t... Positions>
    static void Call(Target& target, const RequestArgs& args, std::index_sequence<Positions...>) {
        if constexpr (sizeof...(Args) == 1 && (std::is_same_v<std::remove_cvref_t<Args>, RequestArgs> && ...)) {
            Handler(target, args);
        } else {
            // Every position is converted, in order, before the handler runs.
            std::tuple<std::remove_cvref_t<Args>...> values{ReadArg<std::remove_cvref_t<Args>>(args, Positions)...};
            std::apply([&target](auto&... value) { Handler(target, value...); }, values);
        }
    }
};

} // namespace dispatch

// The row of request `name` for `Handler`, a function (Target& part, Args... arguments) whose
// argument types give the kinds: std::string, std::int32_t, std::int64_t, bool; or one
// `const RequestArgs&` for a handler that reads the whole list itself.
template <typename Host, auto Handler>
constexpr RequestRoute<Host> Route(std::string_view name) {
    return {name, dispatch::HandlerOf<Handler>::kinds, &dispatch::HandlerOf<Handler>::template Run<Host>};
}

// Decodes one request text with TFlashParamParser: its name and arguments.
RequestArgs DecodeRequest(std::string_view request);

// The route of `name` in `table`, compared exactly; nullptr when there is none.
template <typename Host>
const RequestRoute<Host>* FindRoute(std::span<const RequestRoute<Host>> table, std::string_view name) {
    for (const RequestRoute<Host>& route : table)
        if (route.name == name)
            return &route;
    return nullptr;
}

// Decodes `request` and runs its row from `table`. Returns false when the name has no row (the
// request is ignored). Errors of decoding, of conversion and of the handler propagate.
template <typename Host>
bool DispatchRequest(Host& host, std::string_view request, std::span<const RequestRoute<Host>> table) {
    RequestArgs args = DecodeRequest(request);
    const RequestRoute<Host>* route = FindRoute(table, args.RequestName());
    if (route == nullptr)
        return false;
    route->run(host, args);
    return true;
}

} // namespace lw
