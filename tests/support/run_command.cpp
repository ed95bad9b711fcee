/*
 * Starts a program in a forked child with its standard streams redirected, gathers its output
 * through two pipes and then collects its exit status. Folder and environment are changed in the
 * child alone, so the test's own stay as they were. If a pipe cannot be made, the result keeps its
 * status of -1.
 */
#include "tests/support/run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

RunResult RunCommand(const std::vector<std::string>& command, const std::string& where,
                     const std::string& outputPath,
                     const std::vector<std::pair<std::string, std::string>>& environment,
                     const std::string& inputPath) {
    RunResult result;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return result;
    pid_t child = fork();
    if (child == 0) {
        // Both files are opened before the chdir, so their relative paths count from the test's
        // folder, while a relative program path counts from `where`.
        int input = open(inputPath.c_str(), O_RDONLY);
        dup2(input, 0);
        if (outputPath.empty()) {
            dup2(out[1], 1);
        } else {
            int file = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(file, 1);
        }
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        if (!where.empty() && chdir(where.c_str()) != 0) _exit(126);
        for (const auto& [name, value] : environment) {
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        // No PATH search takes place, and execv returns only when it fails; 127 is the shell's
        // status for a command it cannot find.
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    // Both pipes are watched together: reading one to its end first could leave the program stuck
    // on the other once that is full.
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[65536];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                // poll passes over a negative descriptor, so a finished pipe is not reported
                // again.
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    // SIGTERM, 15, gives 143.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}
