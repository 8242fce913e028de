// The seam a worker thread uses: a cancel that another thread triggers to
// abandon its downloads.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Internet.h"

namespace {

class ThreadSeams : public ::testing::Test {};

TEST_F(ThreadSeams, AbortHookRunsOnceOnTheCancellingThreadAndNeverAfterItEnds) {
    DownloadCancel cancel;
    int aborts = 0;
    {
        // Without a bound cancel a hook does nothing.
        const DownloadAbortHook unbound([&aborts] { ++aborts; });
        EXPECT_FALSE(unbound.Cancelled());
    }
    const ScopedDownloadCancel bind(cancel);
    {
        const DownloadAbortHook hook([&aborts] { ++aborts; });
        EXPECT_FALSE(hook.Cancelled());
        std::thread([&cancel] {
            cancel.Cancel();
            cancel.Cancel();  // a second cancel changes nothing
        }).join();
        EXPECT_EQ(aborts, 1);
        EXPECT_TRUE(hook.Cancelled());
    }
    // A hook made after the cancel aborts at once.
    int late = 0;
    const DownloadAbortHook after([&late] { ++late; });
    EXPECT_EQ(late, 1);
    EXPECT_EQ(aborts, 1);
}

TEST_F(ThreadSeams, CancelledThreadDownloadsFailAtOnceAndOtherThreadsStillDownload) {
    int asked = 0;
    const Downloader old = SetDownloader([&asked](const CString&, const ChunkSink& sink) {
        ++asked;
        sink("x", 1);
        return DownloadResult::Complete;
    });
    DownloadCancel cancel;
    cancel.Cancel();
    {
        const ScopedDownloadCancel bind(cancel);
        EXPECT_EQ(DownloadUrl("http://127.0.0.1:1/", [](const char*, size_t) { return true; }), DownloadResult::OpenFailed);
        EXPECT_EQ(asked, 0);
        const auto download = [] { return DownloadUrl("http://127.0.0.1:1/", [](const char*, size_t) { return true; }); };
        const DownloadResult other = std::async(std::launch::async, download).get();
        EXPECT_EQ(other, DownloadResult::Complete);
        EXPECT_EQ(asked, 1);
    }
    EXPECT_EQ(DownloadUrl("http://127.0.0.1:1/", [](const char*, size_t) { return true; }), DownloadResult::Complete);
    SetDownloader(old);
}

// A server that announces a body, sends its first byte and then stays
// silent until the client hangs up or its patience ends; it tells which
// came first.
class SilentServer {
public:
    SilentServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 1);
        socklen_t size = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~SilentServer() {
        m_thread.join();
        ::close(m_listener);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/held"; }
    // True when the client closed the connection before the server gave up.
    bool ClientHungUp() { return m_hungUp.get_future().get(); }

private:
    void Serve() {
        const int client = ::accept(m_listener, nullptr, nullptr);
        char buffer[4096];
        (void)::recv(client, buffer, sizeof buffer, 0);
        // The head and the body's first byte, then nothing more.
        const char start[] = "HTTP/1.1 200 OK\r\nContent-Length: 1024\r\n\r\nx";
        (void)::send(client, start, sizeof start - 1, MSG_NOSIGNAL);
        pollfd wait{client, POLLIN, 0};
        const bool hungUp = ::poll(&wait, 1, 20000) > 0 && ::recv(client, buffer, sizeof buffer, 0) <= 0;
        m_hungUp.set_value(hungUp);
        ::close(client);
    }

    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::promise<bool> m_hungUp;
};

TEST_F(ThreadSeams, CancelBreaksABlockedPlatformDownloadOff) {
    SilentServer server;
    // Cancelled once the body has begun: before the head is read, the
    // download would end as one that could not be opened.
    std::promise<void> begun;
    std::future<void> bodyBegun = begun.get_future();
    DownloadCancel cancel;
    std::future<DownloadResult> download = std::async(std::launch::async, [&cancel, &server, &begun] {
        const ScopedDownloadCancel bind(cancel);
        bool first = true;
        return PlatformDownloadUrl(
            server.Url().c_str(),
            [&begun, &first](const char*, size_t) {
                if (first) begun.set_value();
                first = false;
                return true;
            },
            nullptr);
    });
    bodyBegun.wait();
    cancel.Cancel();
    EXPECT_EQ(download.get(), DownloadResult::BodyFailed);
    EXPECT_TRUE(server.ClientHungUp()) << "the download waited for the server instead of hanging up";
}

}  // namespace
