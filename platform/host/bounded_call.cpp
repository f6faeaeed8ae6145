/*
 * Runs work on detached threads and waits for it only until a deadline. The waiter and each thread
 * share one sCalls through shared_ptr, so a thread that ends after its waiter has returned still
 * has a live counter to lower and a condition to signal.
 */
#include "platform/host/bounded_call.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

std::atomic<bool> g_RefuseBoundedThreads{false};

namespace {

// What the waiter and the workers share; the last of them to let go frees it.
struct sCalls {
  std::mutex lock;
  std::condition_variable done;
  std::size_t running = 0;  // guarded by lock
};

}  // namespace

eBoundedRun RunEachWithin(std::uint32_t ms, std::vector<std::function<void()>> works) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  auto calls = std::make_shared<sCalls>();
  bool noThread = false;
  for (std::function<void()>& work : works) {
    {
      std::lock_guard lock(calls->lock);
      // The work is counted before its thread starts, so the wait cannot see zero while a started
      // work is still running.
      ++calls->running;
    }
    try {
      // This throws the same error std::thread throws when no thread can be had, so tests reach
      // the same path.
      if (g_RefuseBoundedThreads.load())
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      std::thread([calls, work = std::move(work)] {
        work();
        {
          std::lock_guard lock(calls->lock);
          --calls->running;
        }
        calls->done.notify_all();
      }).detach();
    } catch (const std::system_error&) {
      std::lock_guard lock(calls->lock);
      --calls->running;
      noThread = true;
    }
  }
  std::unique_lock lock(calls->lock);
  const bool done = calls->done.wait_until(lock, until, [&] { return calls->running == 0; });
  // kNoThread wins over kDone and kLate, even though the works that did start were still waited
  // for up to the bound.
  if (noThread) return eBoundedRun::kNoThread;
  return done ? eBoundedRun::kDone : eBoundedRun::kLate;
}

bool RunWithin(std::uint32_t ms, std::function<void()> work) {
  std::vector<std::function<void()>> works;
  works.push_back(std::move(work));
  return RunEachWithin(ms, std::move(works)) == eBoundedRun::kDone;
}

bool WriteStandardErrorWithin(std::string text, std::uint32_t ms) {
  auto written = std::make_shared<std::atomic<bool>>(false);
  const bool done = RunWithin(ms, [text = std::move(text), written] {
    std::size_t at = 0;
    while (at < text.size()) {
      const ssize_t n = write(STDERR_FILENO, text.data() + at, text.size() - at);
      if (n < 0 && errno == EINTR) continue;
      // A zero-byte write, or any error but EINTR, gives up and leaves written false.
      if (n <= 0) return;
      at += static_cast<std::size_t>(n);
    }
    *written = true;
  });
  return done && written->load();
}
