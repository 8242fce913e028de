#include "feed/FeedDate.h"

#include <cstdio>

namespace feed {

namespace {

const long long kChinaOffset = 8 * 3600;

struct NamedZone {
    std::string_view name;
    int hours;
};
constexpr NamedZone kZones[] = {
    {"ut", 0},   {"utc", 0},  {"gmt", 0},  {"z", 0},    {"est", -5}, {"edt", -4},
    {"cst", -6}, {"cdt", -5}, {"mst", -7}, {"mdt", -6}, {"pst", -8}, {"pdt", -7},
};

constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool IsLeap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(long long y, unsigned m) {
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// A cursor over the text.
class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}
    bool AtEnd() const { return m_at >= m_text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_text[m_at]; }
    void Skip() { ++m_at; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++m_at;
        return true;
    }
    void SkipBlanks() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == ',' || Peek() == '\n' || Peek() == '\r')) ++m_at;
    }
    // Between min and max digits; false when fewer.
    bool Number(int min, int max, long long* value, int* count = nullptr) {
        int digits = 0;
        long long v = 0;
        while (digits < max && IsDigit(Peek())) {
            v = v * 10 + (Peek() - '0');
            ++digits;
            ++m_at;
        }
        if (count) *count = digits;
        *value = v;
        return digits >= min;
    }
    std::string Word() {
        std::string word;
        while (IsAlpha(Peek())) {
            word += Lower(Peek());
            ++m_at;
        }
        return word;
    }

private:
    std::string_view m_text;
    size_t m_at = 0;
};

struct Moment {
    long long year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    long long offset = kChinaOffset;  // seconds east of UTC
};

std::optional<long long> Seconds(const Moment& m) {
    if (m.year < 1 || m.year > 9999 || m.month < 1 || m.month > 12 || m.day < 1 ||
        m.day > DaysInMonth(m.year, static_cast<unsigned>(m.month)) || m.hour > 24 || m.minute > 59 || m.second > 60 ||
        (m.hour == 24 && (m.minute || m.second)))
        return std::nullopt;
    const long long days = DaysFromCivil(m.year, static_cast<unsigned>(m.month), static_cast<unsigned>(m.day));
    return days * 86400 + m.hour * 3600 + m.minute * 60 + m.second - m.offset;
}

// "HH:MM[:SS[.fraction]]"
bool ReadTime(Scanner& s, Moment* m) {
    if (!s.Number(1, 2, &m->hour) || !s.Take(':') || !s.Number(2, 2, &m->minute)) return false;
    if (s.Take(':')) {
        if (!s.Number(2, 2, &m->second)) return false;
        if (s.Take('.') || s.Take(',')) {
            long long fraction;
            if (!s.Number(1, 18, &fraction)) return false;
            while (IsDigit(s.Peek())) s.Skip();
        }
    }
    return true;
}

