#include <windows.h>
#include <wininet.h>

#include <vector>

#include "base/File.h"
#include "base/Internet.h"
#include "base/StallLimit.h"

namespace {

class InternetHandle {
public:
    explicit InternetHandle(HINTERNET handle) : m_handle(handle) {}
    ~InternetHandle() { if (m_handle) InternetCloseHandle(m_handle); }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    HINTERNET get() const { return m_handle; }

private:
    HINTERNET m_handle;
};

}  // namespace

DownloadResult PlatformDownloadUrl(const CString& url, const ChunkSink& sink, const LengthHint& hint) {
    // The application's name goes out as the agent; the system's
    // preconfigured access decides between direct and proxy.
    const CString agent = ExecutableBaseName();
    InternetHandle session(InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session.get()) return DownloadResult::OpenFailed;
    DWORD timeout = static_cast<DWORD>(StallLimitSeconds()) * 1000;
    InternetSetOptionA(session.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
    InternetSetOptionA(session.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
    InternetSetOptionA(session.get(), INTERNET_OPTION_SEND_TIMEOUT, &timeout, sizeof timeout);

    InternetHandle file(InternetOpenUrlA(session.get(), url.c_str(), nullptr, 0, INTERNET_FLAG_TRANSFER_ASCII, 1));
    if (!file.get()) return DownloadResult::OpenFailed;

    DWORD announced = 0;
    DWORD size = sizeof announced;
    const bool haveLength = HttpQueryInfoA(file.get(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER,
                                           &announced, &size, nullptr) != FALSE;
    if (haveLength && hint) hint(announced);
    std::vector<char> buffer(64 * 1024);
    unsigned long long received = 0;
    for (;;) {
        DWORD got = 0;
        if (!InternetReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got))
            return DownloadResult::BodyFailed;
        if (got == 0) break;
        received += got;
        sink(buffer.data(), got);
    }
    // A connection closed before the announced length is a broken body.
    if (haveLength && received < announced) return DownloadResult::BodyFailed;
    return DownloadResult::Complete;
}
