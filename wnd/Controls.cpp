#include "wnd/Controls.h"

#include <vector>

CString CListBox::GetText(int index) const {
    const LRESULT length = SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index));
    if (length == LB_ERR) return CString();
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    const LRESULT copied = SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    if (copied == LB_ERR) return CString();
    // The lengths of an ANSI list box over Unicode text are upper bounds:
    // the text ends at its terminating zero.
    return CString(buffer.data());
}
