# Build-time SPIR-V. GLSL sources are compiled by glslc, optimised by spirv-opt and
# checked by spirv-val, so an invalid module fails the build instead of a device;
# the modules are then embedded in a static library as 32-bit words.
#
#   add_spirv_shader_library(<target> NAMESPACE <c++ namespace> HEADER <include path>
#                            SOURCES <glsl files> [STRIP_DEBUG] [STAGE_ENTRY_POINTS]
#                            [INCLUDE_DIRECTORIES <dirs>])
#
# STRIP_DEBUG drops names and source lines from the embedded modules (spirv-opt
# --strip-debug). STAGE_ENTRY_POINTS names each module's entry point after its stage,
# VSMain, GSMain, PSMain or CSMain, instead of glslc's "main".
#
# The stage comes from the file's extension (.vert .geom .frag .comp .rgen .rmiss
# .rchit .rahit .rint .rcall). Shader <stem>.<ext> is reached as
# `std::span<const uint32_t> <namespace>::<stem>_<ext>()` through `#include <HEADER>`.
# Every module targets Vulkan 1.2, the API version the back end asks for.

find_program(GLSLC_PROGRAM glslc)
find_program(SPIRV_OPT_PROGRAM spirv-opt)
find_program(SPIRV_VAL_PROGRAM spirv-val)
find_program(SPIRV_DIS_PROGRAM spirv-dis)
find_program(SPIRV_AS_PROGRAM spirv-as)
foreach(tool GLSLC_PROGRAM SPIRV_OPT_PROGRAM SPIRV_VAL_PROGRAM SPIRV_DIS_PROGRAM SPIRV_AS_PROGRAM)
  if(NOT ${tool})
    message(FATAL_ERROR "${tool} not found (packages glslc and spirv-tools); run tools/install-deps.sh")
  endif()
endforeach()

set(VANTOR_SPIRV_TARGET_ENV vulkan1.2)
set(VANTOR_SPIRV_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_spirv.cmake)
set(VANTOR_SPIRV_RENAME_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/rename_spirv_entry.cmake)

function(add_spirv_shader_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "STRIP_DEBUG;STAGE_ENTRY_POINTS" "NAMESPACE;HEADER" "SOURCES;INCLUDE_DIRECTORIES")
  if(NOT arg_NAMESPACE OR NOT arg_HEADER OR NOT arg_SOURCES)
    message(FATAL_ERROR "add_spirv_shader_library(${target}) needs NAMESPACE, HEADER and SOURCES")
  endif()
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(optimise_options -O)
  if(arg_STRIP_DEBUG)
    list(APPEND optimise_options --strip-debug)
  endif()
  set(include_options "")
  foreach(dir IN LISTS arg_INCLUDE_DIRECTORIES)
    list(APPEND include_options -I${dir})
  endforeach()
  set(modules "")
  foreach(source IN LISTS arg_SOURCES)
    get_filename_component(source ${source} ABSOLUTE)
    get_filename_component(stem ${source} NAME_WE)
    get_filename_component(ext ${source} LAST_EXT)
    string(SUBSTRING ${ext} 1 -1 ext)
    set(name ${stem}_${ext})
    set(unoptimised ${out_dir}/${name}.unopt.spv)
    set(checking ${out_dir}/${name}.check.spv)
    set(module ${out_dir}/${name}.spv)
    set(optimised ${checking})
    set(rename_command "")
    if(arg_STAGE_ENTRY_POINTS)
      if(ext STREQUAL "vert")
        set(entry VSMain)
      elseif(ext STREQUAL "geom")
        set(entry GSMain)
      elseif(ext STREQUAL "frag")
        set(entry PSMain)
      elseif(ext STREQUAL "comp")
        set(entry CSMain)
      else()
        message(FATAL_ERROR "${source}: no entry-point name for the stage ${ext}")
      endif()
      set(optimised ${out_dir}/${name}.opt.spv)
      set(rename_command COMMAND ${CMAKE_COMMAND} -DSPIRV_DIS=${SPIRV_DIS_PROGRAM} -DSPIRV_AS=${SPIRV_AS_PROGRAM}
          -DTARGET_ENV=${VANTOR_SPIRV_TARGET_ENV} -DENTRY=${entry} -DINPUT=${optimised} -DOUTPUT=${checking}
          -P ${VANTOR_SPIRV_RENAME_SCRIPT})
    endif()
    # The module is renamed into place only after spirv-val accepts it, so a failed
    # check leaves no output that a later build would take as up to date.
    add_custom_command(OUTPUT ${module}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND ${GLSLC_PROGRAM} --target-env=${VANTOR_SPIRV_TARGET_ENV} -Werror ${include_options}
              -MD -MF ${unoptimised}.d -MT ${module} -o ${unoptimised} ${source}
      COMMAND ${SPIRV_OPT_PROGRAM} ${optimise_options} --target-env=${VANTOR_SPIRV_TARGET_ENV}
              -o ${optimised} ${unoptimised}
      ${rename_command}
      COMMAND ${SPIRV_VAL_PROGRAM} --target-env ${VANTOR_SPIRV_TARGET_ENV} ${checking}
      COMMAND ${CMAKE_COMMAND} -E rename ${checking} ${module}
      DEPENDS ${source} ${VANTOR_SPIRV_RENAME_SCRIPT}
      DEPFILE ${unoptimised}.d
      COMMENT "SPIR-V ${stem}.${ext} (glslc, spirv-opt, spirv-val)"
      VERBATIM)
    list(APPEND modules "${name}=${module}")
    list(APPEND module_files ${module})
  endforeach()
  string(REPLACE ";" "|" module_list "${modules}")
  set(generated_cpp ${out_dir}/${target}.cpp)
  set(generated_h ${out_dir}/include/${arg_HEADER})
  add_custom_command(OUTPUT ${generated_cpp} ${generated_h}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT_CPP=${generated_cpp} -DOUTPUT_H=${generated_h}
            -DHEADER=${arg_HEADER} -DNAMESPACE=${arg_NAMESPACE} -DMODULES=${module_list}
            -P ${VANTOR_SPIRV_EMBED_SCRIPT}
    DEPENDS ${module_files} ${VANTOR_SPIRV_EMBED_SCRIPT}
    COMMENT "Embedding the SPIR-V modules of ${target}"
    VERBATIM)
  add_library(${target} STATIC ${generated_cpp} ${generated_h})
  target_include_directories(${target} PUBLIC ${out_dir}/include)
endfunction()
