#include "base/StallLimit.h"

#include <cstdlib>

int StallLimitSeconds() {
    const char* text = std::getenv("VANTREL_STALL_SECONDS");
    if (text) {
        const long seconds = std::strtol(text, nullptr, 10);
        if (seconds > 0 && seconds <= 3600) return static_cast<int>(seconds);
    }
    return 30;
}
