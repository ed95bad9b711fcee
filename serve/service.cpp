#include "serve/service.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch.h"
#include "cli/command_line.h"
#include "platform/platform.h"
#include "serve/answers.h"
#include "serve/query.h"
#include "serve/request_log.h"

namespace {

// An idle or slow client is closed after this many seconds without a byte.
constexpr unsigned IdleSeconds = 10;
// Connections open at once; past it new ones wait in the listen queue. With the memory
// each may take, this bounds what the service holds whatever the clients do.
constexpr unsigned MostConnections = 2000;
// What one connection may hold of a request: its request line, headers and the query's
// parameters as the library splits them (a few hundred; past that it closes the
// connection unanswered).
constexpr std::size_t ConnectionMemory = 32 * 1024;
constexpr unsigned ServiceThreads = 4;
// A client has this long from its connection (or its last answer) to send a whole request
// line and headers, however slowly it trickles them in.
constexpr int RequestHeadSeconds = 20;
// How long a stop waits for the requests in flight to be answered.
constexpr int StopWaitMilliseconds = 30000;

void (*SayError)(std::string_view) = nullptr;
std::vector<std::string> AllowedOrigins;
std::atomic<int> InFlight{0};
std::atomic<bool> LogFailed{false};

int ServeUsage(const std::string& message) {
    SayError("magicitems: " + message +
             "\nUsage: magicitems serve [--listen ADDRESS:PORT] [--tables DIR] [--log FILE] "
             "[--allow-origin ORIGIN]...\n");
    return ExitUsage;
}

// 127.0.0.1:8080, [::1]:8080 or localhost:8080.
bool ReadListen(const std::string& text, sockaddr_storage& address, socklen_t& size, bool& ipv6) {
    std::string host, port;
    if (!text.empty() && text[0] == '[') {
        std::size_t close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
        ipv6 = true;
    } else {
        std::size_t colon = text.rfind(':');
        if (colon == std::string::npos) return false;
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        ipv6 = false;
        if (host == "localhost") host = "127.0.0.1";
    }
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    long number = std::stol(port);
    if (number > 65535) return false;
    std::memset(&address, 0, sizeof address);
    if (ipv6) {
        auto* six = reinterpret_cast<sockaddr_in6*>(&address);
        six->sin6_family = AF_INET6;
        six->sin6_port = htons(static_cast<std::uint16_t>(number));
        if (inet_pton(AF_INET6, host.c_str(), &six->sin6_addr) != 1) return false;
        size = sizeof(sockaddr_in6);
    } else {
        auto* four = reinterpret_cast<sockaddr_in*>(&address);
        four->sin_family = AF_INET;
        four->sin_port = htons(static_cast<std::uint16_t>(number));
        if (inet_pton(AF_INET, host.c_str(), &four->sin_addr) != 1) return false;
        size = sizeof(sockaddr_in);
    }
    return true;
}

// scheme://host or scheme://host:port, as a browser sends it in Origin; never "*", so
// that no page the user did not name can read the rolls.
bool IsOrigin(const std::string& origin) {
    std::size_t scheme = origin.find("://");
    if (scheme == std::string::npos || scheme == 0 || scheme + 3 >= origin.size()) return false;
    for (std::size_t i = 0; i < origin.size(); ++i) {
        char c = origin[i];
        bool bad = c <= ' ' || c >= 0x7f || c == '?' || c == '#' || c == '*' || c == ',' ||
                   (c == '/' && (i < scheme || i > scheme + 2));
        if (bad) return false;
    }
    return true;
}

std::uint64_t MicrosecondsNow() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// One connection, for the deadline of its request head.
struct ConnectionState {
    MHD_socket socket;
    std::uint64_t deadline;  // microseconds, steady clock
    bool headRead = false;
    bool cut = false;
};

// Every connection open, held while the watch looks at them and while the library tells
// of one opened or closed: it tells before it closes the socket, so a socket the watch
// shuts down is always still the connection's own.
std::mutex ConnectionsLock;
std::set<ConnectionState*> Connections;
std::atomic<bool> Watching{false};

void ConnectionChanged(void*, MHD_Connection* connection, void** context, MHD_ConnectionNotificationCode change) {
    std::lock_guard<std::mutex> hold(ConnectionsLock);
    if (change == MHD_CONNECTION_NOTIFY_STARTED) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        if (info == nullptr) return;
        auto* state = new ConnectionState{info->connect_fd,
                                          MicrosecondsNow() + RequestHeadSeconds * 1000000ull};
        Connections.insert(state);
        *context = state;
    } else if (*context != nullptr) {
        auto* state = static_cast<ConnectionState*>(*context);
        Connections.erase(state);
        delete state;
        *context = nullptr;
    }
}

