# nlohmann/json (header only, Debian's nlohmann-json3-dev) as the target
# vantrel_nlohmann_json. Its folder is copied into the build tree, so that a
# cross build sees that one folder and not the rest of the host's /usr/include.
if(NOT TARGET vantrel_nlohmann_json)
  set(VANTREL_NLOHMANN_SOURCE /usr/include/nlohmann)
  if(NOT EXISTS ${VANTREL_NLOHMANN_SOURCE}/json.hpp)
    message(FATAL_ERROR "nlohmann/json.hpp not found: run scripts/setup.sh (package nlohmann-json3-dev)")
  endif()
  set(VANTREL_NLOHMANN_INCLUDE ${CMAKE_BINARY_DIR}/third_party/nlohmann-json/include)
  file(COPY ${VANTREL_NLOHMANN_SOURCE} DESTINATION ${VANTREL_NLOHMANN_INCLUDE})
  add_library(vantrel_nlohmann_json INTERFACE)
  target_include_directories(vantrel_nlohmann_json SYSTEM INTERFACE ${VANTREL_NLOHMANN_INCLUDE})
endif()
