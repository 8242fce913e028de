/*
 * Keeps a table of WH_CBT hooks, one per thread id, guarded by a critical section. Add reserves an
 * entry with a null hook, makes the hook with the lock released, then locks again. It then stores
 * the hook, drops the entry if hooking failed, or unhooks the hook if the entry was removed
 * meanwhile. AddAllThreads hooks the threads its snapshot finds in the current process.
 */
#include "skin/ThreadHooks.h"

#include <tlhelp32.h>

#include <algorithm>

#include "skin/KernelHandle.h"

namespace skin {

void ThreadHooks::Add(DWORD threadId, HOOKPROC proc, HINSTANCE module) {
    auto byThread = [threadId](const Entry& e) { return e.threadId == threadId; };
    {
        Lock lock(m_lock);
        if (std::any_of(m_hooks.begin(), m_hooks.end(), byThread)) return;
        // The placeholder makes a concurrent Add for the same thread return early, so one thread
        // never gets two hooks.
        m_hooks.push_back({threadId, nullptr});
    }
    HHOOK hook = ::SetWindowsHookExA(WH_CBT, proc, module, threadId);
    Lock lock(m_lock);
    const auto entry = std::find_if(m_hooks.begin(), m_hooks.end(), byThread);
    if (entry == m_hooks.end()) {
        if (hook) ::UnhookWindowsHookEx(hook);  // the thread ended meanwhile
    } else if (hook) {
        entry->hook = hook;
    } else {
        m_hooks.erase(entry);
    }
}

void ThreadHooks::AddAllThreads(HOOKPROC proc, HINSTANCE module) {
    const DWORD process = ::GetCurrentProcessId();
    std::vector<DWORD> threads;
    {
        const KernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
        if (!snapshot.valid()) return;
        THREADENTRY32 entry = {};
        entry.dwSize = sizeof entry;
        // A thread snapshot lists the threads of every process, hence the filter on the owner.
        for (BOOL more = ::Thread32First(snapshot.get(), &entry); more; more = ::Thread32Next(snapshot.get(), &entry))
            if (entry.th32OwnerProcessID == process) threads.push_back(entry.th32ThreadID);
    }
    for (DWORD thread : threads) Add(thread, proc, module);
}

void ThreadHooks::Remove(DWORD threadId) {
    Lock lock(m_lock);
    const auto found = std::find_if(m_hooks.begin(), m_hooks.end(),
                                    [threadId](const Entry& e) { return e.threadId == threadId; });
    if (found == m_hooks.end()) return;
    // The hook is still null while Add is making it. Add then finds no entry and unhooks what it
    // made.
    if (found->hook) ::UnhookWindowsHookEx(found->hook);
    m_hooks.erase(found);
}

void ThreadHooks::RemoveAll() {
    Lock lock(m_lock);
    for (const Entry& entry : m_hooks)
        if (entry.hook) ::UnhookWindowsHookEx(entry.hook);
    m_hooks.clear();
}

}  // namespace skin
