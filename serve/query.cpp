/*
 * Turns a request's path and raw query string into a checked ServeRequest, or into a refusal with
 * an HTTP status, a parameter and a message. The caller looks up the endpoint from the path and
 * stores it in the request, then SplitQuery decodes the string into pairs, and ReadQuery checks
 * these against what that endpoint takes. AcceptsMarkdown stands apart and reads an Accept header.
 * No state changes between calls: the tables are constant and results go to the caller's objects.
 */
#include "serve/query.h"

#include <algorithm>
#include <cstring>

#include "core/seed.h"

namespace {

struct EndpointPath {
    const char* path;
    ServeEndpoint endpoint;
};

constexpr EndpointPath EndpointPaths[] = {
    {"/v1/items", EndpointItems},   {"/v1/hoard", EndpointHoard},  {"/v1/count", EndpointCount},
    {"/v1/weapons", EndpointWeapons}, {"/v1/tables", EndpointTables}, {"/v1/odds", EndpointOdds},
    {"/openapi.json", EndpointOpenApi}, {"/healthz", EndpointHealth},
};

// The parameters each endpoint takes; "kind" alone may be given more than once.
struct EndpointParameters {
    ServeEndpoint endpoint;
    std::vector<std::string_view> names;
};

// An endpoint without a row here takes no parameters at all. A name added to a row also needs a
// branch in ReadQuery, or it would be accepted and then ignored.
const EndpointParameters Parameters[] = {
    {EndpointItems, {"count", "kind", "table", "seed", "unique", "format"}},
    {EndpointHoard, {"level", "kind", "seed", "unique", "format"}},
    {EndpointCount, {"level", "seed", "format"}},
    {EndpointWeapons, {"count", "seed", "format"}},
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes the form encoding of one name or value. It runs after the split at '&' and '=', so
// "a%26b" stays one value, "a&b". On false, `out` holds only what was decoded before the bad '%'.
bool Decode(std::string_view raw, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" has size 2, so 0 + 2 >= 2 refuses it,
            // while "%41" has size 3 and passes.
            if (i + 2 >= raw.size()) return false;
            int high = HexValue(raw[i + 1]);
            int low = HexValue(raw[i + 2]);
            if (high < 0 || low < 0) return false;
            // For "%7E" this is 7 * 16 + 14 = 126, the '~'. A decoded byte can be anything, a NUL
            // included, so later checks must allow for it.
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

// A value as it may stand in a message: printable ASCII only, and not too long.
std::string Shown(std::string_view value) {
    std::string shown;
    for (char c : value.substr(0, 40)) {
        shown += c >= 0x20 && c < 0x7f ? c : '?';
    }
    if (value.size() > 40) shown += "...";
    return shown;
}

// Returns false every time, so that a check can fill in the refusal and leave its caller in one
// statement.
bool Refuse(ServeRefusal& refusal, int status, std::string parameter, std::string message) {
    refusal = {status, std::move(parameter), std::move(message)};
    return false;
}

// A whole decimal number from `lowest` to `highest`.
bool ReadNumber(const std::string& text, int lowest, int highest, int& number) {
    // Nine digits at most keep the sum below within an int: 999999999 fits, while ten digits might
    // not. Leading zeros count towards the nine, so "007" is read as 7.
    if (text.empty() || text.size() > 9) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < lowest || value > highest) return false;
    // `number` is written only once the value has passed, so a failed read leaves the caller's
    // default in place.
    number = value;
    return true;
}

bool IsItemTable(int table) { return (table >= 1 && table <= 26) || (table >= 28 && table <= 31); }

}  // namespace

// The match is exact, byte for byte: "/v1/items/" with its last slash gives EndpointNone.
ServeEndpoint EndpointOfPath(std::string_view path) {
    for (const EndpointPath& entry : EndpointPaths) {
        if (path == entry.path) return entry.endpoint;
    }
    return EndpointNone;
}

bool SplitQuery(std::string_view query, std::vector<QueryPair>& pairs, ServeRefusal& refusal) {
    pairs.clear();
    // The limit is on the raw bytes, so it bounds the decoding and the number of pairs before any
    // work is done.
    if (query.size() > MostQueryBytes) {
        return Refuse(refusal, 414, "", "the query is longer than " + std::to_string(MostQueryBytes) + " bytes");
    }
    std::size_t start = 0;
    // With `<=`, an empty query or one ending in '&' makes one more pass over an empty piece, and
    // then `start` goes past the size and ends the loop.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        std::string_view piece = query.substr(start, end - start);
        // "a=1&&b=2" and a query ending in "&" hold empty pieces, which name nothing.
        if (!piece.empty()) {
            std::size_t equals = piece.find('=');
            // Only the first '=' divides: "a=b=c" gives the name "a" and the value "b=c". Without
            // one, `equals` is npos, the whole piece is the name and the value is empty.
            std::string_view rawName = piece.substr(0, equals);
            std::string_view rawValue = equals == std::string_view::npos ? std::string_view() : piece.substr(equals + 1);
            QueryPair pair;
            if (!Decode(rawName, pair.name) || !Decode(rawValue, pair.value)) {
                return Refuse(refusal, 400, "", "the query holds a '%' that is not followed by two hex digits");
            }
            if (pair.name.empty()) return Refuse(refusal, 400, "", "the query holds a value without a name");
            pairs.push_back(std::move(pair));
        }
        start = end + 1;
    }
    return true;
}

