#include "news/JsonLimits.h"

#include <cmath>
#include <cstdint>

namespace jsonlimits {

namespace {

using json = nlohmann::json;

// Walks the document without building it and stops at the first array or
// object deeper than the limit, so that a hostile nesting never reaches
// the tree.
class DepthCheck : public nlohmann::json_sax<json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return ++m_depth <= kMaxDepth; }
    bool key(string_t&) override { return true; }
    bool end_object() override { --m_depth; return true; }
    bool start_array(std::size_t) override { return ++m_depth <= kMaxDepth; }
    bool end_array() override { --m_depth; return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    int m_depth = 0;
};

}  // namespace

std::optional<json> Parse(const std::string& text) {
    if (text.size() > kMaxBytes) return std::nullopt;
    try {
        DepthCheck check;
        if (!json::sax_parse(text, &check)) return std::nullopt;
        json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (document.is_discarded()) return std::nullopt;
        return document;
    } catch (...) {
        // Out of memory, or a parser fault: the answer is unreadable either way.
        return std::nullopt;
    }
}

const json* Member(const json& value, const char* key) {
    if (!value.is_object()) return nullptr;
    const auto found = value.find(key);
    return found == value.end() ? nullptr : &*found;
}

const json* Member(const json& value, const char* key, const char* otherKey) {
    const json* found = Member(value, key);
    return found ? found : Member(value, otherKey);
}

std::optional<double> Number(const json* value) {
    if (!value || !value->is_number()) return std::nullopt;
    const double number = value->get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<int> WholeNumber(const json* value, int low, int high) {
    const std::optional<double> number = Number(value);
    if (!number || *number < low || *number > high || std::floor(*number) != *number) return std::nullopt;
    return static_cast<int>(*number);
}

const std::string* String(const json* value) {
    return value && value->is_string() ? value->get_ptr<const std::string*>() : nullptr;
}

}  // namespace jsonlimits
