// headless_bench.cpp: how fast the real host checks the bundled game's shipped recording.
//
// Each iteration runs the built tessival as a user would (--headless --replay of the minute
// in games/tessival/replays, the bundled game beside the host), with a fresh data folder so
// that no best score saved by an earlier run changes the game, and counts the ticks it
// replayed. The counter ticks_per_s is the figure; process start and module load are part of
// it, as they are part of every check an author runs. Not a test: it reports and passes.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The ticks of a recording: the number on its last line, "end N".
long recordedTicks(const std::string& path)
{
    std::ifstream file(path);
    std::string line, last;
    while (std::getline(file, line))
        last = line;
    return last.compare(0, 4, "end ") == 0 ? atol(last.c_str() + 4) : 0;
}

// Runs the host to its end; its exit status, or -1.
int runHost(const std::vector<std::string>& args, const std::string& dataDir)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    setenv("XDG_DATA_HOME", dataDir.c_str(), 1);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

void headlessReplay(benchmark::State& state, const char* extra)
{
    const std::string recording = TESSIVAL_SOURCE_DIR "/games/tessival/replays/minute.rec";
    const long ticks = recordedTicks(recording);
    std::vector<std::string> args = {TESSIVAL_HOST_PATH, "--headless", "--replay", recording};
    if (*extra) {
        args.push_back(extra);
        args.push_back(TESSIVAL_SOURCE_DIR "/games/tessival/replays/minute.hashes");
    }
    char dir[] = "/tmp/tessival-bench-XXXXXX";
    if (ticks == 0 || !mkdtemp(dir)) {
        state.SkipWithError("no recording, or no temporary folder");
        return;
    }
    int run = 0;
    for (auto _ : state) {
        // A folder of its own for each run, made outside the timing.
        state.PauseTiming();
        const std::string data = std::string(dir) + "/" + std::to_string(run++);
        state.ResumeTiming();
        if (runHost(args, data) != 0) {
            state.SkipWithError("the host did not end with status 0");
            break;
        }
    }
    state.counters["ticks_per_s"] =
        benchmark::Counter(double(ticks) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["ticks"] = double(ticks);
    const std::string remove = std::string("rm -rf ") + dir;
    if (system(remove.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", dir);
}

}  // namespace

BENCHMARK_CAPTURE(headlessReplay, replay, "")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(headlessReplay, replay_expect_hashes, "--expect-hashes")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
