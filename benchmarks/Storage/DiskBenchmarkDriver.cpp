// A command-line driver of the disk benchmark engine: one write pass and one read pass over a test file of the
// given size in the given folder, with the engine's direct I/O, printed as
//   write <bytes per second> read <bytes per second>
// Used by benchmark-beside-fio.sh.
//
//   korvel-disk-benchmark <folder> <size MiB> [chunk MiB (1)]
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>

#include "Korvel/Modules/Storage/Benchmark/DiskBenchmark.hpp"

namespace {

using namespace korvel;

// A queue that moves work onto one thread: post may be called from any thread, and whichever
// thread is inside runUntil runs the work in the order it was posted.
class Main {
public:
    void post(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
        ready_.notify_all();
    }
    void runUntil(const bool& done) {
        // The flag is a plain bool read outside the mutex, so work run by this loop has to set it.
        // Set from another thread, it would be unsynchronised and would not wake the wait below.
        while (!done) {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return !work_.empty(); });
            auto next = std::move(work_.front());
            work_.pop_front();
            // Released before the call, so that the work can itself post more; post takes the same
            // non-recursive mutex.
            lock.unlock();
            next();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> work_;
};

class Printer : public DiskBenchmarkListener {
public:
    void benchmarkDidStart() override {}
    void benchmarkDidMeasureWrite(std::uint64_t) override {}
    void benchmarkDidMeasureRead(std::uint64_t) override {}
    void benchmarkDidUpdateProgress(double) override {}
    void benchmarkDidStop(const std::optional<DiskBenchmarkFailure>& failure) override {
        std::cerr << "korvel-disk-benchmark: " << (failure ? failure->message : std::string("stopped")) << "\n";
        status = 1;
        done = true;
    }
    // Leaves done alone, because a failed cleanup does not end the run. The status stays 1 even if
    // a result is printed afterwards.
    void benchmarkCleanupDidFail(const DiskBenchmarkFailure& failure) override {
        std::cerr << "korvel-disk-benchmark: " << failure.message << "\n";
        status = 1;
    }
    void benchmarkDidFinish(const std::optional<HardwareDiskCatalogItem>&, const BenchResult& result) override {
        std::cout << "write " << result.writeBytesPerSecond << " read " << result.readBytesPerSecond << "\n";
        done = true;
    }
    bool done = false;
    int status = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: korvel-disk-benchmark <folder> <size MiB> [chunk MiB (1)]\n";
        return 2;
    }
    const std::uint64_t mebibyte = 1024 * 1024;
    const std::uint64_t size = std::strtoull(argv[2], nullptr, 10);
    const std::uint64_t chunk = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    // Text that is not a number parses as 0 and is refused here too. Chunk is tested for 0 before
    // it divides; 10 MiB in chunks of 4 is refused, as 2 are left over.
    if (size == 0 || chunk == 0 || size % chunk != 0) {
        std::cerr << "korvel-disk-benchmark: the size must be a positive number of whole chunks\n";
        return 2;
    }
    DiskBenchmark::Configuration configuration;
    configuration.chunkSize = chunk * mebibyte;
    configuration.dataSize = size * mebibyte;
    configuration.timeBudget = 0;  // one cycle: one write pass, one read pass
    Main main;
    auto printer = std::make_shared<Printer>();
    // The lambda refers to main, which is declared before the engine and so outlives this handle
    // to it.
    auto engine = DiskBenchmark::make(configuration, [&](std::function<void()> work) { main.post(std::move(work)); });
    engine->addListener(printer);
    HardwareDiskCatalogItem disk;
    disk.identifier = "command-line";
    engine->run(disk, argv[1]);
    main.runUntil(printer->done);
    engine->waitUntilIdle();
    // Work may still be queued once the engine is idle. This marker goes in last, so running until
    // it is set runs all that was queued before it, and a late cleanup failure still reaches the
    // exit status.
    bool drained = false;
    main.post([&] { drained = true; });
    main.runUntil(drained);
    return printer->status;
}
