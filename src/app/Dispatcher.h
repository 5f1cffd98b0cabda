// The dispatcher of requests from a page: decodes the request text and runs the handler whose
// name matches exactly (letter case counts). Names with no handler are ignored. A request that
// cannot be decoded, or whose arguments do not convert, raises BadRequest out of DispatchRequest.
#pragma once

#include "bridge/RequestArgs.h"

#include <span>
#include <string>
#include <string_view>

namespace lw {

// One row of a request table: the request name (a constant of FuncNameConst.h) and its handler.
// `Host` is the window that owns the handlers' state (the main window, or a picker window).
template <typename Host>
struct RequestRoute {
    std::string_view name;
    void (*handler)(Host& host, const RequestArgs& args);
};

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

// Decodes `request` and runs its handler from `table`. Returns false when the name has no
// handler (the request is ignored). Errors of decoding and of the handler propagate.
template <typename Host>
bool DispatchRequest(Host& host, std::string_view request, std::span<const RequestRoute<Host>> table) {
    RequestArgs args = DecodeRequest(request);
    const RequestRoute<Host>* route = FindRoute(table, args.RequestName());
    if (route == nullptr)
        return false;
    route->handler(host, args);
    return true;
}

} // namespace lw
