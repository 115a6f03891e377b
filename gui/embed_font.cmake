# Writes OUTPUT, a C++ source holding the bytes of the file INPUT as
# kEmbeddedFontData / kEmbeddedFontSize (size 0 when INPUT is missing).
if(EXISTS "${INPUT}")
  file(READ "${INPUT}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n" bytes "${bytes}")
else()
  set(size 0)
  set(bytes "0")
endif()
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}.\nextern const unsigned char kEmbeddedFontData[] = {\n${bytes}\n};\nextern const unsigned int kEmbeddedFontSize = ${size};\n")
