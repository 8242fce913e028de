// CDrawStatic: a region label. An invisible click target over the region's
// name in the map picture: it draws nothing but the keyboard focus, so the
// picture shows through; its clicks reach the main window as static-clicked
// notices. With the focus, Space clicks it and the arrow keys ask the main
// window (kRegionStepMessage) to move the focus to the next region that way.
#pragma once

#include "ui/LinkLabel.h"

// wParam: the arrow key; lParam: the label's window.
const UINT kRegionStepMessage = WM_APP + 3;

class CDrawStatic : public CLinkLabel, public MessageCrackers<CDrawStatic> {
protected:
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // The map under the label is drawn again before the label.
    void RedrawFocus() override;

private:
    void OnPaint();
    LRESULT OnGetDlgCode(WPARAM, LPARAM);
    void OnKeyDown(UINT key);

    static const MessageEntry<CDrawStatic> kMessages[];
};
