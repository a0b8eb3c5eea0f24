# Script mode: writes a C++ file that links the listed files' bytes into a host program and
# registers them as resources of its own module. Inputs: LIST_FILE (sets RESOURCES to triples of
# name, type, file) and OUTPUT.
include(${LIST_FILE})

set(arrays "")
set(entries "")
set(index 0)
list(LENGTH RESOURCES length)
while(index LESS length)
  list(GET RESOURCES ${index} name)
  math(EXPR next "${index} + 1")
  list(GET RESOURCES ${next} type)
  math(EXPR next "${index} + 2")
  list(GET RESOURCES ${next} path)
  file(READ ${path} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){32})" "\\1\n    " bytes "${bytes}")
  # One byte more than the file, so an empty file still gives a valid array.
  string(APPEND arrays "const uint8_t kBytes${index}[] = {\n    ${bytes}0};\n")
  string(APPEND entries "    {u\"${name}\", u\"${type}\", kBytes${index}, ${size}},\n")
  math(EXPR index "${index} + 3")
endwhile()

file(WRITE ${OUTPUT}.new "// Generated from the program's resource files; do not edit.
#include <cstdint>

#include \"platform/module_resources.h\"

namespace {

${arrays}
const platform::ModuleResource kResources[] = {
${entries}};

[[maybe_unused]] const bool registered = platform::RegisterModuleResources(
    platform::OwnModule(), kResources, sizeof kResources / sizeof kResources[0]);

}  // namespace
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
