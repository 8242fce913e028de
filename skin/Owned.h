// A handle owned for a scope: moved, never copied, given back by its
// traits' Release when the scope ends. One template for the skin's GDI
// objects and kernel handles (the skin stands alone, without base's).
#pragma once

#include <utility>

namespace skin {

template <typename Traits>
class Owned {
public:
    using Handle = typename Traits::Handle;

    explicit Owned(Handle handle = Traits::Empty()) : m_handle(handle) {}
    ~Owned() { reset(); }
    Owned(Owned&& other) noexcept : m_handle(std::exchange(other.m_handle, Traits::Empty())) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) reset(std::exchange(other.m_handle, Traits::Empty()));
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    Handle get() const { return m_handle; }
    bool valid() const { return Traits::IsValid(m_handle); }
    void reset(Handle handle = Traits::Empty()) {
        if (valid()) Traits::Release(m_handle);
        m_handle = handle;
    }

private:
    Handle m_handle;
};

}  // namespace skin
