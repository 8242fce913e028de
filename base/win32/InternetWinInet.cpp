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
    explicit InternetHandle(HINTERNET handle = nullptr) : m_handle(handle) {}
    ~InternetHandle() { Close(); }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    HINTERNET get() const { return m_handle.load(); }
    void Reset(HINTERNET handle) {
        if (const HINTERNET old = m_handle.exchange(handle)) InternetCloseHandle(old);
    }
    // Once, on whichever thread comes first: a cancel closes the handle to
    // break a blocked call off.
    void Close() { Reset(nullptr); }
    // Drops a handle that closing its parent has already ended.
    void Forget() { m_handle.store(nullptr); }

private:
    std::atomic<HINTERNET> m_handle;
};

// How long a handle may wait for the server. Windows passes the session's
// time-outs on to its connections and requests; Wine starts each connection
// without receive and send time-outs, so every handle gets them.
void SetStallLimit(HINTERNET handle, DWORD milliseconds) {
    InternetSetOptionA(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &milliseconds, sizeof milliseconds);
    InternetSetOptionA(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &milliseconds, sizeof milliseconds);
    InternetSetOptionA(handle, INTERNET_OPTION_SEND_TIMEOUT, &milliseconds, sizeof milliseconds);
}

// The body's length as the server announces it. Read as text: the query for
// a number gives only 32 bits, and a longer body must be seen as one.
bool AnnouncedLength(HINTERNET request, unsigned long long* length) {
    char text[32];
    DWORD size = sizeof text;
    if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr) || size == 0) return false;
    unsigned long long value = 0;
    for (DWORD i = 0; i < size; ++i) {
        if (text[i] < '0' || text[i] > '9' || value > (~0ull - 9) / 10) return false;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    *length = value;
    return true;
}

// One GET of an address over a session: the connection to the server and
// the request on it, both owned here. The request is opened and its time-outs
// set before anything is sent, so that they hold while waiting for the
// status line and headers too (which opening the address in one call does
// not allow).
class UrlRequest {
public:
    // Sends the request and reads the answer's headers, following redirects.
    // extraFlags are added to the request's; headers go out with it.
    bool Open(HINTERNET session, const HttpRequest& request, DWORD extraFlags, DWORD stallLimit);
    HINTERNET Handle() const { return m_request.get(); }
    void Close() {
        m_request.Close();
        m_connection.Close();
    }
    void Forget() {
        m_request.Forget();
        m_connection.Forget();
    }

private:
    InternetHandle m_connection;
    InternetHandle m_request;
};

bool UrlRequest::Open(HINTERNET session, const HttpRequest& request, DWORD extraFlags, DWORD stallLimit) {
    const CString& url = request.url;
    // Lengths without buffers: the parts point into url.
    URL_COMPONENTSA parts = {};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = 1;
    parts.dwUrlPathLength = 1;
    parts.dwExtraInfoLength = 1;
    if (!InternetCrackUrlA(url.c_str(), 0, 0, &parts)) return false;
    DWORD flags = INTERNET_FLAG_TRANSFER_ASCII | extraFlags;
    if (parts.nScheme == INTERNET_SCHEME_HTTPS)
        flags |= INTERNET_FLAG_SECURE;
    else if (parts.nScheme != INTERNET_SCHEME_HTTP)
        return false;
    const CString host(parts.lpszHostName, static_cast<int>(parts.dwHostNameLength));
    CString object = CString(parts.lpszUrlPath, static_cast<int>(parts.dwUrlPathLength)) +
                     CString(parts.lpszExtraInfo, static_cast<int>(parts.dwExtraInfoLength));
    if (object.IsEmpty()) object = "/";

    m_connection.Reset(InternetConnectA(session, host.c_str(), parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 1));
    if (!m_connection.get()) return false;
    SetStallLimit(m_connection.get(), stallLimit);
    m_request.Reset(HttpOpenRequestA(m_connection.get(), "GET", object.c_str(), nullptr, nullptr, nullptr, flags, 1));
    if (!m_request.get()) return false;
    SetStallLimit(m_request.get(), stallLimit);
    CString lines;
    for (const auto& header : request.headers) lines += header.first + ": " + header.second + "\r\n";
    return HttpSendRequestA(m_request.get(), lines.IsEmpty() ? nullptr : lines.c_str(),
                            static_cast<DWORD>(lines.GetLength()), nullptr, 0) != FALSE;
}

