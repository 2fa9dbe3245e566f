# Writes a C++ source that holds a file's bytes as an array, so that a
# program carries the file within itself:
#
#   cmake -DINPUT=ja.mo -DOUTPUT=catalog_ja.cc -DSYMBOL=kCatalogJa -P EmbedBytes.cmake
#
# The source defines `extern const unsigned char SYMBOL[]` and
# `extern const std::size_t SYMBOLSize`.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Lines of 16 bytes, for a source a person can open.
string(REGEX REPLACE "((0x..,){16})" "\\1\n  " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
     "// Made by cmake/EmbedBytes.cmake from ${INPUT}; do not edit.\n"
     "#include <cstddef>\n\n"
     "extern const unsigned char ${SYMBOL}[];\n"
     "extern const std::size_t ${SYMBOL}Size;\n"
     "const unsigned char ${SYMBOL}[] = {\n  ${bytes}\n};\n"
     "const std::size_t ${SYMBOL}Size = ${size};\n")
# Left alone when unchanged, so that nothing is rebuilt for nothing.
configure_file("${OUTPUT}.tmp" "${OUTPUT}" COPYONLY)
file(REMOVE "${OUTPUT}.tmp")
