# The web build (Qt for WebAssembly): the program as Qt's web executable with
# the fonts it carries, and beside it the page, Qt's loader and the zip of the
# static folder a school serves.

# The fonts the windows are measured in, from Debian's fonts-wine and
# fonts-liberation; a browser has none of them to lend. Only the bold Liberation
# Sans, which the main window's links take for Arial, is needed.
set(NUMBRIO_WEB_FONTS
    /usr/share/wine/fonts/tahoma.ttf
    /usr/share/wine/fonts/tahomabd.ttf
    /usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf
    CACHE STRING "The fonts the web build carries")

# numbrio_web(TARGET VERSION): TARGET (made with qt_add_executable) with its
# fonts and the web's start-up unit; the target web_folder puts the page, the
# loader, TARGET.js and TARGET.wasm in Numbrio-VERSION-web/ and zips it.
function(numbrio_web target version)
    foreach(font IN LISTS NUMBRIO_WEB_FONTS)
        if(NOT EXISTS "${font}")
            message(FATAL_ERROR "The web build carries ${font}: install fonts-wine and fonts-liberation")
        endif()
        get_filename_component(name "${font}" NAME)
        set_source_files_properties("${font}" PROPERTIES QT_RESOURCE_ALIAS "${name}")
    endforeach()
    qt_add_resources(${target} numbrio_web_fonts PREFIX /fonts FILES ${NUMBRIO_WEB_FONTS})
    # Qt's web platform is the one plugin linked in: no image plugin, as the
    # pictures are pixels already.
    qt_import_plugins(${target} EXCLUDE_BY_TYPE imageformats)
    # Linked into the program itself, so that its start-up function is kept.
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/web/Web.cpp" "${PROJECT_SOURCE_DIR}/web/Focus.cpp")

    set(folder "${CMAKE_BINARY_DIR}/Numbrio-${version}-web")
    set(page "${PROJECT_SOURCE_DIR}/web/index.html")
    add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/Numbrio-${version}-web.zip"
        COMMAND ${CMAKE_COMMAND} -E rm -rf "${folder}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
        COMMAND ${CMAKE_COMMAND} -E copy "${page}" "${CMAKE_BINARY_DIR}/qtloader.js"
            "$<TARGET_FILE_DIR:${target}>/${target}.js" "$<TARGET_FILE_DIR:${target}>/${target}.wasm" "${folder}"
        COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/resources/icons/32.png" "${folder}/favicon.png"
        COMMAND ${CMAKE_COMMAND} -E tar cf "Numbrio-${version}-web.zip" --format=zip "Numbrio-${version}-web"
        WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
        DEPENDS ${target} "${page}" "${PROJECT_SOURCE_DIR}/resources/icons/32.png"
        COMMENT "The page's folder and its zip"
        VERBATIM)
    add_custom_target(web_folder ALL DEPENDS "${CMAKE_BINARY_DIR}/Numbrio-${version}-web.zip")
endfunction()
