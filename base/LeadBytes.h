// Lead-byte table of the ANSI code page, built once per process.
#pragma once

#include <array>

using LeadByteTable = std::array<bool, 256>;

const LeadByteTable& AnsiLeadBytes();

// The table of code page 936 (GBK): lead bytes are 0x81 to 0xFE.
LeadByteTable Gbk936LeadBytes();
