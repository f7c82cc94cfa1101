#pragma once
// Ends the test program, saying what did not come back, when a step under test has not returned
// in time: a step that hangs (reading a device that never ends, opening a pipe nobody writes)
// fails its test at once instead of holding the whole run until an outer limit kills it silently.
//
//     const testenv::Deadline deadline(std::chrono::seconds(30), "an import of a linked pipe");
//     importFolder(music);                  // the program ends here if this hangs
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testenv {

class Deadline {
public:
    Deadline(std::chrono::seconds limit, std::string what)
        : watch_([this, limit, what = std::move(what)] {
              std::unique_lock lock(mutex_);
              if (ended_.wait_for(lock, limit, [this] { return done_; }))
                  return;
              // The hanging step holds the test's thread: no assertion can reach it any more.
              std::fprintf(stderr, "FAILED: still running after %lld seconds: %s\n",
                           static_cast<long long>(limit.count()), what.c_str());
              std::fflush(stderr);
              std::_Exit(1);
          }) {}
    ~Deadline() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        watch_.join();
    }
    Deadline(const Deadline &) = delete;
    Deadline &operator=(const Deadline &) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watch_; // last, so that it starts once the rest is made
};

} // namespace testenv
