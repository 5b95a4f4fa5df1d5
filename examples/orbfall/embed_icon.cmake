# Writes the game's icon (a PNG file) into a C++ source as an array of its bytes, so
# that the program sets its window's icon with no file to find at run time.
#   cmake -DICON=icon.png -DSOURCE=out.cpp -P embed_icon.cmake
file(READ ${ICON} bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n  "
       bytes "${bytes}")
file(WRITE ${SOURCE}.new
     "// Made by embed_icon.cmake from the icon that orbfall-art draws.\n"
     "#include \"window_icon.h\"\n\n"
     "const unsigned char TWindowIcon::Png[] = {\n  ${bytes}};\n"
     "const unsigned TWindowIcon::PngSize = ${size};\n")
file(COPY_FILE ${SOURCE}.new ${SOURCE} ONLY_IF_DIFFERENT)
file(REMOVE ${SOURCE}.new)
