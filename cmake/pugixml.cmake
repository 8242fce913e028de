# pugixml (MIT licence), the feed reader's XML parser, from Debian's source
# package that scripts/setup.sh unpacks into .deps/.
file(GLOB VANTREL_PUGIXML_SOURCE ${CMAKE_SOURCE_DIR}/.deps/pugixml-*/src/pugixml.cpp)
if(NOT VANTREL_PUGIXML_SOURCE)
  message(FATAL_ERROR "pugixml's source is missing: run scripts/setup.sh, which unpacks it into ${CMAKE_SOURCE_DIR}/.deps/")
endif()
list(GET VANTREL_PUGIXML_SOURCE 0 VANTREL_PUGIXML_SOURCE)
get_filename_component(VANTREL_PUGIXML_DIR ${VANTREL_PUGIXML_SOURCE} DIRECTORY)
add_library(vantrel_pugixml STATIC ${VANTREL_PUGIXML_SOURCE})
# Only the DOM parser is used; no XPath, no exceptions thrown through us.
target_compile_definitions(vantrel_pugixml PUBLIC PUGIXML_NO_XPATH PUGIXML_NO_EXCEPTIONS PUGIXML_COMPACT)
target_include_directories(vantrel_pugixml SYSTEM PUBLIC ${VANTREL_PUGIXML_DIR})
target_compile_options(vantrel_pugixml PRIVATE -w)
