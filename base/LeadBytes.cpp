#include "base/LeadBytes.h"

#include "base/CodePage.h"

const LeadByteTable& AnsiLeadBytes() {
    static const LeadByteTable table = ReadAnsiLeadBytes();
    return table;
}

namespace codepage {

bool IsLeadByte(unsigned char byte) { return AnsiLeadBytes()[byte]; }

}  // namespace codepage
