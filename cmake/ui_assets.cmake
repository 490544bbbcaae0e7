# The UI's assets folder beside the executables: the project's own files (assets/: the
# style sheet and the icons), the fonts from Debian's packages under the names the UI
# loads, and the button-glyph font made from our own outlines at build time. The install
# script installs the packages; without them the program would draw no text at all, so the
# configuration stops and names the package.
set(VANTOR_ASSETS_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/assets)

# vantor_package_font(<variable> <package> <file in /usr/share/fonts/truetype>)
function(vantor_package_font variable package file)
  set(path /usr/share/fonts/truetype/${file})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "The UI's font ${path} is missing: install the Debian package ${package} "
                        "(bash tools/install-deps.sh installs it)")
  endif()
  set(${variable} ${path} PARENT_SCOPE)
endfunction()

# The primary face: Lato, under the file name the port registers.
vantor_package_font(VANTOR_PRIMARY_FONT fonts-lato lato/Lato-Regular.ttf)
# The fallback face for emoji and symbols: Symbola's outlines, which FreeType draws at any
# size (the colour emoji font is bitmaps only).
vantor_package_font(VANTOR_FALLBACK_FONT fonts-symbola ancient-scripts/Symbola_hint.ttf)

# The interpreter that has fontTools: the system's, not a version manager's shim.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(VANTOR_FONT_PYTHON "")
foreach(candidate /usr/bin/python3 ${Python3_EXECUTABLE})
  if(NOT VANTOR_FONT_PYTHON AND EXISTS ${candidate})
    execute_process(COMMAND ${candidate} -c "import fontTools" RESULT_VARIABLE no_fonttools
                    OUTPUT_QUIET ERROR_QUIET)
    if(no_fonttools EQUAL 0)
      set(VANTOR_FONT_PYTHON ${candidate})
    endif()
  endif()
endforeach()
if(NOT VANTOR_FONT_PYTHON)
  message(FATAL_ERROR "The button-glyph font is made with fontTools: install the Debian package "
                      "python3-fonttools (bash tools/install-deps.sh installs it)")
endif()

file(GLOB_RECURSE VANTOR_OWN_ASSETS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set(VANTOR_PROMPT_FONT_SCRIPT ${PROJECT_SOURCE_DIR}/tools/ui_assets/make_prompt_font.py)
set(VANTOR_PROMPT_FONT ${VANTOR_ASSETS_DIR}/promptfont/promptfont.ttf)
set(VANTOR_ASSETS_STAMP ${CMAKE_BINARY_DIR}/ui_assets.stamp)

add_custom_command(OUTPUT ${VANTOR_ASSETS_STAMP}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/assets ${VANTOR_ASSETS_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${VANTOR_PRIMARY_FONT} ${VANTOR_ASSETS_DIR}/LatoLatin-Regular.ttf
  COMMAND ${CMAKE_COMMAND} -E copy ${VANTOR_FALLBACK_FONT} ${VANTOR_ASSETS_DIR}/NotoEmoji-Regular.ttf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTOR_ASSETS_DIR}/promptfont
  COMMAND ${VANTOR_FONT_PYTHON} ${VANTOR_PROMPT_FONT_SCRIPT} ${VANTOR_PROMPT_FONT}
  COMMAND ${CMAKE_COMMAND} -E touch ${VANTOR_ASSETS_STAMP}
  DEPENDS ${VANTOR_OWN_ASSETS} ${VANTOR_PRIMARY_FONT} ${VANTOR_FALLBACK_FONT} ${VANTOR_PROMPT_FONT_SCRIPT}
  COMMENT "Laying out the UI's assets beside the executables")
add_custom_target(ui_assets DEPENDS ${VANTOR_ASSETS_STAMP})
