/*
 * Gives threads message queues in the manner of Windows posting and sending. Post appends a
 * message and wakes one taker. Send posts a message that carries a cSendTicket, then waits on one
 * process-wide condition until the handler answers through ReplyMessage, the ticket dies
 * unanswered, or shutdown begins. A send made on the queue's own owner thread calls the owner's
 * handler directly instead. Queues for numbered threads live in a registry keyed by thread id, and
 * the main window's queue is one static object.
 */
#include "platform/host/message_queue.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <utility>

namespace {

// One lock and one wake-up for every send in the process: sends are rare (dialogs, requests to the
// window thread), and a single lock lets shutdown release all waiting senders at once.
std::mutex s_SendLock;
std::condition_variable s_SendDone;
// It is atomic so MessageShutdownBegun can read it without the lock. It is written under
// s_SendLock so that a sender cannot miss the change between its check and its wait.
std::atomic<bool> s_Shutdown{false};  // written under s_SendLock

// Shared between the sender and the ticket, so the sender can still read the result after the
// handler has dropped the message. Its fields are guarded by s_SendLock.
class cSendState {
 public:
  bool m_Answered = false;
  bool m_Cancelled = false;
  std::intptr_t m_Result = 0;
};

thread_local cMessageQueue* t_CurrentQueue = nullptr;

std::mutex s_RegistryLock;
std::unordered_map<std::uint32_t, std::shared_ptr<cMessageQueue>> s_ThreadQueues;

}  // namespace

// Travels with a sent message. Whoever handles the message answers it; when the last copy of the
// message goes away unanswered (queue cleared, thread ended), the sender is told it was cancelled.
class cSendTicket {
 public:
  explicit cSendTicket(std::shared_ptr<cSendState> state) : m_State(std::move(state)) {}
  cSendTicket(const cSendTicket&) = delete;
  cSendTicket& operator=(const cSendTicket&) = delete;
  ~cSendTicket() { Finish(std::nullopt); }

  void Finish(std::optional<std::intptr_t> result) {
    std::lock_guard lock(s_SendLock);
    // Only the first Finish counts. A second reply, or the destructor after a reply, changes
    // nothing.
    if (m_Finished) return;
    m_Finished = true;
    if (result) {
      m_State->m_Answered = true;
      m_State->m_Result = *result;
    } else {
      m_State->m_Cancelled = true;
    }
    s_SendDone.notify_all();
  }

 private:
  std::shared_ptr<cSendState> m_State;
  bool m_Finished = false;  // guarded by s_SendLock
};

void cMessageQueue::Post(HostMessage msg) {
  if (msg.message == WM_QUIT) m_QuitPosted.store(true, std::memory_order_release);
  {
    std::lock_guard lock(m_Lock);
    m_Messages.push_back(std::move(msg));
  }
  // Notified after the lock is let go: one message wakes one waiting taker.
  m_Arrived.notify_one();
}

std::optional<HostMessage> cMessageQueue::TryTake() {
  std::lock_guard lock(m_Lock);
  if (m_Messages.empty()) return std::nullopt;
  HostMessage msg = std::move(m_Messages.front());
  m_Messages.pop_front();
  return msg;
}

std::optional<HostMessage> cMessageQueue::TakeWithin(std::uint32_t timeoutMs) {
  std::unique_lock lock(m_Lock);
  if (!m_Arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_Messages.empty(); }))
    return std::nullopt;
  HostMessage msg = std::move(m_Messages.front());
  m_Messages.pop_front();
  return msg;
}

HostMessage cMessageQueue::Take() {
  std::unique_lock lock(m_Lock);
  m_Arrived.wait(lock, [this] { return !m_Messages.empty(); });
  HostMessage msg = std::move(m_Messages.front());
  m_Messages.pop_front();
  return msg;
}

std::optional<HostMessage> cMessageQueue::TryTakeSent() {
  std::lock_guard lock(m_Lock);
  // The first sent message is taken wherever it stands, and posted messages ahead of it keep their
  // order. A waiting thread can answer sends this way without handling its posts.
  const auto sent = std::find_if(m_Messages.begin(), m_Messages.end(), IsSentMessage);
  if (sent == m_Messages.end()) return std::nullopt;
  HostMessage msg = std::move(*sent);
  m_Messages.erase(sent);
  return msg;
}

bool cMessageQueue::WaitWithin(std::uint32_t timeoutMs, bool sentOnly) {
  std::unique_lock lock(m_Lock);
  return m_Arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return sentOnly ? std::any_of(m_Messages.begin(), m_Messages.end(), IsSentMessage) : !m_Messages.empty();
  });
}

bool cMessageQueue::Empty() const {
  std::lock_guard lock(m_Lock);
  return m_Messages.empty();
}

void cMessageQueue::Clear() {
  std::deque<HostMessage> dropped;
  {
    std::lock_guard lock(m_Lock);
    // Messages posted after the swap stay in the queue.
    dropped.swap(m_Messages);
  }
  // The dropped messages die here, outside the queue's lock, and cancel their sends.
}