// An offset "+0800", "+08:00", "+08" or a zone's name; nothing leaves the
// China offset. False for a malformed one.
bool ReadZone(Scanner& s, Moment* m) {
    s.SkipBlanks();
    if (s.AtEnd()) return true;
    const char sign = s.Peek();
    if (sign == '+' || sign == '-') {
        s.Skip();
        long long hours, minutes = 0;
        int digits;
        if (!s.Number(2, 4, &hours, &digits) || digits == 3) return false;
        if (digits == 4) {
            minutes = hours % 100;
            hours /= 100;
        } else if (s.Take(':') && !s.Number(2, 2, &minutes)) {
            return false;
        }
        if (hours > 23 || minutes > 59) return false;
        m->offset = (sign == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
    } else if (IsAlpha(sign)) {
        const std::string name = s.Word();
        m->offset = 0;  // an unknown name counts as UTC
        for (const NamedZone& zone : kZones)
            if (name == zone.name) m->offset = zone.hours * 3600;
    } else {
        return false;
    }
    s.SkipBlanks();
    // A comment such as "(CST)" may follow.
    return s.AtEnd() || s.Peek() == '(';
}

std::optional<long long> ReadIso(std::string_view text) {
    Scanner s(text);
    Moment m;
    if (!s.Number(4, 4, &m.year)) return std::nullopt;
    const char separator = s.Peek();
    if ((separator != '-' && separator != '/') || !s.Take(separator) || !s.Number(1, 2, &m.month) ||
        !s.Take(separator) || !s.Number(1, 2, &m.day))
        return std::nullopt;
    if (s.AtEnd()) return Seconds(m);
    if (!s.Take('T') && !s.Take('t') && !s.Take(' ')) return std::nullopt;
    while (s.Take(' ')) {
    }
    if (!ReadTime(s, &m)) return std::nullopt;
    if (s.Take('Z') || s.Take('z')) {
        m.offset = 0;
        s.SkipBlanks();
        if (!s.AtEnd()) return std::nullopt;
    } else if (!ReadZone(s, &m)) {
        return std::nullopt;
    }
    return Seconds(m);
}

std::optional<long long> ReadRfc822(std::string_view text) {
    Scanner s(text);
    Moment m;
    s.SkipBlanks();
    if (IsAlpha(s.Peek())) {
        s.Word();  // the day's name, which the date decides anyway
        s.SkipBlanks();
    }
    if (!s.Number(1, 2, &m.day)) return std::nullopt;
    s.SkipBlanks();
    s.Take('-');
    const std::string month = s.Word();
    if (month.size() < 3) return std::nullopt;
    for (size_t k = 0; k < 12; ++k)
        if (month.compare(0, 3, kMonths[k]) == 0) m.month = static_cast<long long>(k) + 1;
    if (m.month == 0) return std::nullopt;
    s.SkipBlanks();
    s.Take('-');
    int digits;
    if (!s.Number(2, 4, &m.year, &digits) || digits == 3) return std::nullopt;
    if (digits == 2) m.year += m.year < 50 ? 2000 : 1900;
    s.SkipBlanks();
    if (s.AtEnd()) return Seconds(m);
    if (!ReadTime(s, &m) || !ReadZone(s, &m)) return std::nullopt;
    return Seconds(m);
}

}  // namespace

std::optional<long long> ParseFeedDate(std::string_view text) {
    size_t begin = 0, end = text.size();
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    text = text.substr(begin, end - begin);
    if (text.empty()) return std::nullopt;
    if (text.size() >= 5 && IsDigit(text[0]) && IsDigit(text[1]) && IsDigit(text[2]) && IsDigit(text[3]) &&
        (text[4] == '-' || text[4] == '/'))
        return ReadIso(text);
    return ReadRfc822(text);
}

namespace {

// The China day of a moment (days since 1970-01-01) and the seconds into it.
struct ChinaDay {
    long long days;
    long long rest;
};

ChinaDay ChinaDayOf(long long seconds) {
    const long long local = seconds + kChinaOffset;
    ChinaDay day{local / 86400, local % 86400};
    if (day.rest < 0) {
        day.rest += 86400;
        --day.days;
    }
    return day;
}

}  // namespace

ChinaTime ChinaTimeOf(long long seconds) {
    const auto [days, rest] = ChinaDayOf(seconds);
    // The civil date of a day count (inverse of DaysFromCivil).
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    ChinaTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = yoe + era * 400 + (t.month <= 2);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    return t;
}

std::string FormatChinaTime(long long seconds) {
    std::string text;
    AppendChinaTime(seconds, &text);
    return text;
}

void AppendChinaTime(long long seconds, std::string* out) {
    const ChinaTime t = ChinaTimeOf(seconds);
    if (t.year >= 0 && t.year <= 9999) {
        // Every item of a page has one: digits by hand, not through printf.
        char text[] = "0000-00-00 00:00";
        const auto put = [&text](size_t at, long long value, int digits) {
            for (int k = digits - 1; k >= 0; --k, value /= 10) text[at + static_cast<size_t>(k)] = static_cast<char>('0' + value % 10);
        };
        put(0, t.year, 4);
        put(5, t.month, 2);
        put(8, t.day, 2);
        put(11, t.hour, 2);
        put(14, t.minute, 2);
        out->append(text, sizeof text - 1);
        return;
    }
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    out->append(text);
}

void ChinaTimeWriter::Append(long long seconds, std::string* out) {
    const auto [days, rest] = ChinaDayOf(seconds);
    if (m_date.empty() || days != m_days) {
        // The text ends in "HH:MM" whatever the year's length.
        m_date.clear();
        AppendChinaTime(seconds, &m_date);
        m_date.resize(m_date.size() - 5);
        m_days = days;
    }
    const int hour = static_cast<int>(rest / 3600), minute = static_cast<int>(rest / 60 % 60);
    const char time[5] = {static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10), ':',
                          static_cast<char>('0' + minute / 10), static_cast<char>('0' + minute % 10)};
    out->append(m_date);
    out->append(time, sizeof time);
}

}  // namespace feed
