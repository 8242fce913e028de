// How long a download may go without receiving a byte before it counts as
// broken off: 30 seconds, or VANTREL_STALL_SECONDS (used by tests).
#pragma once

int StallLimitSeconds();
