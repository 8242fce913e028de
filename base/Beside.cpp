#include "base/Beside.h"

#include <system_error>
#include <utility>

namespace {

void Run(const std::function<void()>& work, std::exception_ptr* error) {
    try {
        work();
    } catch (...) {
        *error = std::current_exception();
    }
}

}  // namespace

Beside::Beside(std::function<void()> work) {
    try {
        m_thread = std::thread([this, work] { Run(work, &m_error); });
    } catch (const std::system_error&) {
        m_deferred = std::move(work);
    }
}

Beside::~Beside() {
    if (m_thread.joinable()) m_thread.join();
    if (m_deferred) Run(std::exchange(m_deferred, nullptr), &m_error);
}

void Beside::Wait() {
    if (m_thread.joinable()) m_thread.join();
    if (m_deferred) Run(std::exchange(m_deferred, nullptr), &m_error);
    if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
}
