// tests/robustness/batch_process.h: zyntrel-batch run from bash in a folder, as a user runs it; its status and outputs.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/file_contents.h"

extern char** environ;

struct Outcome {
    int status;  // the exit status; 128 + N for a process ended by signal N, as the shell says it
    std::string out;
    std::string err;
};

inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The program's path, quoted for bash.
inline std::string Batch() { return Quoted(ZYNTREL_BATCH); }

// Runs `script` with bash in `folder`, stdin from /dev/null, stdout and
// stderr read through pipes to their end; with `closedStdout`, stdout is a
// pipe whose reader has already gone.
inline Outcome RunScript(const std::string& folder, const std::string& script, bool closedStdout = false) {
    int out[2], err[2];
    Outcome outcome{-1, "", ""};
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return outcome;
    // A reader that has gone is gone before the child runs: closed after the
    // spawn, a child quick to write would find the pipe still open.
    if (closedStdout) close(out[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // the shell holds no other end of this process's
    // The shell starts with the signals as a login shell has them, whatever this process set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::string command = "cd " + Quoted(folder) + " && " + script;
    const char* argv[] = {"bash", "-c", command.c_str(), nullptr};
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, "bash", &actions, &attributes, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(out[1]);
    close(err[1]);
    pollfd ends[2] = {{closedStdout ? -1 : out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&outcome.out, &outcome.err};
    while (spawned == 0 && (ends[0].fd >= 0 || ends[1].fd >= 0)) {
        if (poll(ends, 2, -1) < 0) continue;
        for (int k = 0; k < 2; k++) {
            if (ends[k].fd < 0 || ends[k].revents == 0) continue;
            char buffer[4096];
            ssize_t count = read(ends[k].fd, buffer, sizeof buffer);
            if (count > 0) {
                texts[k]->append(buffer, static_cast<size_t>(count));
                continue;
            }
            close(ends[k].fd);
            ends[k].fd = -1;
        }
    }
    for (const pollfd& end : ends)
        if (end.fd >= 0) close(end.fd);
    if (spawned != 0) return outcome;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    return outcome;
}

// Runs the program in `folder`; `arguments` is bash text (quote file names
// with Quoted), so that it may redirect stdout or substitute a process.
inline Outcome RunBatch(const std::string& folder, const std::string& arguments) {
    return RunScript(folder, Batch() + " " + arguments);
}
