# Writes a module's image table (see tessivor_images): each file's bytes as a constant array and
# the table that registers them while the module is loaded. Run with -DCONFIG=... -DOUTPUT=...
include("${CONFIG}")
set(arrays "")
set(rows "")
set(index 0)
foreach(entry ${IMAGE_ENTRIES})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 kind)
  list(GET parts 1 id)
  list(GET parts 2 file)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  if(kind STREQUAL "BITMAP")
    set(kind_name "Bitmap")
  elseif(kind STREQUAL "ICON")
    set(kind_name "Icon")
  else()
    set(kind_name "Cursor")
  endif()
  get_filename_component(name "${file}" NAME)
  string(APPEND arrays "// ${name}\nconst unsigned char kImage${index}[] = {\n    ${bytes}};\n")
  string(APPEND rows "    {${id}, platform::ImageKind::${kind_name}, kImage${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
set(include_header "")
if(IMAGE_HEADER)
  set(include_header "#include \"${IMAGE_HEADER}\"\n")
endif()
file(WRITE "${OUTPUT}" "// Generated from the module's image files; do not edit.
#include \"Platform/Controls/Resources.h\"
${include_header}
namespace {

${arrays}
const platform::ImageEntry kImages[] = {
${rows}};
const platform::ModuleImageTable g_images(kImages);

}  // namespace
")
