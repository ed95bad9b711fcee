/*
 * Builds the service's answers by running the batch commands inside the process and catching what
 * they write. StartServiceAnswers must come first: it points the shell's output calls at strings
 * kept here, from which RunOnce takes the output of a run. Answer replies to the health and
 * OpenAPI endpoints at once; other requests hold RollLock while the remembered table places are
 * dropped if due and the listing or roll is made. A helper that returns false has already put the
 * refusal into the ServeAnswer it was given, and its caller returns that as it stands.
 */
#include "serve/answers.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string_view>
#include <vector>

#include "cli/batch.h"
#include "cli/batch_kinds.h"
#include "cli/command_line.h"
#include "cli/json_line.h"
#include "core/seed.h"
#include "items/table_numbers.h"
#include "items/table_catalogue.h"
#include "platform/platform.h"
#include "serve/openapi.h"
#include "tabletool/table_codec.h"
#include "tabletool/table_files.h"
#include "tabletool/table_odds.h"

namespace {

// Everything below that touches the program-wide state of a roll, the catalogue or the
// gathered output holds this.
std::mutex RollLock;
// Totals over the answers made under RollLock, table and odds listings included. They are read and
// written only with the lock held, so plain integers are enough.
std::uint64_t RollCount = 0;
std::uint64_t WaitedMicroseconds = 0;
std::uint64_t HeldMicroseconds = 0;

// What the run in progress has written to standard output and standard error. RunOnce empties both
// before it relies on them, so nothing carries over from an earlier request.
std::string Gathered;
std::string GatheredErrors;
void (*ForgetTableLocations)() = nullptr;
// Looking for every table along the folders again costs about a millisecond, more than
// a roll: it is done at most once a second, so a table put into an earlier folder is read
// from the first request a second after it came. A table changed where it was found is
// read again by every roll.
constexpr auto TableSearchAge = std::chrono::seconds(1);
// On the steady clock, so that a change of the system time neither delays nor hastens the next
// search.
std::chrono::steady_clock::time_point TablesLastSought;

// Appends by length, so zero bytes pass through, and tells the run that the write succeeded.
StreamResult GatherOutput(const std::uint8_t* bytes, int size) {
    Gathered.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    return StreamWritten;
}

StreamResult GatherNothingMore() { return StreamWritten; }

void GatherError(std::string_view text) { GatheredErrors += text; }

// Also used by RollAnswer, which cannot go through JsonAnswer: that starts a new answer and would
// lose the seed already set.
const char* const JsonType = "application/json";

ServeAnswer JsonAnswer(int status, std::string body) {
    ServeAnswer answer;
    answer.status = status;
    answer.contentType = JsonType;
    answer.body = std::move(body);
    return answer;
}

ServeAnswer Refuse(int status, std::string parameter, std::string message) {
    return RefusalAnswer({status, std::move(parameter), std::move(message)});
}

// "magicitems: no new item ...\n" as a message of its own.
std::string MessageOf(std::string text) {
    constexpr std::string_view prefix = "magicitems: ";
    if (text.compare(0, prefix.size(), prefix) == 0) text.erase(0, prefix.size());
    // Only the first line is kept; text without a line end stays whole.
    std::size_t end = text.find('\n');
    if (end != std::string::npos) text.erase(end);
    return text;
}

// Compact JSON with a line end. The replace handler turns bytes that are not valid UTF-8 into
// U+FFFD; the library's default would throw on them, and one odd byte in a name would cost the
// whole answer. The ordered type writes keys in the order they were set.
std::string Dump(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Every table the rolls may read opens where the search finds it; a missing one is
// answered here rather than stopping the service with a run-time error in mid-roll.
bool TablesOpen(ServeAnswer& failure) {
    for (int table : AllTableNumbers()) {
        std::string name = StoredTableName(table);
        FileHandle handle = -1;
        // Opened only to see that it can be, and closed again below. The first failure ends the
        // check, so the refusal names one table even when several are missing.
        if (Platform.OpenForReading(name.c_str(), &handle, nullptr) != 0) {
            failure = Refuse(503, "", name + " is in none of the table folders, or cannot be read");
            return false;
        }
        Platform.CloseFile(handle);
    }
    return true;
}

// The kinds the item roll can give, from the catalogue as it is now.
bool KindsKnown(const std::vector<std::string>& kinds, ServeAnswer& failure) {
    if (kinds.empty()) return true;
    std::string why;
    if (!ReadCatalogue(Platform.Shell.FindBesideTables(CatalogueFileName), why)) {
        failure = Refuse(503, "", why);
        return false;
    }
    std::vector<std::string> known;
    for (const CatalogueEntry& entry : Catalogue) {
        // Table 27 and those above 31 do not count, so a kind found only there is refused as
        // unknown.
        bool itemTable = (entry.table >= 1 && entry.table <= 26) || (entry.table >= 28 && entry.table <= 31);
        if (itemTable && std::find(known.begin(), known.end(), entry.kind) == known.end()) known.push_back(entry.kind);
    }
    for (const std::string& kind : kinds) {
        // An exact comparison, case included. One unknown kind refuses the whole request, with 400
        // because the request is at fault, where an unreadable catalogue gives 503.
        if (std::find(known.begin(), known.end(), kind) == known.end()) {
            failure = Refuse(400, "kind", "kind '" + kind + "': the kinds are " + KindList(known));
            return false;
        }
    }
    return true;
}

// Only the rolling endpoints have a batch command; Answer deals with health, OpenAPI, tables and
// odds before a roll is reached.
BatchCommandKind CommandOf(ServeEndpoint endpoint) {
    switch (endpoint) {
        case EndpointItems: return BatchItems;
        case EndpointHoard: return BatchHoard;
        case EndpointCount: return BatchCount;
        case EndpointWeapons: return BatchWeapons;
        default: return NoBatchCommand;
    }
}

// One batch run of the request in `format`, its output into `output`: the very run that
// `magicitems --seed S --format F COMMAND N` makes.
bool RunOnce(const ServeRequest& request, std::uint32_t seed, BatchFormatKind format, std::string& output,
             ServeAnswer& failure) {
    BatchCommandKind command = CommandOf(request.endpoint);
    // The item choice and the batch settings are program-wide and outlast a request, so the last
    // one's choice is dropped before this one's kinds and table are taken in.
    ForgetItemChoice();
    for (const std::string& kind : request.kinds) TakeKind(kind.c_str());
    if (request.table != 0) TakeTable(std::to_string(request.table).c_str());
    BatchFormat = format;
    FormatGiven = true;
    TraceWanted = false;
    UniqueWanted = request.unique;
    SessionSeed.given = true;
    SessionSeed.givenSeed = seed;
    GatheredErrors.clear();
    // GoOnToFullScreen is the result for a choice that can be run; any other is a refusal whose
    // reason stands in GatheredErrors.
    if (CheckItemChoice(command) != GoOnToFullScreen) {
        failure = Refuse(request.kinds.empty() ? 503 : 400, request.kinds.empty() ? "" : "kind",
                         MessageOf(GatheredErrors));
        return false;
    }
    BatchCommand = command;
    BatchNumber = request.number;
    // Emptied after the check, so that the answer holds the output of RunBatch alone.
    Gathered.clear();
    int status = RunBatch();
    // Hands the text over without copying it, even after a failed run; the caller drops it when
    // the result is false.
    output.swap(Gathered);
    if (status != 0) {
        // A failed run with unique set is answered as a conflict with that parameter, otherwise as
        // an error of the service.
        failure = request.unique ? Refuse(409, "unique", MessageOf(GatheredErrors))
                                 : Refuse(500, "", MessageOf(GatheredErrors));
        return false;
    }
    return true;
}

// The views point into the text, which must outlive them unchanged. A final line end adds no empty
// line, but an empty line in between is kept: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> LinesOf(const std::string& text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

ServeAnswer RollAnswer(const ServeRequest& request) {
    ServeAnswer answer;
    if (!TablesOpen(answer) || !KindsKnown(request.kinds, answer)) return answer;
    // Drawn once here and not in each run, because both runs of a JSON answer need the same seed
    // and the client is told it to repeat the roll. The checks above come first, so their refusals
    // carry no seed.
    std::uint32_t seed = request.seedGiven ? request.seed : std::random_device{}();
    answer.seedUsed = true;
    answer.seed = seed;
    if (request.format != ServeJson) {
        std::string output;
        // On failure RunOnce replaces the whole answer with the refusal, which also clears the
        // seed fields set above.
        if (!RunOnce(request, seed, request.format == ServeMarkdown ? BatchMarkdown : BatchText, output, answer)) {
            return answer;
        }
        answer.contentType = request.format == ServeMarkdown ? "text/markdown; charset=utf-8"
                                                             : "text/plain; charset=utf-8";
        answer.body = std::move(output);
        return answer;
    }
    // The text a game master reads and the records beside it come from two runs of the
    // same seed, each the batch command's own.
    std::string text, records;
    if (!RunOnce(request, seed, BatchText, text, answer) || !RunOnce(request, seed, BatchJson, records, answer)) {
        answer.seedUsed = false;
        return answer;
    }
    JsonLine lines;
    StartArray(lines);
    for (std::string_view line : LinesOf(text)) PutString(lines, line);
    EndArray(lines);
    // Joined as text because each record is already JSON on a line of its own and goes in
    // unchanged: records {"a":1} and {"b":2} become [{"a":1},{"b":2}], and no records give [].
    std::string body = "{\"seed\":" + std::to_string(seed) + ",\"lines\":" + lines.text + ",\"results\":[";
    bool first = true;
    for (std::string_view record : LinesOf(records)) {
        if (!first) body += ',';
        body.append(record);
        first = false;
    }
    body += "]}\n";
    answer.contentType = JsonType;
    answer.body = std::move(body);
    return answer;
}

// Every table the program reads, as the search finds it now; a missing one has no lines.
void ReadTables(TableLines& lines, std::map<int, std::string>& files, std::string& why) {
    for (int table : AllTableNumbers()) {
        std::string name = StoredTableName(table);
        std::string path = Platform.Shell.FindBesideTables(name.c_str());
        std::string bytes;
        if (!path.empty() && ReadStoredTable(path, bytes, why)) {
            // The name without its folders: "x/y.txt" gives "y.txt". For a path with no slash,
            // npos + 1 wraps round to 0 and the whole path is kept.
            files[table] = path.substr(path.find_last_of('/') + 1);
            lines[table] = DecodeTableFile(bytes);
        } else {
            // The entry is made all the same; only the absence from files tells a missing table
            // from an empty one.
            lines[table] = DecodeTableFile("");
        }
    }
}

// A missing table is no refusal here, unlike in OddsAnswer: it keeps its row, with null for its
// lines.
ServeAnswer TablesAnswer() {
    std::string why;
    if (!ReadCatalogue(Platform.Shell.FindBesideTables(CatalogueFileName), why)) return Refuse(503, "", why);
    TableLines lines;
    std::map<int, std::string> files;
    ReadTables(lines, files, why);
    std::map<int, std::uint64_t> chances;
    for (const TableOdds& group : ComputeOdds(lines)) chances[group.table] = group.chance;
    nlohmann::ordered_json tables = nlohmann::ordered_json::array();
    for (int table : AllTableNumbers()) {
        const CatalogueEntry* entry = CatalogueEntryOf(table);
        auto found = files.find(table);
        auto chance = chances.find(table);
        nlohmann::ordered_json row;
        row["number"] = table;
        // Both branches are wrapped because a conditional expression needs one common type for a
        // string and a null.
        row["kind"] = entry != nullptr ? nlohmann::ordered_json(entry->kind) : nlohmann::ordered_json(nullptr);
        row["name"] = entry != nullptr ? nlohmann::ordered_json(entry->name) : nlohmann::ordered_json(nullptr);
        row["file"] = found != files.end() ? found->second : StoredTableName(table);
        row["lines"] = found != files.end() ? nlohmann::ordered_json(lines[table].size()) : nlohmann::ordered_json(nullptr);
        // A table for which ComputeOdds gives no group gets null, which is not the same as a
        // chance of 0.
        if (chance != chances.end()) {
            row["chance"] = chance->second;
            row["fraction"] = FractionText(chance->second);
        } else {
            row["chance"] = nullptr;
            row["fraction"] = nullptr;
        }
        tables.push_back(std::move(row));
    }
    nlohmann::ordered_json body;
    body["denominator"] = OddsDenominator;
    body["tables"] = std::move(tables);
    return JsonAnswer(200, Dump(body));
}

ServeAnswer OddsAnswer() {
    std::string why;
    if (!ReadCatalogue(Platform.Shell.FindBesideTables(CatalogueFileName), why)) return Refuse(503, "", why);
    TableLines lines;
    std::map<int, std::string> files;
    ReadTables(lines, files, why);
    // Odds worked out without one of the item tables would look complete and be wrong, so a single
    // missing one refuses the listing.
    for (int table : ItemTableNumbers()) {
        if (files.count(table) == 0) {
            return Refuse(503, "", StoredTableName(table) + " is in none of the table folders, or cannot be read");
        }
    }
    nlohmann::ordered_json tables = nlohmann::ordered_json::array();
    for (const TableOdds& group : ComputeOdds(lines)) {
        const CatalogueEntry* entry = CatalogueEntryOf(group.table);
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (const ItemOdds& item : group.items) {
            nlohmann::ordered_json row;
            row["line"] = item.line;
            row["text"] = Utf8(item.text);
            row["suffix"] = item.suffix;
            row["chance"] = item.chance;
            row["fraction"] = FractionText(item.chance);
            items.push_back(std::move(row));
        }
        nlohmann::ordered_json row;
        row["number"] = group.table;
        row["kind"] = entry != nullptr ? nlohmann::ordered_json(entry->kind) : nlohmann::ordered_json(nullptr);
        row["file"] = group.file;
        row["chance"] = group.chance;
        row["fraction"] = FractionText(group.chance);
        row["items"] = std::move(items);
        tables.push_back(std::move(row));
    }
    nlohmann::ordered_json body;
    // Chances are whole numbers in units of 1/denominator, which keeps them exact: with a
    // denominator of 400, a chance of 100 would be one in four.
    body["denominator"] = OddsDenominator;
    body["tables"] = std::move(tables);
    return JsonAnswer(200, Dump(body));
}

}  // namespace

// Sets plain pointers without a lock, so it must be done before another thread can call Answer. A
// null function is allowed; the remembered table places are then not dropped from here.
void StartServiceAnswers(void (*forgetTableLocations)()) {
    ForgetTableLocations = forgetTableLocations;
    Platform.Shell.WriteStandardOutput = GatherOutput;
    Platform.Shell.FlushStandardOutput = GatherNothingMore;
    Platform.Shell.WriteStandardError = GatherError;
}

ServeAnswer RefusalAnswer(const ServeRefusal& refusal) {
    nlohmann::ordered_json body;
    body["error"] = refusal.message;
    // An empty name stands for a refusal about no single parameter and is sent as null.
    body["parameter"] = refusal.parameter.empty() ? nlohmann::ordered_json(nullptr)
                                                  : nlohmann::ordered_json(refusal.parameter);
    return JsonAnswer(refusal.status, Dump(body));
}

ServeAnswer Answer(const ServeRequest& request) {
    // Answered before the lock is taken, so a health check does not wait behind a long roll.
    switch (request.endpoint) {
        case EndpointHealth: return JsonAnswer(200, "{\"status\":\"ok\"}\n");
        case EndpointOpenApi: return JsonAnswer(200, OpenApiDocument());
        default: break;
    }
    auto asked = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> hold(RollLock);
    auto got = std::chrono::steady_clock::now();
    // Measured from when the lock was obtained, since the wait itself may use up the second. After
    // a search at 10.0 s, a request at 10.9 s uses the remembered places and one at 11.0 s has
    // them sought again.
    if (ForgetTableLocations != nullptr && got - TablesLastSought >= TableSearchAge) {
        ForgetTableLocations();
        TablesLastSought = got;
    }
    ServeAnswer answer;
    if (request.endpoint == EndpointTables) {
        answer = TablesAnswer();
    } else if (request.endpoint == EndpointOdds) {
        answer = OddsAnswer();
    } else {
        answer = RollAnswer(request);
    }
    // Taken with the lock still held, as the totals need it. Asked at 0, got at 300 and done at
    // 1500 microseconds adds 300 to the waiting and 1200 to the holding.
    auto done = std::chrono::steady_clock::now();
    ++RollCount;
    WaitedMicroseconds += std::chrono::duration_cast<std::chrono::microseconds>(got - asked).count();
    HeldMicroseconds += std::chrono::duration_cast<std::chrono::microseconds>(done - got).count();
    return answer;
}

// Takes the lock itself, so it must not be called by code that holds it: std::mutex is not
// recursive. In return the three figures belong to the same moment.
RollLockTimes RollLockFigures() {
    std::lock_guard<std::mutex> hold(RollLock);
    return {RollCount, WaitedMicroseconds, HeldMicroseconds};
}
