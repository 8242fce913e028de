// CDialog: a modal dialog run from a template of the executable's
// resources. Its controls are bound to member objects by id in
// DoDataExchange, right after the dialog has created them.
#pragma once

#include "wnd/MessageTable.h"
#include "wnd/Wnd.h"

class CDialog : public CWnd {
public:
    // Without a parent the application's main window owns the dialog.
    explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_templateId(templateId), m_parent(parent) {}

    // Runs the dialog; returns the value given to EndDialog, or -1 when the
    // dialog could not be created.
    INT_PTR DoModal();
    void EndDialog(INT_PTR result) { ::EndDialog(m_hWnd, result); }

protected:
    // Binds the controls (DoDataExchange); TRUE lets the system put the
    // focus on the first tab-stop control.
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange() {}
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // Gives control the dialog's control id; subclasses it when its class
    // handles messages of its own.
    void BindControl(int id, CWnd& control);

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    static const MessageEntry<CDialog> kMessages[];

    UINT m_templateId;
    CWnd* m_parent;
};