ConnectionState* ConnectionOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info != nullptr ? static_cast<ConnectionState*>(info->socket_context) : nullptr;
}

// A client that trickles its request in, a byte now and then, never goes idle long
// enough for the library's timeout: past its deadline its connection is shut down, and
// the library closes it as one the client ended.
void WatchRequestHeads() {
    while (Watching.load()) {
        timespec pause = {0, 250 * 1000 * 1000};
        nanosleep(&pause, nullptr);
        std::uint64_t now = MicrosecondsNow();
        std::lock_guard<std::mutex> hold(ConnectionsLock);
        for (ConnectionState* state : Connections) {
            if (!state->headRead && !state->cut && now > state->deadline) {
                shutdown(state->socket, SHUT_RDWR);
                state->cut = true;
            }
        }
    }
}

// One request from its first line to its answer.
struct RequestState {
    std::string uri;
    std::uint64_t started = 0;
    int status = 0;
    bool seedUsed = false;
    std::uint32_t seed = 0;
    // A request that reads the tables is answered by the roll thread while its
    // connection is suspended; the answer is sent once it is resumed.
    ServeRequest request;
    bool roll = false;
    ServeAnswer answer;
    std::atomic<bool> answered{false};
};

// The rolls are made one at a time in a thread of their own, so that the library's
// threads never wait for one: /healthz and every connection they serve go on meanwhile.
struct RollJob {
    MHD_Connection* connection;
    RequestState* state;
};
std::mutex JobsLock;
std::condition_variable JobsWaiting;
std::deque<RollJob> Jobs;
bool JobsStopping = false;

// Once stopping, the jobs still queued are answered at once, so that every suspended
// connection is resumed before the library stops.
void MakeRolls() {
    for (;;) {
        RollJob job;
        bool stopping;
        {
            std::unique_lock<std::mutex> hold(JobsLock);
            JobsWaiting.wait(hold, [] { return !Jobs.empty() || JobsStopping; });
            if (Jobs.empty()) return;
            job = Jobs.front();
            Jobs.pop_front();
            stopping = JobsStopping;
        }
        job.state->answer = stopping ? RefusalAnswer({503, "", "the service is stopping"}) : Answer(job.state->request);
        job.state->answered.store(true, std::memory_order_release);
        MHD_resume_connection(job.connection);
    }
}

// Hands the request to the roll thread; false when the service is stopping.
bool QueueRoll(MHD_Connection* connection, RequestState* state) {
    std::lock_guard<std::mutex> hold(JobsLock);
    if (JobsStopping) return false;
    MHD_suspend_connection(connection);
    Jobs.push_back({connection, state});
    JobsWaiting.notify_one();
    return true;
}

void* RequestStarted(void*, const char* uri, MHD_Connection*) {
    auto* state = new RequestState;
    state->uri = uri != nullptr ? uri : "";
    state->started = MicrosecondsNow();
    InFlight.fetch_add(1);
    return state;
}

