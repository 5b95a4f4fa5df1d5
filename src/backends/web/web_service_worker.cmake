# Writes a browser program's service worker after the program is linked: the build id
# is made from the program's code (its .js and .wasm), so that every new build is a new
# worker and replaces the copies kept by the old one.
#   cmake -DTEMPLATE=... -DOUTPUT=... -DCODE="a.js;a.wasm" -DFILES="..." -P this
set(hashes "")
foreach(file IN LISTS CODE)
  file(SHA256 "${file}" hash)
  string(APPEND hashes "${hash}")
endforeach()
string(SHA256 id "${hashes}")
string(SUBSTRING "${id}" 0 16 TOBRIX_BUILD_ID)
set(TOBRIX_CACHE_FILES "")
foreach(file IN LISTS FILES)
  if(TOBRIX_CACHE_FILES)
    string(APPEND TOBRIX_CACHE_FILES ", ")
  endif()
  string(APPEND TOBRIX_CACHE_FILES "'${file}'")
endforeach()
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
