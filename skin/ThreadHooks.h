// One CBT hook per thread of the process. Hooks are local to a thread, so
// nothing outside the process is ever hooked.
#pragma once

#include <windows.h>

#include <vector>

#include "skin/Lock.h"

namespace skin {

class ThreadHooks {
public:
    ThreadHooks() = default;
    ThreadHooks(const ThreadHooks&) = delete;
    ThreadHooks& operator=(const ThreadHooks&) = delete;

    // Hooks threadId once; a thread already hooked keeps its hook. The table
    // is not locked while the system makes the hook: that takes the loader's
    // lock, which a starting or ending thread holds while it waits for ours.
    void Add(DWORD threadId, HOOKPROC proc, HINSTANCE module);
    // Every thread of the process that exists now.
    void AddAllThreads(HOOKPROC proc, HINSTANCE module);
    void Remove(DWORD threadId);
    void RemoveAll();

private:
    struct Entry {
        DWORD threadId;
        HHOOK hook;  // null while it is being made
    };
    CriticalSection m_lock;
    std::vector<Entry> m_hooks;
};

}  // namespace skin
