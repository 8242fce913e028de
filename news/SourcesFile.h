// The sources file (sources.ini): which addresses each view downloads.
// UTF-8 (a BOM allowed), or GBK when it is not valid UTF-8; ';' and '#'
// begin comment lines; section and key names are read in any case; values
// are trimmed. A line that cannot be used is reported with its number and
// the rest of the file still counts.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/String.h"

// One section as the file gives it; strings are UTF-8.
struct SourceSection {
    bool present = false;           // the file has the section
    std::vector<std::string> urls;  // every url line, in file order
    std::string format;             // lower case; the section's default when not given
    int refreshMinutes = 15;        // how long a downloaded copy is used without asking again
    std::string charset;            // lower case; empty: what the document declares
};

class SourcesFile {
public:
    // Reads the bytes of a sources file. Each problem adds one message
    // (code page 936) naming displayName and the line to *messages (when given).
    static SourcesFile Parse(const std::string& bytes, const CString& displayName, std::vector<CString>* messages);

    // The section of that name (lower case, e.g. "category.mil", "portal.sina"),
    // with present false when the file lacks it; nullptr for a name no
    // sources file may have.
    const SourceSection* Find(const std::string& sectionName) const;

    // Whether a section of that name may stand in a sources file.
    static bool IsKnownSection(const std::string& sectionName);
    // Every section the file may have, in the table's order.
    static std::vector<std::string> SectionNames();

private:
    std::map<std::string, SourceSection> m_sections;
};

// url with every "{kw}" replaced by keywordUtf8 in percent form: the bytes
// A-Z a-z 0-9 - . _ ~ stay, every other byte becomes %XX (upper case).
std::string ExpandKeyword(const std::string& url, const std::string& keywordUtf8);
