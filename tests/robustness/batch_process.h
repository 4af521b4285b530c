// tests/robustness/batch_process.h: zyntrel-batch run as a process in a folder, its status and its two outputs.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/file_contents.h"

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the program in `folder` with stdin from /dev/null; `arguments` is
// bash text (quote file names with Quoted), so that it may redirect stdout
// or substitute a process.
inline Outcome RunBatch(const std::string& folder, const std::string& arguments) {
    std::string err = "/tmp/zyntrel_batch_err_" + std::to_string(getpid());
    std::string command = "cd " + Quoted(folder) + " && " + Quoted(ZYNTREL_BATCH) + " " + arguments +
                          " </dev/null 2>" + err;
    Outcome outcome{-1, "", ""};
    FILE* pipe = popen(("bash -c " + Quoted(command)).c_str(), "r");
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.out.append(buffer, count);
    int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.err = ReadWhole(err);
    std::remove(err.c_str());
    return outcome;
}
