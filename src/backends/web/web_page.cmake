# tobrix_web_page(TARGET TITLE title [SHORT_NAME name] [FILES file...]
#                 [BUTTONS code:label...] [ICONS file:size...])
#
# Makes a browser program's page and links the program the way that page expects. The
# page is the engine's template (index.html.in beside this file; installed as
# share/tobrix/web/index.html.in) filled in: TITLE is the page's title and the
# name in its "has ended" message, the script is the program's own .js, and FILES are
# the data files, relative to the page, that go into the program's working directory
# before it starts (folders included). BUTTONS are the game's buttons for the
# on-screen controls of a touch screen, beside the direction pad: the key each sends,
# as a KeyboardEvent code, and its label ("Space:Start"; an underscore in the label is
# a space). ICONS are square PNG icons relative to the page with their size in pixels
# ("icon-128.png:128"), for the web app manifest; the first is also the page's icon.
# The page lands beside the program, in its RUNTIME_OUTPUT_DIRECTORY (or the build
# folder), with its web app manifest (SHORT_NAME, or the title, under the icon of an
# installed page) and, written when the program is linked, its service worker, which
# keeps the page, the program and its files for visits without the network.
set(TOBRIX_WEB_PAGE_DIR ${CMAKE_CURRENT_LIST_DIR}
    CACHE INTERNAL "The engine's page templates for browser programs")
set(TOBRIX_WEB_PAGE_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/index.html.in
    CACHE INTERNAL "The engine's page template for browser programs")

function(tobrix_web_page target)
  cmake_parse_arguments(PARSE_ARGV 1 page "" "TITLE;SHORT_NAME" "FILES;BUTTONS;ICONS")
  if(NOT page_TITLE)
    message(FATAL_ERROR "tobrix_web_page(${target}): no TITLE")
  endif()
  get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT folder)
    set(folder ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  # The title is text in HTML; the file names go into a quoted script string.
  string(REPLACE "&" "&amp;" title "${page_TITLE}")
  string(REPLACE "<" "&lt;" title "${title}")
  string(REPLACE ">" "&gt;" title "${title}")
  foreach(file IN LISTS page_FILES)
    if(file MATCHES "['\"\\\\ <>]")
      message(FATAL_ERROR "tobrix_web_page(${target}): the file name \"${file}\" cannot go on the page")
    endif()
  endforeach()
  foreach(button IN LISTS page_BUTTONS)
    if(NOT button MATCHES "^[A-Za-z0-9]+:[A-Za-z0-9_]+$")
      message(FATAL_ERROR "tobrix_web_page(${target}): the button \"${button}\" is not code:label")
    endif()
  endforeach()
  set(icons_json "")
  set(icon_files "")
  foreach(icon IN LISTS page_ICONS)
    if(NOT icon MATCHES "^([A-Za-z0-9_./-]+\\.png):([0-9]+)$")
      message(FATAL_ERROR "tobrix_web_page(${target}): the icon \"${icon}\" is not file.png:size")
    endif()
    if(icons_json)
      string(APPEND icons_json ", ")
    endif()
    string(APPEND icons_json "{ \"src\": \"${CMAKE_MATCH_1}\", \"sizes\": "
           "\"${CMAKE_MATCH_2}x${CMAKE_MATCH_2}\", \"type\": \"image/png\" }")
    list(APPEND icon_files ${CMAKE_MATCH_1})
  endforeach()
  set(TOBRIX_PAGE_TITLE "${title}")
  set(TOBRIX_PAGE_SCRIPT "${name}.js")
  set(TOBRIX_PAGE_WASM "${name}.wasm")
  list(JOIN page_FILES " " TOBRIX_PAGE_FILES)
  list(JOIN page_BUTTONS " " TOBRIX_PAGE_BUTTONS)
  if(icon_files)
    list(GET icon_files 0 TOBRIX_PAGE_ICON)
  else()
    set(TOBRIX_PAGE_ICON "data:,")
  endif()
  configure_file(${TOBRIX_WEB_PAGE_DIR}/index.html.in ${folder}/index.html @ONLY)

  # The manifest: the names are JSON strings.
  if(NOT page_SHORT_NAME)
    set(page_SHORT_NAME "${page_TITLE}")
  endif()
  string(REPLACE "\\" "\\\\" TOBRIX_PAGE_TITLE_JSON "${page_TITLE}")
  string(REPLACE "\"" "\\\"" TOBRIX_PAGE_TITLE_JSON "${TOBRIX_PAGE_TITLE_JSON}")
  string(REPLACE "\\" "\\\\" TOBRIX_PAGE_SHORT_NAME_JSON "${page_SHORT_NAME}")
  string(REPLACE "\"" "\\\"" TOBRIX_PAGE_SHORT_NAME_JSON "${TOBRIX_PAGE_SHORT_NAME_JSON}")
  set(TOBRIX_PAGE_ICONS_JSON "${icons_json}")
  configure_file(${TOBRIX_WEB_PAGE_DIR}/manifest.webmanifest.in ${folder}/manifest.webmanifest
                 @ONLY)

  # The service worker, once the program's code is there to name the build.
  set(cached ./ ${name}.js ${name}.wasm manifest.webmanifest ${icon_files} ${page_FILES})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${TOBRIX_WEB_PAGE_DIR}/service-worker.js.in
            -DOUTPUT=${folder}/service-worker.js
            "-DCODE=${folder}/${name}.js;${folder}/${name}.wasm" "-DFILES=${cached}"
            -P ${TOBRIX_WEB_PAGE_DIR}/web_service_worker.cmake
    VERBATIM)

  # What the page's script uses of the runtime: the file system, to put the data files
  # in place, and the run dependencies, to start the program once they are there.
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -sFORCE_FILESYSTEM=1
    "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']")
  # The page's recording (?record): the call that writes the recording out lies in the
  # engine's library, where nothing in the program refers to it.
  target_link_options(${target} PRIVATE "-Wl,--undefined=tobrix_session_flush")
endfunction()
