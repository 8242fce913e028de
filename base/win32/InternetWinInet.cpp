#include <windows.h>
#include <wininet.h>

#include <atomic>
#include <vector>

#include "base/File.h"
#include "base/Internet.h"
#include "base/StallLimit.h"

namespace {

class InternetHandle {
public:
    explicit InternetHandle(HINTERNET handle) : m_handle(handle) {}
    ~InternetHandle() { Close(); }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    HINTERNET get() const { return m_handle.load(); }
    void Reset(HINTERNET handle) { m_handle.store(handle); }
    // Once, on whichever thread comes first: a cancel closes the handle to
    // break a blocked call off.
    void Close() {
        if (const HINTERNET handle = m_handle.exchange(nullptr)) InternetCloseHandle(handle);
    }
    // Drops a handle that closing its parent has already ended.
    void Forget() { m_handle.store(nullptr); }

private:
    std::atomic<HINTERNET> m_handle;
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

    // A cancel from another thread closes the request and the session: a
    // blocked open or read then fails.
    InternetHandle file(nullptr);
    const DownloadAbortHook abortHook([&file, &session] {
        file.Close();
        session.Close();
    });
    file.Reset(InternetOpenUrlA(session.get(), url.c_str(), nullptr, 0, INTERNET_FLAG_TRANSFER_ASCII, 1));
    // Opened just as a cancel closed the session, which ended it too.
    if (abortHook.Cancelled()) file.Forget();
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
