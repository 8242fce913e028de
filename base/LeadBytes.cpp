#include "base/LeadBytes.h"

#include "base/CodePage.h"

LeadByteTable Gbk936LeadBytes() {
    LeadByteTable table{};
    for (int byte = 0x81; byte <= 0xFE; ++byte) table[static_cast<size_t>(byte)] = true;
    return table;
}

const LeadByteTable& AnsiLeadBytes() {
    static const LeadByteTable table = [] {
        LeadByteTable t{};
        for (int byte = 0; byte < 256; ++byte) t[static_cast<size_t>(byte)] = codepage::IsLeadByte(static_cast<unsigned char>(byte));
        return t;
    }();
    return table;
}
