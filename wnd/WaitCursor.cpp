/*
 * Counts the live wait cursors per thread, so nested ones keep the wait shape until the outermost
 * one ends.
 */
#include "wnd/WaitCursor.h"

namespace {

// Wait cursors alive on this thread; commands may nest.
thread_local int t_waitDepth = 0;

HCURSOR WaitShape() { return ::LoadCursorA(nullptr, IDC_WAIT); }

}  // namespace

CWaitCursor::CWaitCursor() : m_previous(::SetCursor(WaitShape())) { ++t_waitDepth; }

CWaitCursor::~CWaitCursor() {
    --t_waitDepth;
    // Only the outermost one puts back the cursor it replaced, or the arrow when there was none.
    if (t_waitDepth > 0)
        ::SetCursor(WaitShape());
    else
        ::SetCursor(m_previous ? m_previous : ::LoadCursorA(nullptr, IDC_ARROW));
}

void CWaitCursor::Restore() {
    if (t_waitDepth > 0) ::SetCursor(WaitShape());
}
