// Byte string in the ANSI code page (GBK for Chinese text). Positions and
// counts are byte counts; Find steps by characters of the code page.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CString {
public:
    CString() = default;
    CString(const char* text) : m_data(text ? text : "") {}  // NOLINT: implicit like the original
    CString(const char* data, int length) : m_data(data, length > 0 ? static_cast<size_t>(length) : 0) {}
    explicit CString(std::string data) : m_data(std::move(data)) {}

    int GetLength() const { return static_cast<int>(m_data.size()); }
    bool IsEmpty() const { return m_data.empty(); }
    void Empty() { m_data.clear(); }
    const char* c_str() const { return m_data.c_str(); }
    operator const char*() const { return m_data.c_str(); }  // NOLINT
    const std::string& str() const { return m_data; }
    std::string& str() { return m_data; }
    char operator[](int index) const { return m_data[static_cast<size_t>(index)]; }

    CString& operator+=(const CString& other) { m_data += other.m_data; return *this; }
    CString& operator+=(const char* other) { m_data += other; return *this; }
    CString& operator+=(char ch) { m_data += ch; return *this; }
    void Append(const char* data, int length) { if (length > 0) m_data.append(data, static_cast<size_t>(length)); }
    void Reserve(int length) { if (length > 0) m_data.reserve(static_cast<size_t>(length)); }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_data + b.m_data); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_data + b); }
    friend CString operator+(const char* a, const CString& b) { return CString(a + b.m_data); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_data == b.m_data; }
    friend bool operator==(const CString& a, const char* b) { return a.m_data == b; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }

    // Index of the first occurrence of marker that begins at or after from on
    // a character boundary of the ANSI code page, or -1. from itself is taken
    // as a boundary; a negative from, or one past the end, finds nothing.
    int Find(const char* marker, int from = 0) const;
    int Find(const CString& marker, int from = 0) const { return FindBytes(marker.c_str(), marker.GetLength(), from); }
    int Find(char ch, int from = 0) const { return FindBytes(&ch, 1, from); }
    // Index of the last occurrence of ch on a character boundary, or -1.
    int ReverseFind(char ch) const;

    // count bytes from start; negative start or count count as 0, the cut
    // stops at the end of the text.
    CString Mid(int start, int count) const;
    CString Mid(int start) const { return Mid(start, GetLength()); }
    CString Left(int count) const { return Mid(0, count); }
    // Appends source.Mid(start, count) without building the piece first.
    void AppendMid(const CString& source, int start, int count);

private:
    int FindBytes(const char* marker, int markerLength, int from) const;
    std::string m_data;
};

class CStringArray {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    const CString& GetAt(int index) const { return m_items[static_cast<size_t>(index)]; }
    const CString& operator[](int index) const { return GetAt(index); }
    int Add(const CString& item) { m_items.push_back(item); return GetSize() - 1; }
    void RemoveAll() { m_items.clear(); }

private:
    std::vector<CString> m_items;
};
