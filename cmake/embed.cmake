# Writes a C++ source that returns the bytes of INPUT from FUNCTION.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR byteCount "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT_NAME}; do not edit.\n#include \"news/RegionData.h\"\n\nCString ${FUNCTION}() {\n    static const char kBytes[] = {${bytes}};\n    return CString(kBytes, ${byteCount});\n}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
