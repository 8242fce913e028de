// The region list text built into the engine (the window program carries the
// same bytes as its "txt" resource 153).
#pragma once

#include "base/String.h"

CString EmbeddedRegionList();
