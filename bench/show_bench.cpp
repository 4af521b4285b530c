// bench/show_bench.cpp: zyntrel-batch show and compare on a 10,000-entry log, as a user waits for them.
//
// Makes one real entry with a short run, writes a log of 10,000 copies of it
// (about 7.9 MB) in a scratch folder, and times whole processes: start-up,
// reading, paging to the entry, the table. Printed: the best and the median
// wall time of each command over the repetitions.
//
//   build/bench/show_bench [repetitions] [program]   (default 5, the zyntrel-batch of this build)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int entries = 10000;

double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Runs the program in `dir` with stdin, stdout and stderr on /dev/null;
// returns the exit status, -1 when it did not exit.
int Run(const std::string& program, const std::string& dir, const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; fd++)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd ? O_WRONLY : O_RDONLY, 0);
    std::string cwd = dir;
    if (chdir(cwd.c_str()) != 0) return -1;
    pid_t pid;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    int repetitions = argc > 1 ? atoi(argv[1]) : 5;
    std::string program = argc > 2 ? argv[2] : ZYNTREL_BATCH;
    if (repetitions < 1) {
        fprintf(stderr, "usage: show_bench [repetitions >= 1] [program]\n");
        return 2;
    }
    char scratch[] = "/tmp/zyntrel-show-bench-XXXXXX";
    if (!mkdtemp(scratch)) return 1;
    std::string dir = scratch;

    if (Run(program, dir, {"run", "--passes", "2", "--max", "8", "--log", "one.txt"}) != 0) {
        fprintf(stderr, "show_bench: the entry's run failed\n");
        return 1;
    }
    std::stringstream entry;
    entry << std::ifstream(dir + "/one.txt", std::ios::binary).rdbuf();
    {
        std::ofstream log(dir + "/big.txt", std::ios::binary);
        for (int k = 0; k < entries; k++) log << entry.str();
    }
    printf("log: %d entries of %zu bytes, %.1f MB; %s\n", entries, entry.str().size(),
           entries * entry.str().size() / 1e6, program.c_str());

    const std::string last = std::to_string(entries);
    const struct {
        const char* name;
        std::vector<std::string> arguments;
    } commands[] = {
        {"show --entry 10000", {"show", "big.txt", "--entry", last}},
        {"show (entry 1)", {"show", "big.txt"}},
        {"compare big.txt:1 big.txt:10000", {"compare", "big.txt:1", "big.txt:" + last}},
    };
    printf("%-34s %8s %8s\n", "command", "best s", "median s");
    for (const auto& command : commands) {
        std::vector<double> seconds;
        for (int r = 0; r < repetitions; r++) {
            double start = Now();
            int status = Run(program, dir, command.arguments);
            seconds.push_back(Now() - start);
            if (status != 0) fprintf(stderr, "show_bench: %s exited with %d\n", command.name, status);
        }
        std::sort(seconds.begin(), seconds.end());
        printf("%-34s %8.3f %8.3f\n", command.name, seconds.front(), seconds[seconds.size() / 2]);
    }
    for (const char* file : {"/one.txt", "/big.txt", "/Zyntrel.txt"}) unlink((dir + file).c_str());
    rmdir(dir.c_str());
    return 0;
}
