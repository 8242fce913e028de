// The text of a page file as the interim pane shows it: tags removed, a few
// entities decoded, one paragraph per block. Bytes stay in the ANSI code
// page. Portable: no Windows header.
#pragma once

#include <vector>

#include "base/String.h"

// Paragraphs in page order. A paragraph ends at <p>, <br>, <li>, <div>,
// <tr>, <table>, a heading and their closing tags; white space runs become
// one blank; &nbsp; &amp; &lt; &gt; &quot; and &#8226; are decoded; the text
// of <script>, <style> and <title> is left out. Empty paragraphs are dropped.
std::vector<CString> HtmlToParagraphs(const CString& html);
