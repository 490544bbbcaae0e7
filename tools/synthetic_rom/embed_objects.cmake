# Writes a C++ source that holds the test modules' MIPS objects as byte arrays.
# -DOUTPUT=<file.cpp> -DOBJECTS=<a.o|b.o|...> (names are the files' stems)
string(REPLACE "|" ";" objects "${OBJECTS}")
set(arrays "")
set(entries "")
set(index 0)
foreach(object ${objects})
  get_filename_component(name ${object} NAME_WE)
  file(READ ${object} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const uint8_t object_${index}[] = {${bytes}};\n")
  string(APPEND entries "    {\"${name}\", object_${index}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.tmp
  "// Generated from the test modules' assembly sources; do not edit.\n"
  "#include \"synthetic_rom/test_module_objects.h\"\n\n"
  "namespace synthetic_rom {\n\nnamespace {\n\n"
  "${arrays}\n"
  "const EmbeddedObject objects[] = {\n${entries}};\n\n"
  "} // namespace\n\n"
  "std::span<const EmbeddedObject> test_module_objects() { return objects; }\n\n"
  "} // namespace synthetic_rom\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
