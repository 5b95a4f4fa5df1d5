# tobrix_web_page(TARGET TITLE title [FILES file...])
#
# Makes a browser program's page and links the program the way that page expects. The
# page is the engine's template (index.html.in beside this file; installed as
# share/tobrix/web/index.html.in) filled in: TITLE is the page's title and the
# name in its "has ended" message, the script is the program's own .js, and FILES are
# the data files, relative to the page, that go into the program's working directory
# before it starts (folders included). The page lands beside the program, in its
# RUNTIME_OUTPUT_DIRECTORY (or the build folder).
set(TOBRIX_WEB_PAGE_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/index.html.in
    CACHE INTERNAL "The engine's page template for browser programs")

function(tobrix_web_page target)
  cmake_parse_arguments(PARSE_ARGV 1 page "" "TITLE" "FILES")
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
  set(TOBRIX_PAGE_TITLE "${title}")
  set(TOBRIX_PAGE_SCRIPT "${name}.js")
  list(JOIN page_FILES " " TOBRIX_PAGE_FILES)
  configure_file(${TOBRIX_WEB_PAGE_TEMPLATE} ${folder}/index.html @ONLY)

  # What the page's script uses of the runtime: the file system, to put the data files
  # in place, and the run dependencies, to start the program once they are there.
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -sFORCE_FILESYSTEM=1
    "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']")
endfunction()
