// CLinkLabel: a clickable static of the main window (a portal, the feedback
// link) that the keyboard works too: it shows the focus with a focus
// rectangle around its text and takes Space as a click. Enter reaches the
// main window, which clicks the focused control.
#pragma once

#include "wnd/Controls.h"
#include "wnd/MessageCrackers.h"

class CLinkLabel : public CStatic, public MessageCrackers<CLinkLabel> {
public:
    bool WantsOwnMessages() const override { return true; }

    // The click a mouse gives: the static-clicked notice to the parent.
    void Click();

protected:
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // Whether the focus is to be drawn now: the label has it and the
    // window's keyboard cues are not hidden.
    bool ShowsFocus() const;
    // Redraws what the focus changes.
    virtual void RedrawFocus();

private:
    void OnPaint();
    void OnKeyDown(UINT key);
    void OnFocusChange();

    static const MessageEntry<CLinkLabel> kMessages[];
};
