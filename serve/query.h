// What a request to the service asks for, read from its path and its query string alone:
// which roll or which listing, and the values given for it. Nothing is read from a
// request but these (no file, folder or table path), and every value is checked here
// before anything rolls, so that a mistake is answered with the parameter it is about.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The longest query string taken, in bytes, before any decoding.
constexpr std::size_t MostQueryBytes = 2048;
// The most items or weapons one request rolls.
constexpr int MostServedRolls = 1000;

enum ServeEndpoint {
    EndpointNone,
    EndpointItems,
    EndpointHoard,
    EndpointCount,
    EndpointWeapons,
    EndpointTables,
    EndpointOdds,
    EndpointOpenApi,
    EndpointHealth,
};

enum ServeFormat { ServeJson, ServeMarkdown, ServeText };

struct QueryPair {
    std::string name;
    std::string value;
};

struct ServeRequest {
    ServeEndpoint endpoint = EndpointNone;
    int number = 1;  // count for items and weapons, level for hoard and count
    bool seedGiven = false;
    std::uint32_t seed = 0;
    ServeFormat format = ServeJson;
    bool formatGiven = false;
    bool unique = false;
    int table = 0;
    std::vector<std::string> kinds;
};

// A request the service turns down: the HTTP status, the parameter it is about ("" when
// it is about no one parameter) and the message, in plain words.
struct ServeRefusal {
    int status = 0;
    std::string parameter;
    std::string message;
};

// The endpoint a path names, EndpointNone when none.
ServeEndpoint EndpointOfPath(std::string_view path);

// Splits a raw query string ("count=3&kind=ring") into its pairs, decoding %XX and '+'.
// False, with the refusal, for a query too long or not well formed.
bool SplitQuery(std::string_view query, std::vector<QueryPair>& pairs, ServeRefusal& refusal);

// Reads the pairs for `request.endpoint` (already set) into `request`: unknown names,
// names given twice where one is allowed, values out of range and values that do not go
// together are refused.
bool ReadQuery(const std::vector<QueryPair>& pairs, ServeRequest& request, ServeRefusal& refusal);

// Whether an Accept header asks for Markdown (text/markdown among its media types).
bool AcceptsMarkdown(std::string_view accept);