void RequestCompleted(void*, MHD_Connection* connection, void** context, MHD_RequestTerminationCode) {
    if (ConnectionState* open = ConnectionOf(connection); open != nullptr) {
        std::lock_guard<std::mutex> hold(ConnectionsLock);
        open->headRead = false;
        open->deadline = MicrosecondsNow() + RequestHeadSeconds * 1000000ull;
    }
    auto* state = static_cast<RequestState*>(*context);
    if (state == nullptr) return;
    std::string path = state->uri.substr(0, state->uri.find('?'));
    if (!LogRequest(path, state->status, MicrosecondsNow() - state->started, state->seedUsed, state->seed) &&
        !LogFailed.exchange(true)) {
        // As the session log stops the program, a log that cannot be written stops the
        // service: a request it cannot account for is not answered.
        kill(getpid(), SIGUSR1);
    }
    delete state;
    *context = nullptr;
    InFlight.fetch_sub(1);
}

const char* HeaderOf(MHD_Connection* connection, const char* name) {
    return MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
}

bool OriginAllowed(const char* origin) {
    if (origin == nullptr) return false;
    for (const std::string& allowed : AllowedOrigins) {
        if (allowed == origin) return true;
    }
    return false;
}

MHD_Result Send(MHD_Connection* connection, RequestState* state, const ServeAnswer& answer, bool roll) {
    MHD_Response* response =
        MHD_create_response_from_buffer(answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr) return MHD_NO;
    MHD_add_response_header(response, "Content-Type", answer.contentType.c_str());
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(response, "Cache-Control", roll ? "no-store" : "no-cache");
    if (answer.seedUsed) MHD_add_response_header(response, "X-Magicitems-Seed", std::to_string(answer.seed).c_str());
    // A roll's form hangs on Accept, and with origins given the CORS header on Origin.
    MHD_add_response_header(response, "Vary", AllowedOrigins.empty() ? "Accept" : "Accept, Origin");
    const char* origin = HeaderOf(connection, "Origin");
    if (OriginAllowed(origin)) {
        MHD_add_response_header(response, "Access-Control-Allow-Origin", origin);
        MHD_add_response_header(response, "Access-Control-Expose-Headers", "X-Magicitems-Seed");
    }
    if (answer.status == 405) MHD_add_response_header(response, "Allow", "GET, HEAD, OPTIONS");
    state->status = answer.status;
    state->seedUsed = answer.seedUsed;
    state->seed = answer.seed;
    MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
    MHD_destroy_response(response);
    return queued;
}

MHD_Result Refused(MHD_Connection* connection, RequestState* state, int status, std::string parameter,
                   std::string message) {
    return Send(connection, state, RefusalAnswer({status, std::move(parameter), std::move(message)}), false);
}

// A browser's question before a call from a page of another origin.
MHD_Result Preflight(MHD_Connection* connection, RequestState* state) {
    MHD_Response* response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
    if (response == nullptr) return MHD_NO;
    MHD_add_response_header(response, "Allow", "GET, HEAD, OPTIONS");
    const char* origin = HeaderOf(connection, "Origin");
    if (OriginAllowed(origin)) {
        MHD_add_response_header(response, "Access-Control-Allow-Origin", origin);
        MHD_add_response_header(response, "Access-Control-Allow-Methods", "GET, HEAD, OPTIONS");
        MHD_add_response_header(response, "Access-Control-Allow-Headers", "Accept");
        MHD_add_response_header(response, "Access-Control-Max-Age", "600");
        MHD_add_response_header(response, "Vary", "Origin");
    }
    state->status = 204;
    MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_NO_CONTENT, response);
    MHD_destroy_response(response);
    return queued;
}

