// CDrawStatic: a region label. An invisible click target over the region's
// name in the map picture: it draws nothing at all, so the picture shows
// through; its clicks reach the main window as static-clicked notices.
#pragma once

#include "wnd/Controls.h"
#include "wnd/MessageTable.h"

class CDrawStatic : public CStatic {
public:
    bool WantsOwnMessages() const override { return true; }

protected:
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void OnPaint();

    static const MessageEntry<CDrawStatic> kMessages[];
};