// One header of the answer as text, or empty.
CString QueryText(HINTERNET request, DWORD what) {
    std::vector<char> text(256);
    for (int tries = 0; tries < 2; ++tries) {
        DWORD size = static_cast<DWORD>(text.size());
        if (HttpQueryInfoA(request, what, text.data(), &size, nullptr)) return CString(text.data(), static_cast<int>(size));
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size > (1u << 20)) break;
        // size is now the room needed, its terminating zero included.
        text.resize(static_cast<size_t>(size) + 1);
    }
    return CString();
}

void ReadResponse(HINTERNET request, HttpResponse* response) {
    DWORD status = 0;
    DWORD size = sizeof status;
    if (HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
        response->status = static_cast<int>(status);
    response->etag = QueryText(request, HTTP_QUERY_ETAG);
    response->lastModified = QueryText(request, HTTP_QUERY_LAST_MODIFIED);
    response->contentType = QueryText(request, HTTP_QUERY_CONTENT_TYPE);
}

DownloadResult Download(const HttpRequest& httpRequest, DWORD extraFlags, const ChunkSink& sink, HttpResponse* response,
                        const LengthHint& hint) {
    // The application's name goes out as the agent; the system's
    // preconfigured access decides between direct and proxy.
    const CString agent = ExecutableBaseName();
    InternetHandle session(InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session.get()) return DownloadResult::OpenFailed;
    const DWORD stallLimit = static_cast<DWORD>(StallLimitSeconds()) * 1000;
    SetStallLimit(session.get(), stallLimit);

    // A cancel from another thread closes the request, its connection and
    // the session: a blocked open or read then fails.
    UrlRequest request;
    const DownloadAbortHook abortHook([&request, &session] {
        request.Close();
        session.Close();
    });
    const bool opened = request.Open(session.get(), httpRequest, extraFlags, stallLimit);
    // Opened just as a cancel closed the session, which ended it too.
    if (abortHook.Cancelled()) request.Forget();
    if (!opened || !request.Handle()) return DownloadResult::OpenFailed;
    if (response) ReadResponse(request.Handle(), response);

    unsigned long long announced = 0;
    const bool haveLength = AnnouncedLength(request.Handle(), &announced);
    if (haveLength && hint) hint(announced);
    std::vector<char> buffer(64 * 1024);
    unsigned long long received = 0;
    for (;;) {
        DWORD got = 0;
        if (!InternetReadFile(request.Handle(), buffer.data(), static_cast<DWORD>(buffer.size()), &got))
            return DownloadResult::BodyFailed;
        if (got == 0) break;
        received += got;
        // Broken off here, the request is closed at once; Wine then still
        // reads what the server sends of an announced length.
        if (!sink(buffer.data(), got)) return DownloadResult::BodyFailed;
    }
    // A connection closed before the announced length is a broken body.
    if (haveLength && received < announced) return DownloadResult::BodyFailed;
    return DownloadResult::Complete;
}

}  // namespace

DownloadResult PlatformDownloadUrl(const CString& url, const ChunkSink& sink, const LengthHint& hint) {
    return Download(HttpRequest{url, {}}, 0, sink, nullptr, hint);
}

DownloadResult PlatformDownloadUrl(const HttpRequest& request, const ChunkSink& sink, HttpResponse* response,
                                   const LengthHint& hint) {
    // Neither read from WinINet's cache nor written to it: the caller keeps
    // its own copy and asks conditionally, and a cached answer would turn
    // the server's 304 into a 200 the caller never asked for.
    return Download(request, INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE, sink,
                    response, hint);
}
