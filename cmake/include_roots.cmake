# Include roots: a library's headers are included under one prefix ("game/kit/guest_call.h",
# "renderer/interpreter/state.h"), so a name means one file, and a target sees only the
# folders it was given, so an include of a layer above does not build.
#
#   vantor_include_root(<target> <PUBLIC|PRIVATE|INTERFACE> <prefix> <folder>)
#
# Makes <folder> includable as "<prefix>/...": a folder of the build tree holding just a
# link named <prefix> to <folder> joins the target's include path. Its siblings and parents
# stay out of sight, which a plain include directory of a parent folder cannot give.
function(vantor_include_root target scope prefix folder)
  get_filename_component(folder "${folder}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT IS_DIRECTORY "${folder}")
    message(FATAL_ERROR "vantor_include_root(${target}): ${folder} is not a folder")
  endif()
  string(MAKE_C_IDENTIFIER "${target}__${prefix}" root_name)
  set(root "${CMAKE_BINARY_DIR}/include_roots/${root_name}")
  get_filename_component(link_parent "${root}/${prefix}" DIRECTORY)
  file(MAKE_DIRECTORY "${link_parent}")
  file(CREATE_LINK "${folder}" "${root}/${prefix}" SYMBOLIC)
  target_include_directories(${target} ${scope} "${root}")
endfunction()
