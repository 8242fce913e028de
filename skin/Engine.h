// The skinning library's state: the loaded theme, the per-thread hooks that
// see windows being created and the windows subclassed so far.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>

#include "skin/SkinnedWindows.h"
#include "skin/Theme.h"
#include "skin/ThreadHooks.h"

namespace skin {

class Engine {
public:
    static Engine& Instance();

    void SetModule(HINSTANCE module) { m_module = module; }
    bool Load(const char* fileName);
    bool Exit();
    void ThreadStarted();
    void ThreadEnded();

    // A window is being created on a hooked thread.
    void WindowCreated(HWND hwnd, const CREATESTRUCTA& create);
    LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    Engine() = default;

    HINSTANCE m_module = nullptr;
    CriticalSection m_loadLock;
    std::unique_ptr<Theme> m_theme;
    std::atomic<const Theme*> m_active{nullptr};
    ThreadHooks m_hooks;
    SkinnedWindows m_windows;
};

}  // namespace skin
