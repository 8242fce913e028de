#include "feed/FeedUrl.h"

#include <array>

namespace feed {

namespace {

bool IsAsciiBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The reference trimmed, line breaks and tabs inside left out (feeds wrap
// long links), and what an address cannot hold percent-encoded.
std::string Cleaned(std::string_view reference) {
    size_t begin = 0, end = reference.size();
    while (begin < end && IsAsciiBlank(reference[begin])) ++begin;
    while (end > begin && IsAsciiBlank(reference[end - 1])) --end;
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) {
        // A run of blanks that holds a line break is where the feed wrapped
        // the address: it goes whole.
        size_t run = i;
        bool lineBreak = false;
        for (; run < end && IsAsciiBlank(reference[run]); ++run)
            if (reference[run] == '\n' || reference[run] == '\r') lineBreak = true;
        if (lineBreak) {
            i = run - 1;
            continue;
        }
        const auto byte = static_cast<unsigned char>(reference[i]);
        if (byte == '\t') continue;
        if (byte <= 0x20 || byte >= 0x7F || byte == '"' || byte == '<' || byte == '>' || byte == '\\' || byte == '`') {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

// The length of the scheme with its ':', or 0 when there is none.
size_t SchemeLength(const std::string& address) {
    if (address.empty() || !IsAlpha(address[0])) return 0;
    for (size_t i = 1; i < address.size(); ++i) {
        const char c = address[i];
        if (c == ':') return i + 1;
        if (!IsAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return 0;
    }
    return 0;
}

std::string LowerScheme(const std::string& address, size_t length) {
    std::string scheme = address.substr(0, length);
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return scheme;
}

struct Parts {
    std::string scheme;     // "http:"
    std::string authority;  // "//host:port"
    std::string path;
    std::string rest;       // "?query#fragment"
};

// An http(s) address in parts; false for anything else or without a host.
bool Split(const std::string& address, Parts* parts) {
    const size_t schemeLength = SchemeLength(address);
    if (schemeLength == 0) return false;
    parts->scheme = LowerScheme(address, schemeLength);
    if (parts->scheme != "http:" && parts->scheme != "https:") return false;
    if (address.compare(schemeLength, 2, "//") != 0) return false;
    size_t pathStart = address.find_first_of("/?#", schemeLength + 2);
    if (pathStart == std::string::npos) pathStart = address.size();
    parts->authority = address.substr(schemeLength, pathStart - schemeLength);
    if (parts->authority.size() <= 2 || parts->authority[2] == '@' || parts->authority[2] == ':') return false;
    size_t restStart = address.find_first_of("?#", pathStart);
    if (restStart == std::string::npos) restStart = address.size();
    parts->path = address.substr(pathStart, restStart - pathStart);
    parts->rest = address.substr(restStart);
    return true;
}

// The path without "." and ".." segments.
std::string WithoutDots(const std::string& path) {
    std::string out;
    size_t i = 0;
    while (i < path.size()) {
        size_t end = path.find('/', i + 1);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(i, end - i);  // with its leading '/'
        if (segment == "/." || segment == "/..") {
            if (segment == "/..") {
                const size_t slash = out.rfind('/');
                out.erase(slash == std::string::npos ? 0 : slash);
            }
            if (end == path.size()) out += '/';
        } else {
            out += segment;
        }
        i = end;
    }
    return out;
}

std::string Joined(const Parts& parts) {
    return parts.scheme + parts.authority + (parts.path.empty() ? "/" : parts.path) + parts.rest;
}

// What IsPlainAbsolute makes of each byte: most only need a look.
enum ByteKind : unsigned char { kOrdinary, kUnfit, kMark };

constexpr auto kByteKinds = [] {
    std::array<unsigned char, 256> kinds{};
    for (int c = 0; c < 256; ++c)
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '`') kinds[c] = kUnfit;
    for (const char c : {'/', '?', '#', '.'}) kinds[static_cast<unsigned char>(c)] = kMark;
    return kinds;
}();

// Whether reference is already what resolving it gives: a lower-case
// http(s) address with a host and a path, nothing to trim, encode or
// remove ("." segments). Most feed links are.
bool IsPlainAbsolute(std::string_view reference) {
    size_t at;
    if (reference.compare(0, 7, "http://") == 0)
        at = 7;
    else if (reference.compare(0, 8, "https://") == 0)
        at = 8;
    else
        return false;
    if (at >= reference.size() || reference[at] == '@' || reference[at] == ':') return false;
    // One pass: every byte one an address holds as it is; the path starts
    // with the first of "/?#" after the scheme, which must be a '/' after a
    // host, and ends at the first of "?#" after it; no "/." within it.
    const size_t npos = std::string_view::npos;
    size_t pathStart = npos;
    bool inPath = false;
    for (size_t i = 0; i < reference.size(); ++i) {
        const char c = reference[i];
        const unsigned char kind = kByteKinds[static_cast<unsigned char>(c)];
        if (kind == kOrdinary) continue;
        if (kind == kUnfit) return false;
        if (i < at) continue;
        if (pathStart == npos) {
            if (c == '/' || c == '?' || c == '#') {
                if (c != '/' || i == at) return false;
                pathStart = i;
                inPath = true;
            }
        } else if (inPath) {
            if (c == '?' || c == '#')
                inPath = false;
            else if (c == '.' && reference[i - 1] == '/')
                return false;
        }
    }
    return pathStart != npos;
}

}  // namespace

std::string ResolveLink(std::string_view base, std::string_view reference) {
    if (IsPlainAbsolute(reference)) return std::string(reference);
    const std::string ref = Cleaned(reference);
    if (ref.empty()) return std::string();
    Parts parts;
    if (SchemeLength(ref) > 0) {
        if (!Split(ref, &parts)) return std::string();
        parts.path = WithoutDots(parts.path);
        return Joined(parts);
    }
    if (!Split(Cleaned(base), &parts)) return std::string();
    if (ref.compare(0, 2, "//") == 0) {
        Parts own;
        return Split(parts.scheme + ref, &own) ? Joined(own) : std::string();
    }
    if (ref[0] == '#') {
        const size_t fragment = parts.rest.find('#');
        if (fragment != std::string::npos) parts.rest.erase(fragment);
        return Joined(parts) + ref;
    }
    if (ref[0] == '?') {
        parts.rest = ref;
        return Joined(parts);
    }
    size_t restStart = ref.find_first_of("?#");
    if (restStart == std::string::npos) restStart = ref.size();
    std::string path = ref.substr(0, restStart);
    if (path[0] != '/') {
        const size_t slash = parts.path.rfind('/');
        path = (slash == std::string::npos ? "/" : parts.path.substr(0, slash + 1)) + path;
    }
    parts.path = WithoutDots(path);
    parts.rest = ref.substr(restStart);
    return Joined(parts);
}

std::string_view ResolveLink(std::string_view base, std::string_view reference, FeedTextStore* store) {
    return IsPlainAbsolute(reference) ? store->Hold(reference) : store->Add(ResolveLink(base, reference));
}

}  // namespace feed
