// Page files written while they are cut: byte-exact at every size around the
// buffer boundary, never half-written, the old file kept on every failure.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <random>
#include <string>

#include "base/PageFileWriter.h"
#include "tests/unit/TestSupport.h"

namespace {

const size_t kChunk = CPageFileWriter::kChunk;

std::string RandomBytes(size_t length, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(length, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// Appends text in uneven pieces, so that pieces straddle the buffers.
void AppendInPieces(CPageFileWriter& file, const std::string& text) {
    size_t at = 0;
    for (size_t piece = 1; at < text.size(); piece = piece * 7 % 65521 + 1) {
        const size_t length = std::min(piece, text.size() - at);
        file.Append(text.data() + at, length);
        at += length;
    }
}

class PageFileWriterTest : public EngineTest {
protected:
    std::string Path(const char* name) const { return m_dir + name; }
    size_t TemporaryFileCount() const {
        size_t count = 0;
        for (const std::string& name : DirectoryEntries(m_dir))
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) ++count;
        return count;
    }
};

TEST_F(PageFileWriterTest, WritesExactlyTheAppendedBytesAtEverySize) {
    const size_t sizes[] = {0, 1, kChunk - 1, kChunk, kChunk + 1, 3 * kChunk + 4567};
    for (size_t size : sizes) {
        const std::string text = RandomBytes(size, static_cast<unsigned>(size));
        CPageFileWriter file(Path("page.html").c_str(), size / 2);  // a hint too small is only a hint
        AppendInPieces(file, text);
        CString error;
        ASSERT_TRUE(file.Commit(&error)) << Bytes(error);
        EXPECT_TRUE(PageFile("page.html") == text) << "size " << size;
        EXPECT_EQ(TemporaryFileCount(), 0u) << "size " << size;
    }
}

TEST_F(PageFileWriterTest, UncommittedOrFailedFileLeavesTheOldOne) {
    const std::string old = "old page";
    ASSERT_TRUE(WriteWholeFile(Path("page.html").c_str(), CString(old), nullptr));
    for (size_t size : {size_t{100}, 3 * kChunk}) {
        CPageFileWriter file(Path("page.html").c_str());
        AppendInPieces(file, std::string(size, 'n'));
    }  // destroyed without Commit
    EXPECT_EQ(PageFile("page.html"), old);
    EXPECT_EQ(TemporaryFileCount(), 0u);

    // A directory in the file's place cannot be replaced; a directory that
    // does not exist cannot hold the file. Either failure is reported at
    // Commit, also when it happened on the way.
    ::mkdir(Path("taken.html").c_str(), 0755);
    for (const char* name : {"taken.html", "missing/page.html"}) {
        for (size_t size : {size_t{100}, 3 * kChunk}) {
            CPageFileWriter file(Path(name).c_str());
            AppendInPieces(file, std::string(size, 'n'));
            CString error;
            EXPECT_FALSE(file.Commit(&error)) << name << ", size " << size;
            EXPECT_FALSE(error.IsEmpty());
        }
    }
    EXPECT_EQ(PageFile("page.html"), old);
    EXPECT_EQ(TemporaryFileCount(), 0u);
}

TEST_F(PageFileWriterTest, WriteFailingMidwayIsReportedAndKeepsTheOldFile) {
    ASSERT_TRUE(WriteWholeFile(Path("page.html").c_str(), CString("old"), nullptr));
    // Files may grow to two buffers only: the third write fails (EFBIG).
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved;
    limit.rlim_cur = 2 * kChunk;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);

    CString error;
    bool committed = true;
    {
        CPageFileWriter file(Path("page.html").c_str());
        AppendInPieces(file, std::string(5 * kChunk, 'n'));
        committed = file.Commit(&error);
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_FALSE(committed);
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(PageFile("page.html"), "old");
    EXPECT_EQ(TemporaryFileCount(), 0u);
}

TEST_F(PageFileWriterTest, StreamedHeadlinePageEqualsTheCutText) {
    // Enough items for several buffers of output.
    std::string page = "<ul>";
    for (int i = 0; i < 20000; ++i)
        page += "<li> &#8226;<a href=\"http://n.test/" + std::to_string(i) +
                "\">\xD0\xC2\xCE\xC5</a> <span>\xD0\xC2\xBB\xAA</span>\n</li>\n";
    const CString text(page);
    CString error;
    ASSERT_TRUE(WriteHeadlinePage(text, Path("SearchTopNewshtml.html").c_str(), &error)) << Bytes(error);
    const std::string written = PageFile("SearchTopNewshtml.html");
    EXPECT_GT(written.size(), kChunk);
    EXPECT_TRUE(written == Bytes(CutHeadlinePage(text)));
}

}  // namespace