// Stops at the first fault, when `request` may already hold values from earlier pairs, so it is
// fit for use only after true. Rules about a missing parameter or two that clash wait until every
// pair is read, since pairs come in any order.
bool ReadQuery(const std::vector<QueryPair>& pairs, ServeRequest& request, ServeRefusal& refusal) {
    const std::vector<std::string_view>* allowed = nullptr;
    for (const EndpointParameters& entry : Parameters) {
        if (entry.endpoint == request.endpoint) allowed = &entry.names;
    }
    static const std::vector<std::string_view> none;
    if (allowed == nullptr) allowed = &none;

    bool numberGiven = false;
    std::vector<std::string> seen;
    for (const QueryPair& pair : pairs) {
        const std::string& name = pair.name;
        const std::string& value = pair.value;
        if (std::find(allowed->begin(), allowed->end(), name) == allowed->end()) {
            std::string known;
            for (std::string_view n : *allowed) known += (known.empty() ? "" : ", ") + std::string(n);
            // An unknown name is the client's own text and goes through Shown. The refusals
            // further down can use `name` as it is, because by then it has matched the list.
            return Refuse(refusal, 400, Shown(name),
                          "unknown parameter '" + Shown(name) + "'" +
                              (known.empty() ? "; this path takes none" : "; this path takes " + known));
        }
        if (name != "kind" && std::find(seen.begin(), seen.end(), name) != seen.end()) {
            return Refuse(refusal, 400, name, "'" + name + "' is given more than once");
        }
        seen.push_back(name);

        if (name == "count" || name == "level") {
            int lowest = 1;
            // Both parameters fill request.number: a count runs from 1 to 1000, a level from 1 to
            // 20. No endpoint lists both, so they can't overwrite each other.
            int highest = name == "count" ? MostServedRolls : 20;
            if (!ReadNumber(value, lowest, highest, request.number)) {
                return Refuse(refusal, 400, name,
                              name + " '" + Shown(value) + "': it is a whole number from " +
                                  std::to_string(lowest) + " to " + std::to_string(highest));
            }
            numberGiven = true;
        } else if (name == "seed") {
            std::string why;
            // ParseSeed gets a C string, which ends at the first NUL: without this check "7%00x"
            // would be handed over as "7" and its tail passed by unseen.
            if (value.find('\0') != std::string::npos || !ParseSeed(value.c_str(), &request.seed, &why)) {
                return Refuse(refusal, 400, name, "seed '" + Shown(value) + "': " +
                                                      (why.empty() ? "it is no seed" : why));
            }
            request.seedGiven = true;
        } else if (name == "format") {
            if (value == "json") {
                request.format = ServeJson;
            } else if (value == "markdown") {
                request.format = ServeMarkdown;
            } else if (value == "text") {
                request.format = ServeText;
            } else {
                return Refuse(refusal, 400, name, "format '" + Shown(value) + "': it is json, markdown or text");
            }
            request.formatGiven = true;
        } else if (name == "unique") {
            if (value == "true") {
                request.unique = true;
            } else if (value == "false") {
                request.unique = false;
            } else {
                return Refuse(refusal, 400, name, "unique '" + Shown(value) + "': it is true or false");
            }
        } else if (name == "table") {
            int table = 0;
            // The range alone would let 27 through, which IsItemTable turns down.
            if (!ReadNumber(value, 1, 31, table) || !IsItemTable(table)) {
                return Refuse(refusal, 400, name,
                              "table '" + Shown(value) + "': the item tables are 1 to 26 and 28 to 31");
            }
            request.table = table;
        } else if (name == "kind") {
            bool word = !value.empty() && value.size() <= 40 &&
                        std::all_of(value.begin(), value.end(), [](char c) {
                            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                   c == '-' || c == '_';
                        });
            if (!word) return Refuse(refusal, 400, name, "kind '" + Shown(value) + "': a kind is one word");
            // A kind given twice is kept once, in the order first seen. The comparison is by exact
            // bytes, so "ring" and "Ring" stay two entries.
            if (std::find(request.kinds.begin(), request.kinds.end(), value) == request.kinds.end()) {
                request.kinds.push_back(value);
            }
        }
    }
    // request.number starts at 1, so without this check a missing level would pass for level 1.
    // For items and weapons that default stands as a count of one.
    if (!numberGiven && (request.endpoint == EndpointHoard || request.endpoint == EndpointCount)) {
        return Refuse(refusal, 400, "level", "level is needed: a whole number from 1 to 20");
    }
    // Zero means no table was given; a client can't send it, as the smallest table accepted is 1.
    if (request.table != 0 && !request.kinds.empty()) {
        return Refuse(refusal, 400, "table", "kind and table do not go together");
    }
    return true;
}

bool AcceptsMarkdown(std::string_view accept) {
    std::size_t start = 0;
    while (start < accept.size()) {
        std::size_t end = accept.find(',', start);
        if (end == std::string_view::npos) end = accept.size();
        std::string_view type = accept.substr(start, end - start);
        type = type.substr(0, type.find(';'));
        while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
        while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
        // The size is compared first because std::equal reads as many characters of the literal as
        // `type` has; 13 is the length of "text/markdown". Only `type` is lowered, so the literal
        // must stay in lower case.
        if (type.size() == 13 && std::equal(type.begin(), type.end(), "text/markdown", [](char a, char b) {
                return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
            })) {
            return true;
        }
        start = end + 1;
    }
    return false;
}
