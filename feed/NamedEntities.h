// The named character references that feed text may hold.
#pragma once

#include <cstdint>
#include <string_view>

namespace feed {

struct NamedEntity {
    std::string_view name;
    uint32_t codePoint;
};

// The entity called name (case matters: &Eacute; is not &eacute;), or null.
const NamedEntity* FindNamedEntity(std::string_view name);

}  // namespace feed
