# Include roots: a library's headers are included under one prefix ("game/kit/guest_call.h",
# "renderer/interpreter/state.h"), so a name means one file, and a target sees only the
# folders it was given, so an include of a layer above does not build.
#
#   vantor_include_root(<target> <PUBLIC|PRIVATE|INTERFACE> <prefix> <folder or file>)
#
# Makes <folder> includable as "<prefix>/..." (a file as "<prefix>"): a folder of the build
# tree holding links named by their prefixes joins the target's include path, one such
# folder per target and scope. The linked folders' siblings and parents stay out of sight,
# which a plain include directory of a parent folder cannot give.

# Links of an earlier configuration could still show a folder that is no longer given.
file(REMOVE_RECURSE "${CMAKE_BINARY_DIR}/include_roots")

function(vantor_include_root target scope prefix path)
  get_filename_component(path "${path}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "vantor_include_root(${target}): ${path} does not exist")
  endif()
  string(TOLOWER "${scope}" scope_name)
  set(root "${CMAKE_BINARY_DIR}/include_roots/${target}.${scope_name}")
  get_filename_component(link_parent "${root}/${prefix}" DIRECTORY)
  file(MAKE_DIRECTORY "${link_parent}")
  file(CREATE_LINK "${path}" "${root}/${prefix}" SYMBOLIC)
  target_include_directories(${target} ${scope} "${root}")
endfunction()
