#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

#include "base/Memory.h"

namespace {

const size_t kKiB = 1024;

// Whether each 4 KiB page of a fresh mapping is in memory, as mincore tells.
class FreshMapping {
public:
    explicit FreshMapping(size_t bytes) : m_bytes(bytes) {
        m_data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    ~FreshMapping() {
        if (m_data != MAP_FAILED) munmap(m_data, m_bytes);
    }
    bool ok() const { return m_data != MAP_FAILED; }
    char* data() const { return static_cast<char*>(m_data); }
    // Bytes from the start that are in memory, and whether none lies beyond.
    size_t ResidentPrefix(bool* nothingBeyond) const {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        std::vector<unsigned char> in(m_bytes / page);
        if (mincore(m_data, m_bytes, in.data()) != 0) return SIZE_MAX;
        size_t prefix = 0;
        while (prefix < in.size() && (in[prefix] & 1)) ++prefix;
        *nothingBeyond = true;
        for (size_t i = prefix; i < in.size(); ++i)
            if (in[i] & 1) *nothingBeyond = false;
        return prefix * page;
    }

private:
    size_t m_bytes;
    void* m_data;
};

bool SystemBringsPagesIn() {
#ifdef MADV_POPULATE_WRITE
    FreshMapping probe(64 * kKiB);
    return probe.ok() && madvise(probe.data(), 64 * kKiB, MADV_POPULATE_WRITE) == 0;
#else
    return false;
#endif
}

}  // namespace

// A buffer filled part by part: its memory comes in ahead of the writes,
// twice as far as it grew (64 KiB at least), never past its reserve, and
// what lies beyond stays untouched.
TEST(PagesAhead, BringsInAStretchAheadOfTheWrites) {
    if (!SystemBringsPagesIn()) GTEST_SKIP() << "this system cannot bring pages in on request";
    const size_t reserve = 1024 * kKiB;
    FreshMapping buffer(reserve);
    ASSERT_TRUE(buffer.ok());
    PagesAhead ahead;
    struct Step {
        size_t used;
        size_t expectedResident;
    };
    const Step steps[] = {
        {0, 64 * kKiB},            // nothing written yet: the least stretch
        {16 * kKiB, 80 * kKiB},    // grew 16 KiB: still the least stretch past it
        {80 * kKiB, 208 * kKiB},   // grew 64 KiB: twice that past it
        {100 * kKiB, 208 * kKiB},  // already in
        {900 * kKiB, reserve},     // the reserve's end bounds it
    };
    for (const Step& step : steps) {
        ahead.Keep(buffer.data(), step.used, reserve);
        bool nothingBeyond = false;
        EXPECT_EQ(buffer.ResidentPrefix(&nothingBeyond), step.expectedResident) << "used " << step.used;
        EXPECT_TRUE(nothingBeyond) << "used " << step.used;
    }
}

TEST(PagesAhead, ANewBufferStartsAnew) {
    if (!SystemBringsPagesIn()) GTEST_SKIP() << "this system cannot bring pages in on request";
    const size_t reserve = 512 * kKiB;
    FreshMapping first(reserve), second(reserve);
    ASSERT_TRUE(first.ok() && second.ok());
    PagesAhead ahead;
    ahead.Keep(first.data(), 0, reserve);
    ahead.Keep(first.data(), 128 * kKiB, reserve);
    // The buffer moved (as a vector does when it outgrows its reserve).
    ahead.Keep(second.data(), 0, reserve);
    bool nothingBeyond = false;
    EXPECT_EQ(second.ResidentPrefix(&nothingBeyond), 64 * kKiB);
    EXPECT_TRUE(nothingBeyond);
}