MHD_Result HandleRequest(void*, MHD_Connection* connection, const char*, const char* method, const char*,
                         const char*, std::size_t* uploadSize, void** context) {
    auto* state = static_cast<RequestState*>(*context);
    if (state == nullptr) return MHD_NO;
    if (state->answered.load(std::memory_order_acquire)) return Send(connection, state, state->answer, state->roll);
    if (ConnectionState* open = ConnectionOf(connection); open != nullptr) {
        std::lock_guard<std::mutex> hold(ConnectionsLock);
        open->headRead = true;
    }
    // A body is refused before any of it is read; the connection is closed after the
    // answer, since what follows on it would be the body.
    const char* length = HeaderOf(connection, "Content-Length");
    bool body = HeaderOf(connection, "Transfer-Encoding") != nullptr ||
                (length != nullptr && std::strspn(length, "0") != std::strlen(length)) || *uploadSize != 0;
    if (body) return Refused(connection, state, 413, "", "a request to this service has no body");

    bool get = std::strcmp(method, "GET") == 0 || std::strcmp(method, "HEAD") == 0;
    if (std::strcmp(method, "OPTIONS") == 0) return Preflight(connection, state);
    if (!get) return Refused(connection, state, 405, "", std::string("the method is GET (or HEAD)"));

    std::string_view uri = state->uri;
    std::size_t question = uri.find('?');
    std::string_view path = uri.substr(0, question);
    std::string_view query = question == std::string_view::npos ? std::string_view() : uri.substr(question + 1);
    ServeRequest request;
    request.endpoint = EndpointOfPath(path);
    if (request.endpoint == EndpointNone) return Refused(connection, state, 404, "", "no such path; see /openapi.json");
    std::vector<QueryPair> pairs;
    ServeRefusal refusal;
    if (!SplitQuery(query, pairs, refusal) || !ReadQuery(pairs, request, refusal)) {
        return Send(connection, state, RefusalAnswer(refusal), false);
    }
    if (!request.formatGiven) {
        const char* accept = HeaderOf(connection, "Accept");
        if (accept != nullptr && AcceptsMarkdown(accept)) request.format = ServeMarkdown;
    }
    bool roll = request.endpoint == EndpointItems || request.endpoint == EndpointHoard ||
                request.endpoint == EndpointCount || request.endpoint == EndpointWeapons;
    if (!roll) request.format = ServeJson;
    if (request.endpoint == EndpointHealth || request.endpoint == EndpointOpenApi) {
        return Send(connection, state, Answer(request), roll);
    }
    state->request = std::move(request);
    state->roll = roll;
    if (QueueRoll(connection, state)) return MHD_YES;
    return Refused(connection, state, 503, "", "the service is stopping");
}

}  // namespace

