# lumenforge_add_web_page(<target> [ASSETS <dir>] [SHELL <file.html>] [TITLE <text>])
#
# Makes <target>, a program on the engine, a browser page: in a build
# configured with emcmake it links <target> with what the engine needs there
# (the frame loop's yield to the page, WebGL 2, OpenAL, a growing heap, the
# file system and callMain for the page), preloads <dir> into the page's file
# system under its own name (ASSETS assets: the program opens
# "assets/hero.png" as it does on the desktop), and writes <target>.html next
# to <target>.js, .wasm and .data. The page comes from SHELL, or from the
# engine's own: the canvas at a whole-number scale, a click to start that
# also lets sound play, a sentence for browsers without WebGL 2, and
# ?replay=<url of a recording> to replay one. In any other build it does
# nothing, so a game's CMakeLists.txt can call it unconditionally.
#
# A SHELL page may use @LF_PAGE_TITLE@ and @LF_PAGE_SCRIPT@ (<target>.js),
# replaced when it is written.

set(LUMENFORGE_WEB_PAGE_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/lumenforge_page.html.in"
    CACHE INTERNAL "The engine's page template")

function(lumenforge_add_web_page target)
  cmake_parse_arguments(ARG "" "ASSETS;SHELL;TITLE" "" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "lumenforge_add_web_page: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "lumenforge_add_web_page: ${target} is not a target")
  endif()
  if(NOT EMSCRIPTEN)
    return()
  endif()

  # The frame loop hands the page its turn from inside a frame: only the calls
  # on the way down to that point are rewritten for it, all of them direct
  # (from main through Start to the event step), so no list of names.
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT=1
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sINVOKE_RUN=0
    "-sEXPORTED_RUNTIME_METHODS=['FS','callMain','ENV']"
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lopenal)

  if(ARG_ASSETS)
    get_filename_component(dir "${ARG_ASSETS}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT IS_DIRECTORY "${dir}")
      message(FATAL_ERROR "lumenforge_add_web_page: ASSETS ${ARG_ASSETS} is not a folder")
    endif()
    get_filename_component(name "${dir}" NAME)
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${dir}@/${name}")
    # A changed asset packs the page again.
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${dir}/*")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${files})
  endif()

  set(template "${LUMENFORGE_WEB_PAGE_TEMPLATE}")
  if(ARG_SHELL)
    get_filename_component(template "${ARG_SHELL}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set(LF_PAGE_TITLE "${ARG_TITLE}")
  if(NOT LF_PAGE_TITLE)
    set(LF_PAGE_TITLE "${target}")
  endif()
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${target})
  endif()
  set(LF_PAGE_SCRIPT "${output_name}.js")
  # Kept out of the page's folder, which is the one to upload.
  set(page "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.page.html")
  configure_file("${template}" "${page}" @ONLY)
  file(GENERATE OUTPUT "$<TARGET_FILE_DIR:${target}>/${output_name}.html" INPUT "${page}")
endfunction()
