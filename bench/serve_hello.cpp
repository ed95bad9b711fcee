// The smallest server on the service's own library, set up as the service is (epoll, the
// same threads, timeout and limits), answering every request with "hello": what the
// library costs on this machine, for serve_bench.py to set the service against.
#include <microhttpd.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

MHD_Result Hello(void*, MHD_Connection* connection, const char*, const char*, const char*, const char*,
                 std::size_t*, void**) {
    static char body[] = "hello\n";
    MHD_Response* response = MHD_create_response_from_buffer(6, body, MHD_RESPMEM_PERSISTENT);
    MHD_add_response_header(response, "Content-Type", "text/plain");
    MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_OK, response);
    MHD_destroy_response(response);
    return queued;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned port = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 0;
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    MHD_Daemon* daemon = MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC, 0, nullptr, nullptr, Hello, nullptr,
        MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address), MHD_OPTION_CONNECTION_TIMEOUT, 10u,
        MHD_OPTION_CONNECTION_LIMIT, 2000u, MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<std::size_t>(32 * 1024),
        MHD_OPTION_THREAD_POOL_SIZE, 4u, MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024u, MHD_OPTION_END);
    if (daemon == nullptr) return 1;
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_LISTEN_FD);
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    getsockname(info->listen_fd, reinterpret_cast<sockaddr*>(&bound), &size);
    std::fprintf(stderr, "hello on http://127.0.0.1:%u/\n", ntohs(bound.sin_port));
    int signalNumber = 0;
    sigwait(&stop, &signalNumber);
    MHD_stop_daemon(daemon);
    return 0;
}
