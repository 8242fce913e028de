// What the user is told when a feed could not be shown whole.
#pragma once

#include "base/String.h"
#include "feed/FeedItem.h"

// The message for a feed's status, naming its address; empty for Complete.
CString FeedProblemMessage(FeedStatus status, const CString& address);