std::optional<std::intptr_t> cMessageQueue::Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  MessageHandler inlineHandler;
  bool onOwner = false;
  {
    std::lock_guard lock(m_Lock);
    // The owner is read under the lock because another thread may bind or unbind the queue. The
    // handler is copied so that it runs without the lock held, since the handler may use the queue
    // itself.
    onOwner = m_Owner == std::this_thread::get_id();
    if (onOwner) inlineHandler = m_OwnerHandler;
  }
  if (onOwner) {
    // Queuing would wait on ourselves for ever.
    if (!inlineHandler) return std::nullopt;
    return inlineHandler(HostMessage(message, wParam, lParam));
  }
  // Once shutdown has begun, a send fails at once rather than queuing a message that no one will
  // wait for.
  if (MessageShutdownBegun()) return std::nullopt;

  auto state = std::make_shared<cSendState>();
  HostMessage msg(message, wParam, lParam);
  msg.reply = std::make_shared<cSendTicket>(state);
  Post(std::move(msg));

  std::unique_lock lock(s_SendLock);
  // Every Finish wakes all senders on the shared condition. Each sender goes back to waiting
  // unless its own state was settled or shutdown began. A send settled only by shutdown returns no
  // result, even if it is answered later.
  s_SendDone.wait(lock, [&] { return state->m_Answered || state->m_Cancelled || s_Shutdown.load(); });
  if (state->m_Answered) return state->m_Result;
  return std::nullopt;
}

void cMessageQueue::BindToCurrentThread(MessageHandler handler) {
  {
    std::lock_guard lock(m_Lock);
    // A later bind from another thread takes the queue over, and the earlier owner's sends are
    // queued from then on.
    m_Owner = std::this_thread::get_id();
    m_OwnerHandler = std::move(handler);
  }
  t_CurrentQueue = this;
}

void cMessageQueue::UnbindFromCurrentThread() {
  {
    std::lock_guard lock(m_Lock);
    // Only the owner thread unbinds. A call from another thread leaves the owner as it was and
    // clears only that thread's t_CurrentQueue.
    if (m_Owner == std::this_thread::get_id()) {
      m_Owner = std::thread::id();
      m_OwnerHandler = nullptr;
    }
  }
  if (t_CurrentQueue == this) t_CurrentQueue = nullptr;
}

bool cMessageQueue::HasOwner() const {
  std::lock_guard lock(m_Lock);
  return m_Owner != std::thread::id();
}

void ReplyMessage(const HostMessage& msg, std::intptr_t result) {
  if (msg.reply) msg.reply->Finish(result);
}

bool IsSentMessage(const HostMessage& msg) { return msg.reply != nullptr; }

cMessageQueue* CurrentThreadQueue() { return t_CurrentQueue; }

std::shared_ptr<cMessageQueue> CreateThreadQueue(std::uint32_t threadId) {
  auto queue = std::make_shared<cMessageQueue>();
  std::lock_guard lock(s_RegistryLock);
  // A second queue for the same id replaces the first in the registry. The first queue lives on
  // only while others hold it.
  s_ThreadQueues[threadId] = queue;
  return queue;
}

void ReleaseThreadQueue(std::uint32_t threadId) {
  // It is declared before the lock guard, so it is destroyed after the guard lets go of
  // s_RegistryLock.
  std::shared_ptr<cMessageQueue> released;
  std::lock_guard lock(s_RegistryLock);
  auto it = s_ThreadQueues.find(threadId);
  if (it == s_ThreadQueues.end()) return;
  // Keep the queue alive until the registry lock is let go: its last messages may cancel sends.
  released = std::move(it->second);
  s_ThreadQueues.erase(it);
}

std::shared_ptr<cMessageQueue> FindThreadQueue(std::uint32_t threadId) {
  std::lock_guard lock(s_RegistryLock);
  auto it = s_ThreadQueues.find(threadId);
  return it == s_ThreadQueues.end() ? nullptr : it->second;
}

bool PostThreadMessage(std::uint32_t threadId, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  auto queue = FindThreadQueue(threadId);
  // There is no queue for a thread that never had one made, or whose queue was released.
  if (!queue) return false;
  queue->Post(HostMessage(message, wParam, lParam));
  return true;
}

void BeginMessageShutdown() {
  std::lock_guard lock(s_SendLock);
  s_Shutdown = true;
  s_SendDone.notify_all();
}

bool MessageShutdownBegun() { return s_Shutdown.load(); }

void ResetMessageShutdown() {
  std::lock_guard lock(s_SendLock);
  s_Shutdown = false;
}

cMessageQueue& MainWindowQueue() {
  // Created on first use and shared by every thread of the process.
  static cMessageQueue queue;
  return queue;
}

void PostMainWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  MainWindowQueue().Post(HostMessage(message, wParam, lParam));
}

std::optional<std::intptr_t> SendMainWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  return MainWindowQueue().Send(message, wParam, lParam);
}
