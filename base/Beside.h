// Work that runs on a thread of its own while the caller does its part of
// the same job (the second half of a large feed, say).
#pragma once

#include <exception>
#include <functional>
#include <thread>

class Beside {
public:
    // Starts work; where no thread can be started, it is done when waited for.
    explicit Beside(std::function<void()> work);
    // Waits for the work, which must not outlive what it uses.
    ~Beside();
    Beside(const Beside&) = delete;
    Beside& operator=(const Beside&) = delete;

    // Waits for the work and passes on what it threw.
    void Wait();

private:
    std::function<void()> m_deferred;
    std::thread m_thread;
    std::exception_ptr m_error;
};
