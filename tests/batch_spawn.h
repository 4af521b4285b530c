// tests/batch_spawn.h: zyntrel-batch started as a process of its own, and a scratch folder for each case.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/scratch_folder.h"

// Starts zyntrel-batch with `arguments` after its name, stdin on `input`,
// stdout and stderr into the files `out` and `err`, every signal at its
// default and none blocked, as a shell starts a command; SIGINT is blocked
// at the start when `holdInterrupt`. Returns the process id, -1 when it
// cannot start.
inline pid_t SpawnBatch(std::vector<std::string> arguments, int input, const std::string& out, const std::string& err,
                        bool holdInterrupt = false) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Nothing else of this process's: a terminal's other end held by the
    // child would keep it open after the test closed it.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t mask, all;
    sigemptyset(&mask);
    if (holdInterrupt) sigaddset(&mask, SIGINT);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    arguments.insert(arguments.begin(), ZYNTREL_BATCH);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, ZYNTREL_BATCH, &actions, &attributes, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}
