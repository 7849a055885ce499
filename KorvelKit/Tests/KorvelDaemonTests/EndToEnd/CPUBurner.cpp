// korvel-e2e-cpu-burner SECONDS THREADS [CPU]
//
// Spins THREADS threads for SECONDS seconds (then exits by itself, so it never outlives a crashed test), each
// pinned to processor CPU when one is given.

#include <sched.h>

#include <cstdint>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: korvel-e2e-cpu-burner SECONDS THREADS [CPU]\n");
        return 64;
    }
    const double seconds = std::strtod(argv[1], nullptr);
    const int threads = std::atoi(argv[2]);
    const int cpu = argc == 4 ? std::atoi(argv[3]) : -1;
    if (!(seconds > 0 && seconds <= 120) || threads < 1 || threads > 64 || cpu >= CPU_SETSIZE) return 64;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([&] {
            if (cpu >= 0) {
                cpu_set_t set;
                CPU_ZERO(&set);
                CPU_SET(cpu, &set);
                if (::sched_setaffinity(0, sizeof set, &set) != 0) {
                    // Unpinned spinning would load some other processor: better no load at all.
                    std::fprintf(stderr, "korvel-e2e-cpu-burner: cannot pin to processor %d\n", cpu);
                    std::_Exit(1);
                }
            }
            volatile std::uint64_t counter = 0;
            while (std::chrono::steady_clock::now() < deadline) {
                for (int spin = 0; spin < 100000; ++spin) counter = counter + 1;
            }
        });
    }
    for (auto& worker : workers) worker.join();
    return 0;
}
