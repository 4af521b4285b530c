# shell/embed_icon.cmake: writes an SVG file as a C++ array of its bytes.
#
# cmake -DSVG=icon.svg -DOUT=icon_svg.cpp -DNAME=genericIconSvg -P embed_icon.cmake
# Defines `const char NAME[]` (the bytes, no terminating NUL) and
# `const size_t NAMEBytes`.
file(READ "${SVG}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR bytes "${digits} / 2")
# Sixteen bytes a line.
string(REPEAT "[0-9a-f]" 32 line)
string(REGEX REPLACE "(${line})" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," body "${hex}")  # char literals: any byte fits
string(REPLACE "\n" "\n    " body "${body}")
file(WRITE "${OUT}.tmp"
  "// Generated from ${SVG} by shell/embed_icon.cmake: do not edit.\n"
  "#include <cstddef>\n\n"
  "extern const char ${NAME}[] = {\n    ${body}\n};\n"
  "extern const size_t ${NAME}Bytes = ${bytes};\n")
# Leaves an unchanged file alone, so that nothing rebuilds for nothing.
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
