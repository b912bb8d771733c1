# Builds the Windows Installer package from a folder that holds Numbrio.exe,
# LEGGIMI.txt and the notices in Licenze/ (the build's `msi` target passes
# its stripped install):
#
#   cmake -DFILES=FOLDER -DVERSION=1.0.0 -DPUBLISHER=NAME -DOUTPUT=Numbrio-1.0.0-win64.msi \
#         [-DWIXL=wixl] -P dist/msi.cmake
#
# The ProductCode is derived from the version, so that a package rebuilt
# for the same version is the same product to Windows, and each new version
# a new product that upgrades the older one. wixl finds the files of the
# package beside its source, so all of them are gathered in one folder first.
# The publisher goes to wixl as a define, which it substitutes after reading
# the XML: the text stays as it is, '&' and '<' included.
cmake_minimum_required(VERSION 3.25)

foreach(name FILES VERSION PUBLISHER OUTPUT)
    if(NOT DEFINED ${name} OR "${${name}}" STREQUAL "")
        message(FATAL_ERROR "msi.cmake: -D${name}=... is needed")
    endif()
endforeach()
if(NOT VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "msi.cmake: VERSION must be MAJOR.MINOR.PATCH, as Windows Installer compares it, got '${VERSION}'")
endif()
if(NOT DEFINED WIXL)
    set(WIXL wixl)
endif()

# Any fixed name space will do; this one is Numbrio's UpgradeCode in dist/Numbrio.wxs.
string(UUID product_code NAMESPACE 27D3BE56-461B-4420-B729-D1074622BC84
    NAME "Numbrio ${VERSION} win64" TYPE SHA1 UPPER)

get_filename_component(OUTPUT "${OUTPUT}" ABSOLUTE)
set(stage "${OUTPUT}.files")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}")
file(COPY "${FILES}/Numbrio.exe" "${FILES}/LEGGIMI.txt" "${FILES}/Licenze"
    "${CMAKE_CURRENT_LIST_DIR}/Numbrio.wxs" "${CMAKE_CURRENT_LIST_DIR}/../resources/Numbrio.ico"
    DESTINATION "${stage}")
execute_process(
    COMMAND "${WIXL}" --arch x64 --output "${OUTPUT}"
        --define "Version=${VERSION}" --define "ProductCode={${product_code}}"
        --define "Publisher=${PUBLISHER}"
        "${stage}/Numbrio.wxs"
    RESULT_VARIABLE status)
file(REMOVE_RECURSE "${stage}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "msi.cmake: wixl failed (${status})")
endif()
