// What the service answers: a roll made as the batch commands make it, or a listing of the
// tables and their odds. The rolls share the program-wide state of the roll itself, so
// only one is made at a time; whatever else runs at once, the same seed and parameters
// give the same bytes.
#pragma once

#include <cstdint>
#include <string>

#include "serve/query.h"

struct ServeAnswer {
    int status = 200;
    std::string contentType;
    std::string body;
    bool seedUsed = false;  // for the request log and the seed header
    std::uint32_t seed = 0;
};

// Takes over the shell's output streams for the service: the batch commands' output is
// gathered for an answer instead of going to standard output; `forgetTableLocations`
// is called before each answer read from the tables. Called once, before the first request.
void StartServiceAnswers(void (*forgetTableLocations)());

// The answer to a request already read and checked.
ServeAnswer Answer(const ServeRequest& request);

// {"error":"...","parameter":"count"} with its status.
ServeAnswer RefusalAnswer(const ServeRefusal& refusal);

// How long, in all, requests have waited for the roll lock and held it, in microseconds;
// for the benchmark's account of what serialising the rolls costs.
struct RollLockTimes {
    std::uint64_t rolls;
    std::uint64_t waited;
    std::uint64_t held;
};
RollLockTimes RollLockFigures();
