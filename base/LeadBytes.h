// Lead-byte table of the ANSI code page, read once per process.
#pragma once

#include <array>

using LeadByteTable = std::array<bool, 256>;

const LeadByteTable& AnsiLeadBytes();

// The platform's answer, read by AnsiLeadBytes the first time it is asked.
LeadByteTable ReadAnsiLeadBytes();
