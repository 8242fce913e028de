#include "ui/SetDialog.h"

#include <cctype>
#include <climits>

#include "base/File.h"
#include "base/Profile.h"
#include "base/win32/RegistryKeys.h"
#include "base/win32/ScopedHandles.h"
#include "news/NewsGrabber.h"
#include "res/resource.h"

namespace {

const int kMinNewsCount = 10;
const int kMaxNewsCount = 50;
const char kRangeMessage[] = "新闻条数在10到50条之间";

const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kRunValue[] = "Vantrel";
const char kProgramFile[] = "\\Vantrel.exe";

// The decimal conversion of the C library's atoi: blanks, a sign, digits up
// to the first other character; no digits give 0. Beyond the int range it
// stops at INT_MAX or INT_MIN, as the platform's atoi does.
int ParseCount(const CString& text) {
    const char* at = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*at))) ++at;
    bool negative = false;
    if (*at == '+' || *at == '-') negative = *at++ == '-';
    long long value = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        value = value * 10 + (*at - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

bool IsFile(const CString& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

const MessageEntry<CSetDialog> CSetDialog::kMessages[] = {
    OnCommand<CSetDialog>(IDOK, BN_CLICKED, &CSetDialog::OnClickedOk),
};

CSetDialog::CSetDialog(CWnd* parent) : CDialog(IDD_SETTINGS, parent) {}

bool CSetDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return DispatchMessageTable(*this, kMessages, message, wParam, lParam, result) ||
           CDialog::OnWndMsg(message, wParam, lParam, result);
}

void CSetDialog::DoDataExchange() {
    CDialog::DoDataExchange();
    BindControl(IDC_SET_SORTPINYIN, m_checkSortPinyin);
    BindControl(IDC_SET_AUTOSTART, m_checkAutostart);
    BindControl(IDC_SET_COUNT, m_editCount);
    BindControl(IDC_SET_SPIN, m_spinCount);
}

BOOL CSetDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_spinCount.SetBuddy(m_editCount.GetSafeHwnd());
    m_spinCount.SetRange(kMinNewsCount, kMaxNewsCount);
    // The control puts a stored count outside the range (a damaged value)
    // on the nearest end, and writes the number into the edit.
    m_spinCount.SetPos(static_cast<short>(ReadNewsCount() & 0xFFFF));
    LoadAutostart();
    return TRUE;
}

void CSetDialog::LoadAutostart() {
    const scoped::RegistryKey key = registry::OpenKey(HKEY_LOCAL_MACHINE, kRunKey, KEY_READ);
    if (!key) return;
    char path[MAX_PATH];
    DWORD size = sizeof path;
    if (::RegQueryValueExA(key.Get(), kRunValue, nullptr, nullptr, reinterpret_cast<BYTE*>(path), &size) ==
        ERROR_SUCCESS)
        m_checkAutostart.SetCheck(BST_CHECKED);
}

void CSetDialog::OnClickedOk() {
    SaveNewsCount();
    SaveAutostart(m_checkAutostart.GetCheck());

    // Stored above already, also when the range check refuses the text.
    const int count = ParseCount(m_editCount.GetWindowText());
    if (count > kMaxNewsCount || count < kMinNewsCount) {
        // Owned by this dialog, so that the dialog waits for the answer.
        ::MessageBoxA(m_hWnd, kRangeMessage, profile::ApplicationName().c_str(), MB_OK | MB_ICONEXCLAMATION);
        m_editCount.SetWindowText(count > kMaxNewsCount ? "50" : "10");
        return;
    }
    EndDialog(IDOK);
}

void CSetDialog::SaveNewsCount() {
    // The control takes the edit's number first when it is a whole number
    // within the range; otherwise it keeps its position.
    WriteNewsCount(static_cast<unsigned int>(m_spinCount.GetPos()));
}

void CSetDialog::SaveAutostart(int checked) {
    const bool start = checked == BST_CHECKED;
    // Only the program under its own name starts at logon.
    const CString path = ExecutableDirectory() + kProgramFile;
    if (start && !IsFile(path)) return;
    const scoped::RegistryKey key = registry::CreateKey(HKEY_LOCAL_MACHINE, kRunKey, KEY_SET_VALUE);
    if (!key) return;
    if (start)
        ::RegSetValueExA(key.Get(), kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                         static_cast<DWORD>(path.GetLength() + 1));
    else
        ::RegDeleteValueA(key.Get(), kRunValue);
}
