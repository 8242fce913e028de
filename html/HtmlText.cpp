#include "html/HtmlText.h"

namespace html {

std::string LowerAscii(const std::string& text) {
    std::string out(text);
    for (char& c : out) c = LowerByte(static_cast<unsigned char>(c));
    return out;
}

std::string TrimSpaces(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && IsSpace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

void TrimSpacesInPlace(std::string* text) {
    size_t end = text->size();
    while (end > 0 && IsSpace(static_cast<unsigned char>((*text)[end - 1]))) --end;
    size_t begin = 0;
    while (begin < end && IsSpace(static_cast<unsigned char>((*text)[begin]))) ++begin;
    text->erase(end);
    text->erase(0, begin);
}

}  // namespace html
