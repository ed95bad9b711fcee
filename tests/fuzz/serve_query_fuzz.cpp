// The service's query reading on any bytes: it must never crash, and what it takes must
// be within the limits it promises; what it refuses names a status of 4xx.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "serve/query.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    AcceptsMarkdown(input);
    std::vector<QueryPair> pairs;
    ServeRefusal refusal;
    if (!SplitQuery(input, pairs, refusal)) {
        if (refusal.status < 400 || refusal.status > 499) std::abort();
        return 0;
    }
    if (input.size() > MostQueryBytes) std::abort();
    for (ServeEndpoint endpoint : {EndpointItems, EndpointHoard, EndpointCount, EndpointWeapons, EndpointTables}) {
        ServeRequest request;
        request.endpoint = endpoint;
        if (!ReadQuery(pairs, request, refusal)) {
            if (refusal.status < 400 || refusal.status > 499 || refusal.message.empty()) std::abort();
            continue;
        }
        bool level = endpoint == EndpointHoard || endpoint == EndpointCount;
        if (request.number < 1 || request.number > (level ? 20 : MostServedRolls)) std::abort();
        if (request.table != 0 && (!request.kinds.empty() || request.table == 27 || request.table > 31)) std::abort();
        if (endpoint == EndpointTables && !pairs.empty()) std::abort();
        for (const std::string& kind : request.kinds) {
            if (kind.empty() || kind.find_first_of("/.\\ %") != std::string::npos) std::abort();
        }
    }
    return 0;
}
