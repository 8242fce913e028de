// Large buffers filled as a page is read: each page of memory the system
// brings in on first touch costs a fault, and a 20 MB page otherwise costs
// thousands of them as it fills.
#pragma once

#include <cstddef>
#include <utility>

// Brings in the pages of [data, data + length) at once where the system
// allows it; a hint, nothing changes in the bytes.
void BringInPages(const void* data, size_t length);

// For a buffer about to be filled whole: huge pages where the system has
// them, which fill as written; its other pages brought in at once.
void AdviseLargeBuffer(const void* data, size_t length);

// A buffer reserved for the most it may hold, filled part by part: its
// pages are brought in a stretch ahead of the writes, twice as far as it
// grew since the last call, so that what a page leaves unused stays
// untouched.
class PagesAhead {
public:
    // data and capacity are the buffer's reserve, used what it holds now,
    // in bytes.
    void Keep(const void* data, size_t used, size_t capacity);
    // The same for a std::vector or std::string.
    template <class Buffer>
    void Keep(const Buffer& buffer) {
        const size_t each = sizeof(typename Buffer::value_type);
        Keep(buffer.data(), buffer.size() * each, buffer.capacity() * each);
    }

private:
    const char* m_base = nullptr;
    size_t m_ready = 0;     // bytes from m_base whose pages are in
    size_t m_lastUsed = 0;
};

// A std::vector or std::string that, reserved for the most it may hold and
// filled part by part, brings in its own memory a stretch ahead of its
// writes: whoever fills it just appends. A buffer that stays below one
// stretch never asks the system for anything.
template <class Container>
class PrefaultedBuffer : public Container {
public:
    using Container::Container;

    template <class... Args>
    void push_back(Args&&... args) {
        Container::push_back(std::forward<Args>(args)...);
        KeepAhead();
    }
    template <class... Args>
    PrefaultedBuffer& append(Args&&... args) {
        Container::append(std::forward<Args>(args)...);
        KeepAhead();
        return *this;
    }

private:
    // Growth between two looks at the pages ahead, in elements.
    static constexpr size_t kStretch = (64 * 1024) / sizeof(typename Container::value_type) + 1;

    void KeepAhead() {
        if (this->size() < m_next) return;
        m_ahead.Keep(static_cast<const Container&>(*this));
        m_next = this->size() + kStretch;
    }

    PagesAhead m_ahead;
    size_t m_next = kStretch;
};