int RunService(int count, char** arguments, void (*forgetTableLocations)()) {
    SayError = Platform.Shell.WriteStandardError;
    std::string listen = "127.0.0.1:8080";
    std::vector<std::string> cliArguments = {"magicitems"};
    std::string logName;
    AllowedOrigins.clear();
    for (int i = 1; i < count; ++i) {
        std::string option = arguments[i];
        std::string value;
        std::size_t equals = option.find('=');
        if (option.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option.erase(equals);
        } else if (option == "--listen" || option == "--tables" || option == "--log" || option == "--allow-origin") {
            if (i + 1 >= count) return ServeUsage("option '" + option + "' needs an argument");
            value = arguments[++i];
        } else if (option == "--help" || option == "-h") {
            std::string help =
                "Usage: magicitems serve [--listen ADDRESS:PORT] [--tables DIR] [--log FILE]\n"
                "                        [--allow-origin ORIGIN]...\n"
                "Answers HTTP requests for rolls on ADDRESS:PORT (127.0.0.1:8080 unless given):\n"
                "/v1/items, /v1/hoard, /v1/count, /v1/weapons, /v1/tables, /v1/odds,\n"
                "/openapi.json and /healthz. SIGTERM or Ctrl-C stops it. See magicitems(1).\n";
            Platform.Shell.WriteStandardOutput(reinterpret_cast<const std::uint8_t*>(help.data()),
                                               static_cast<int>(help.size()));
            Platform.Shell.FlushStandardOutput();
            return 0;
        } else {
            return ServeUsage("unknown option '" + option + "' for serve");
        }
        if (option == "--listen") {
            listen = value;
        } else if (option == "--tables" || option == "--log") {
            cliArguments.push_back(option);
            cliArguments.push_back(value);
        } else if (option == "--allow-origin") {
            if (!IsOrigin(value)) {
                return ServeUsage("--allow-origin '" + value + "': an origin is scheme://host[:port], as a "
                                  "browser sends it (no '*', no path)");
            }
            AllowedOrigins.push_back(value);
        } else {
            return ServeUsage("unknown option '" + option + "' for serve");
        }
    }
    // The table folders and the log's name are checked as the batch commands check them.
    std::vector<char*> words;
    for (std::string& word : cliArguments) words.push_back(word.data());
    words.push_back(nullptr);
    int status = ReadCommandLine(static_cast<int>(cliArguments.size()), words.data());
    if (status != GoOnToFullScreen) return status;
    logName.swap(LogFileName);

    sockaddr_storage address;
    socklen_t addressSize = 0;
    bool ipv6 = false;
    if (!ReadListen(listen, address, addressSize, ipv6)) {
        return ServeUsage("--listen '" + listen + "': it is ADDRESS:PORT, e.g. 127.0.0.1:8080 or [::1]:8080");
    }
    if (!logName.empty() && !StartRequestLog(logName, SayError)) return 1;

    // The signals that stop the service are taken by this thread alone, with sigwait; every
    // thread the library starts inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    StartServiceAnswers(forgetTableLocations);
    // No MHD_USE_ERROR_LOG: the library's notes on clients that misbehave are about them,
    // not faults of the service, and would fill a journal at a client's will.
    unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC | MHD_ALLOW_SUSPEND_RESUME | (ipv6 ? MHD_USE_IPv6 : 0);
    MHD_Daemon* daemon = MHD_start_daemon(
        flags, 0, nullptr, nullptr, HandleRequest, nullptr,
        MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address),
        MHD_OPTION_CONNECTION_TIMEOUT, IdleSeconds,
        MHD_OPTION_CONNECTION_LIMIT, MostConnections,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, ConnectionMemory,
        MHD_OPTION_THREAD_POOL_SIZE, ServiceThreads,
        MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024u,
        MHD_OPTION_URI_LOG_CALLBACK, RequestStarted, nullptr,
        MHD_OPTION_NOTIFY_COMPLETED, RequestCompleted, nullptr,
        MHD_OPTION_NOTIFY_CONNECTION, ConnectionChanged, nullptr,
        MHD_OPTION_END);
    if (daemon == nullptr) {
        SayError("magicitems: cannot listen on " + listen + ": " + std::strerror(errno) + "\n");
        return 1;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_LISTEN_FD);
    sockaddr_storage bound;
    socklen_t boundSize = sizeof bound;
    int port = 0;
    if (info != nullptr && getsockname(info->listen_fd, reinterpret_cast<sockaddr*>(&bound), &boundSize) == 0) {
        port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                                 : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    }
    Watching.store(true);
    std::thread watch(WatchRequestHeads);
    std::thread rolls(MakeRolls);
    std::string shown = listen.substr(0, listen.rfind(':')) + ":" + std::to_string(port);
    SayError("magicitems: serving on http://" + shown + "/ (SIGTERM or Ctrl-C stops)\n");

    int signalNumber = 0;
    while (sigwait(&stopSignals, &signalNumber) != 0) {
    }
    // No new connection from here on; those open finish the request they are in.
    MHD_socket listening = MHD_quiesce_daemon(daemon);
    if (listening != MHD_INVALID_SOCKET) close(listening);
    for (int waited = 0; InFlight.load() > 0 && waited < StopWaitMilliseconds; waited += 10) {
        timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    {
        std::lock_guard<std::mutex> hold(JobsLock);
        JobsStopping = true;
        JobsWaiting.notify_all();
    }
    rolls.join();
    MHD_stop_daemon(daemon);
    Watching.store(false);
    watch.join();
    if (signalNumber == SIGUSR1) {
        SayError("magicitems: cannot write the log " + logName + ": " + Platform.Shell.LastStreamError() + "\n");
        return 1;
    }
    // What making the rolls one at a time cost, for whoever measures it.
    RollLockTimes lock = RollLockFigures();
    SayError("magicitems: stopped after " + std::to_string(lock.rolls) + " answers from the tables; they held the roll lock " +
             std::to_string(lock.held / 1000) + " ms and waited for it " + std::to_string(lock.waited / 1000) + " ms\n");
    return 0;
}
