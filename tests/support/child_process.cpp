/*
 * Forks the test process, runs a procedure in the copy and carries the outcome back over a pipe:
 * first the screen, then the contents of an optional file. The child has its own memory and
 * limits, so what the procedure changes there does not reach the test. ShowChildScreen then copies
 * the returned screen into the parent's buffer.
 */
#include "tests/support/child_process.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/shared/write_all.h"
#include "screen/screen.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_folder.h"

ChildResult RunInChild(const std::function<bool()>& prepare,
                       const std::function<void()>& procedure,
                       const std::string& fileToBringBack) {
    int channel[2];
    if (pipe(channel) != 0) std::abort();
    // Output still buffered here would be copied by the fork and could come out twice.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) std::abort();
    if (child == 0) {
        close(channel[0]);
        if (!prepare()) _exit(ChildCannotPrepare);
        int status = StatusOf(procedure);
        // An exit status keeps eight bits, so -100 would arrive as 156; the two negative results
        // get codes of their own instead.
        if (status == -1) status = ChildReturned;
        if (status == KeysRanDry) status = ChildKeysRanDry;
        // A lowered handle limit would keep the file below from being opened.
        rlimit handles;
        if (getrlimit(RLIMIT_NOFILE, &handles) == 0) {
            handles.rlim_cur = handles.rlim_max;
            setrlimit(RLIMIT_NOFILE, &handles);
        }
        WriteAll(channel[1], ScreenBuffer, ScreenBytes);
        if (!fileToBringBack.empty()) {
            std::string contents = ReadFile(fileToBringBack);
            WriteAll(channel[1], contents.data(), contents.size());
        }
        close(channel[1]);
        _exit(status);
    }
    // The read below meets the end of the file only when no writing end is open, the parent's own
    // included.
    close(channel[1]);
    std::string received;
    char chunk[4096];
    for (;;) {
        ssize_t n = read(channel[0], chunk, sizeof chunk);
        if (n <= 0) break;
        received.append(chunk, static_cast<std::size_t>(n));
    }
    close(channel[0]);
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);

    ChildResult result;
    // SIGKILL, 9, gives 1009, which no exit status can reach.
    result.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 1000 + WTERMSIG(waitStatus);
    result.screenCame = received.size() >= static_cast<std::size_t>(ScreenBytes);
    if (result.screenCame) {
        result.screen.assign(received.begin(), received.begin() + ScreenBytes);
        result.file = received.substr(ScreenBytes);
    }
    return result;
}

void ShowChildScreen(const ChildResult& result) {
    if (!result.screenCame) return;
    std::copy(result.screen.begin(), result.screen.end(), ScreenBuffer);
}
