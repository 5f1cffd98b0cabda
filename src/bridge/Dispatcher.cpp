// Decoding a request for the dispatcher.
#include "bridge/Dispatcher.h"

#include "bridge/FlashParamHandler.h"

namespace lw {

RequestArgs DecodeRequest(std::string_view request) {
    TFlashParamParser parser(request);
    return RequestArgs(parser.FunctionName(), parser.TakeParams());
}

} // namespace lw
