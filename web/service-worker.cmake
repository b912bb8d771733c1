# Writes the service worker of a web folder from service-worker.js.in: every
# file of the folder (but the worker itself and the precompressed copies) with
# its SHA-256 digest, and the build named by a digest of that list. The icons
# are among them: the browser fetches them on each visit, to offer the install.
#   cmake -DFOLDER=DIR -DTEMPLATE=service-worker.js.in -P service-worker.cmake
if(NOT IS_DIRECTORY "${FOLDER}" OR NOT EXISTS "${TEMPLATE}")
    message(FATAL_ERROR "usage: cmake -DFOLDER=DIR -DTEMPLATE=FILE -P service-worker.cmake")
endif()
file(GLOB_RECURSE paths RELATIVE "${FOLDER}" LIST_DIRECTORIES false "${FOLDER}/*")
list(FILTER paths EXCLUDE REGEX "^service-worker\\.js$|\\.(br|gz)$")
list(SORT paths)
set(entries "")
set(lines "")
foreach(path IN LISTS paths)
    file(SHA256 "${FOLDER}/${path}" digest)
    list(APPEND entries "    \"${path}\": \"${digest}\"")
    string(APPEND lines "${path} ${digest}\n")
endforeach()
list(JOIN entries ",\n" entries)
set(NUMBRIO_WEB_FILES "{\n${entries},\n}")
string(SHA256 build "${lines}")
string(SUBSTRING "${build}" 0 16 NUMBRIO_WEB_BUILD)
configure_file("${TEMPLATE}" "${FOLDER}/service-worker.js" @ONLY)
