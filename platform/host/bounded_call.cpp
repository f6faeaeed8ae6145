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

namespace {

// What the waiter and the worker share; the last of the two to let go frees it.
struct sCall {
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
};

}  // namespace

bool RunWithin(std::uint32_t ms, std::function<void()> work) {
  auto call = std::make_shared<sCall>();
  try {
    std::thread([call, work = std::move(work)] {
      work();
      {
        std::lock_guard lock(call->lock);
        call->finished = true;
      }
      call->done.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return false;
  }
  std::unique_lock lock(call->lock);
  return call->done.wait_for(lock, std::chrono::milliseconds(ms), [&] { return call->finished; });
}

bool WriteStandardErrorWithin(std::string text, std::uint32_t ms) {
  auto written = std::make_shared<std::atomic<bool>>(false);
  const bool done = RunWithin(ms, [text = std::move(text), written] {
    std::size_t at = 0;
    while (at < text.size()) {
      const ssize_t n = write(STDERR_FILENO, text.data() + at, text.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      at += static_cast<std::size_t>(n);
    }
    *written = true;
  });
  return done && written->load();
}
