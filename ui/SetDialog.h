// CSetDialog: the settings dialog (template 136). It stores the news count
// in the profile and the start-at-logon value under the machine-wide Run
// key itself, at every press of OK.
#pragma once

#include "wnd/Controls.h"
#include "wnd/Dialog.h"

class CSetDialog : public CDialog {
public:
    explicit CSetDialog(CWnd* parent = nullptr);

protected:
    void DoDataExchange() override;
    BOOL OnInitDialog() override;
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void OnClickedOk();
    // Stores the up-down control's position as four bytes.
    void SaveNewsCount();
    // checked: the state of 1078, 1 checked.
    void SaveAutostart(int checked);
    void LoadAutostart();

    static const MessageEntry<CSetDialog> kMessages[];

    // The sort check box of the template: bound like the others, never
    // shown and never read.
    CButton m_checkSortPinyin;
    CButton m_checkAutostart;
    CEdit m_editCount;
    CSpinButtonCtrl m_spinCount;
};
