// CMapPicture: the map, a bitmap static that draws its picture over its
// whole rectangle itself, smoothly filtered, so that the map stays clear
// where the window is larger than the picture (high DPI).
#pragma once

#include "wnd/Controls.h"
#include "wnd/MessageCrackers.h"

class CMapPicture : public CStatic, public MessageCrackers<CMapPicture> {
public:
    bool WantsOwnMessages() const override { return true; }

    // The picture's size in its own pixels; 0 x 0 without a picture.
    SIZE PictureSize() const;

protected:
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void OnPaint();
    LRESULT OnEraseBackground();
    HBITMAP Picture() const;

    static const MessageEntry<CMapPicture> kMessages[];
};
