// Times the real program from process start to its panel being shown, and reads its
// resident memory once start-up is over, with an empty data file and with 10 000 notes.
// Beside the wall time it gives the CPU time the program had used when its panel was shown (all
// its threads), which a busy machine disturbs far less. Runs under the offscreen platform unless
// QT_QPA_PLATFORM says otherwise; BRAMBLET_BENCH_BINARY times another build of the program.
//   startup_bench [runs]

#include "data/DataFile.h"
#include "data/Database.h"
#include "support/DataFixtures.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace bramblet;
namespace fs = std::filesystem;

namespace {

struct Sample {
    double shownMs = -1;
    double cpuMs = -1;
    long rssKb = -1;
};

/// The CPU time of every thread of `pid` so far, from the scheduler's own count.
double cpuMilliseconds(pid_t pid) {
    double total = 0;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream stat(task.path() / "schedstat");
        double nanoseconds = 0;
        if (stat >> nanoseconds)
            total += nanoseconds / 1e6;
    }
    return total;
}

const char* programBinary() {
    const char* other = std::getenv("BRAMBLET_BENCH_BINARY");
    return other && *other ? other : BRAMBLET_BINARY;
}

Sample runOnce(const std::string& home, const std::string& instance) {
    int out[2];
    if (pipe(out) != 0)
        return {};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        // Qt's platform warnings would drown the table.
        if (FILE* null = std::fopen("/dev/null", "w"))
            dup2(fileno(null), STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        setenv("QT_QPA_PLATFORM",
               std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "offscreen", 1);
        setenv("BRAMBLET_TEST_UI", "headless", 1);
        setenv("BRAMBLET_INSTANCE_NAME", instance.c_str(), 1);
        execl(programBinary(), programBinary(), "--home", home.c_str(), "--test-command", "report", nullptr);
        _exit(127);
    }
    close(out[1]);
    Sample sample;
    std::string text;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
        if (sample.shownMs < 0 && text.find("PANEL-SHOWN") != std::string::npos) {
            sample.shownMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            sample.cpuMs = cpuMilliseconds(pid);
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (const auto at = text.find("REPORT rss_kb="); at != std::string::npos)
        sample.rssKb = std::atol(text.c_str() + at + 14);
    return sample;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const fs::path root = fs::temp_directory_path() / ("bramblet-bench-" + std::to_string(getpid()));
    fs::create_directories(root);
    std::printf("%-14s %6s %12s %12s %12s %10s\n", "data file", "runs", "shown median", "shown min",
                "CPU median", "RSS (KB)");
    for (const int notes : {0, 10000}) {
        const HomePaths paths = HomePaths::at((root / ("home" + std::to_string(notes))).string());
        if (!test::seedDataFile(paths, notes, 200)) {
            std::fprintf(stderr, "could not prepare %s\n", paths.dataFile.c_str());
            return 1;
        }
        runOnce(paths.home, (root / "instance").string()); // warm the file cache
        std::vector<double> shown;
        std::vector<double> cpu;
        std::vector<double> rss;
        for (int i = 0; i < runs; ++i) {
            const Sample s = runOnce(paths.home, (root / "instance").string());
            shown.push_back(s.shownMs);
            cpu.push_back(s.cpuMs);
            rss.push_back(static_cast<double>(s.rssKb));
        }
        const std::string label = notes == 0 ? "empty" : std::to_string(notes) + " notes";
        std::printf("%-14s %6d %10.1f ms %9.1f ms %9.1f ms %10.0f   (file %.0f KB)\n", label.c_str(), runs,
                    median(shown), *std::min_element(shown.begin(), shown.end()), median(cpu), median(rss),
                    static_cast<double>(fs::file_size(paths.dataFile)) / 1024.0);
    }
    fs::remove_all(root);
    return 0;
}
