// A mutex for coroutines on one thread: lock() is awaited, and a coroutine
// that finds it taken waits its turn (first come, first served) without
// blocking the thread. Used to show one announcement at a time.
#pragma once

#include <coroutine>
#include <cstddef>
#include <deque>

namespace estatica {

class AsyncMutex {
public:
    AsyncMutex() = default;
    AsyncMutex(const AsyncMutex &) = delete;
    AsyncMutex &operator=(const AsyncMutex &) = delete;

    // Releases the mutex when destroyed (or on unlock()).
    class Guard {
    public:
        explicit Guard(AsyncMutex *m) : m_mutex(m) {}
        Guard(Guard &&o) noexcept : m_mutex(o.m_mutex) { o.m_mutex = nullptr; }
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;
        Guard &operator=(Guard &&) = delete;
        ~Guard() { unlock(); }
        void unlock()
        {
            if (m_mutex)
                m_mutex->release();
            m_mutex = nullptr;
        }

    private:
        AsyncMutex *m_mutex;
    };

    struct LockAwaiter {
        AsyncMutex *mutex;
        bool await_ready() const noexcept
        {
            if (!mutex->m_locked) {
                mutex->m_locked = true;
                return true;
            }
            return false;
        }
        void await_suspend(std::coroutine_handle<> h) { mutex->m_waiters.push_back(h); }
        Guard await_resume() const noexcept { return Guard(mutex); }
    };

    LockAwaiter lock() { return LockAwaiter{this}; }
    bool locked() const { return m_locked; }
    std::size_t waiting() const { return m_waiters.size(); }

private:
    // Hands the mutex straight to the next waiter (it stays locked) or frees it.
    void release()
    {
        if (m_waiters.empty()) {
            m_locked = false;
            return;
        }
        auto next = m_waiters.front();
        m_waiters.pop_front();
        next.resume();
    }

    bool m_locked = false;
    std::deque<std::coroutine_handle<>> m_waiters;
};

} // namespace estatica
