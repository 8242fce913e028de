// How the program shows a message: a message box in the window program, a
// line on standard error in the command-line tool. Views never call it: their
// messages travel with their results.
#pragma once

#include <functional>

#include "base/String.h"

using MessageSink = std::function<void(const CString& text)>;

// Installs the sink for the whole process; returns the previous one.
MessageSink SetMessageSink(MessageSink sink);

// Shows text with an OK button (or its equivalent) and returns when the user
// has seen it.
void ShowMessage(const CString& text);
