# The web build (Qt for WebAssembly): the program as Qt's web executable with
# the fonts it carries, and beside it the page, Qt's loader and the zip of the
# static folder a school serves. The folder is an installable web app that
# works offline: a manifest with its icons, and a service worker that keeps
# the build in the browser; its large files lie beside their Brotli and gzip
# copies, for a server that sends those as they are.

# The fonts the windows are measured in, from Debian's fonts-wine and
# fonts-liberation; a browser has none of them to lend. Only the bold Liberation
# Sans, which the main window's links take for Arial, is needed.
set(NUMBRIO_WEB_FONTS
    /usr/share/wine/fonts/tahoma.ttf
    /usr/share/wine/fonts/tahomabd.ttf
    /usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf
    CACHE STRING "The fonts the web build carries")

# The link options of the web build's programs (Numbrio and bench/webfloor's
# floor). -Oz has the linker's wasm-opt optimise the whole program, Qt's code
# too, for size: 19.5 KB less with Brotli, and no slower to start (bench/web).
# Qt's code is not built for link-time optimisation, so -flto would reach only
# Numbrio's own; Emscripten's --closure needs Google's Closure Compiler.
set(NUMBRIO_WEB_LINK_OPTIONS -Oz CACHE STRING "The link options of the web build's programs")

# numbrio_web(TARGET VERSION): TARGET (made with qt_add_executable) with its
# fonts and the web's start-up unit; the target web_folder puts the page, the
# loader, TARGET.js and TARGET.wasm in Numbrio-VERSION-web/ and zips it.
function(numbrio_web target version)
    numbrio_web_subset_fonts(subset_fonts)
    qt_add_resources(${target} numbrio_web_fonts PREFIX /fonts FILES ${subset_fonts})
    # Qt's web platform is the one plugin linked in: no image plugin, as the
    # pictures are pixels already.
    qt_import_plugins(${target} EXCLUDE_BY_TYPE imageformats)
    # Linked into the program itself, so that their start-up functions are kept.
    # What a screen reader is told goes through Qt's web platform, whose
    # private headers it uses.
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/web/Web.cpp" "${PROJECT_SOURCE_DIR}/web/Focus.cpp"
                   "${PROJECT_SOURCE_DIR}/web/WebAccessibility.cpp")
    target_link_libraries(${target} PRIVATE Qt6::GuiPrivate)
    target_link_options(${target} PRIVATE ${NUMBRIO_WEB_LINK_OPTIONS})

    set(folder "${CMAKE_BINARY_DIR}/Numbrio-${version}-web")
    # The notices of Qt, the fonts and Emscripten's runtime, which the program carries.
    include(${PROJECT_SOURCE_DIR}/cmake/NumbrioNotices.cmake)
    numbrio_notices("${CMAKE_BINARY_DIR}/Licenze" qt fonts emscripten)
    set(page "${PROJECT_SOURCE_DIR}/web/index.html")
    set(zip "${CMAKE_BINARY_DIR}/Numbrio-${version}-web.zip")
    numbrio_web_icons(icons)
    set(app_files "${PROJECT_SOURCE_DIR}/web/manifest.webmanifest" "${PROJECT_SOURCE_DIR}/web/offline.js")
    set(worker "${PROJECT_SOURCE_DIR}/web/service-worker.js.in" "${PROJECT_SOURCE_DIR}/web/service-worker.cmake")
    numbrio_web_precompress(precompress "${folder}" index.html qtloader.js ${target}.js ${target}.wasm)
    add_custom_command(OUTPUT "${zip}"
        COMMAND ${CMAKE_COMMAND} -E rm -rf "${folder}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}/icons"
        COMMAND ${CMAKE_COMMAND} -E copy "${page}" "${CMAKE_BINARY_DIR}/qtloader.js"
            "$<TARGET_FILE_DIR:${target}>/${target}.js" "$<TARGET_FILE_DIR:${target}>/${target}.wasm" ${app_files} "${folder}"
        COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/resources/icons/32.png" "${folder}/favicon.png"
        COMMAND ${CMAKE_COMMAND} -E copy ${icons} "${folder}/icons"
        COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_BINARY_DIR}/Licenze" "${folder}/Licenze"
        # The worker lists every file of the folder, so it comes last but for the copies.
        COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/service-worker.js.in
            -P "${PROJECT_SOURCE_DIR}/web/service-worker.cmake"
        ${precompress}
        COMMAND ${CMAKE_COMMAND} -E tar cf "${zip}" --format=zip "Numbrio-${version}-web"
        WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
        DEPENDS ${target} "${page}" "${PROJECT_SOURCE_DIR}/resources/icons/32.png" ${icons} ${app_files} ${worker}
            "${CMAKE_BINARY_DIR}/Licenze/LEGGIMI.txt"
        COMMENT "The page's folder, its precompressed files and its zip"
        VERBATIM)
    add_custom_target(web_folder ALL DEPENDS "${zip}")
endfunction()

# numbrio_web_subset_fonts(VAR): NUMBRIO_WEB_FONTS cut down with Debian's
# pyftsubset to the characters of the windows and of what a child types on an
# Italian keyboard (Latin-1, Latin Extended-A, the general punctuation and
# the euro sign), each glyph, its kerning, every table and name kept as they
# are, but for the TrueType hinting programs, which Qt's web platform does not
# run: the same pixels (the windows compared with the unsubset build's, byte
# for byte) at a fifth of the bytes. VAR is their list, each with its file's
# own name in the resources.
function(numbrio_web_subset_fonts var)
    find_program(NUMBRIO_PYFTSUBSET pyftsubset)
    if(NOT NUMBRIO_PYFTSUBSET)
        message(FATAL_ERROR "The web build's fonts are subset with pyftsubset: install fonttools")
    endif()
    set(subsets "")
    foreach(font IN LISTS NUMBRIO_WEB_FONTS)
        if(NOT EXISTS "${font}")
            message(FATAL_ERROR "The web build carries ${font}: install fonts-wine and fonts-liberation")
        endif()
        get_filename_component(name "${font}" NAME)
        set(subset "${CMAKE_BINARY_DIR}/web-fonts/${name}")
        add_custom_command(OUTPUT "${subset}"
            COMMAND "${NUMBRIO_PYFTSUBSET}" "${font}" --output-file=${subset}
                --unicodes=U+0020-007E,U+00A0-017F,U+2000-206F,U+20AC
                "--layout-features=*" --legacy-kern --no-hinting --notdef-glyph --notdef-outline
                "--name-IDs=*" --name-legacy "--name-languages=*" --drop-tables= --no-prune-unicode-ranges
            DEPENDS "${font}"
            COMMENT "Subsetting ${name}"
            VERBATIM)
        set_source_files_properties("${subset}" PROPERTIES QT_RESOURCE_ALIAS "${name}" GENERATED ON)
        list(APPEND subsets "${subset}")
    endforeach()
    set(${var} ${subsets} PARENT_SCOPE)
endfunction()

# numbrio_web_icons(VAR): the installed web app's icons, 192 and 512 px,
# rendered from the program's icon art as resources/render renders the
# desktop's: large, then scaled down, on black. A palette of 256 colours,
# dithered, looks the same under the chalk's grain at a quarter of the bytes
# (the browser fetches them on a first visit). VAR is their list.
function(numbrio_web_icons var)
    find_program(NUMBRIO_RSVG_CONVERT rsvg-convert)
    find_program(NUMBRIO_CONVERT convert)
    if(NOT NUMBRIO_RSVG_CONVERT OR NOT NUMBRIO_CONVERT)
        message(FATAL_ERROR "The web app's icons are rendered with rsvg-convert and convert: install librsvg2-bin and imagemagick")
    endif()
    set(art "${PROJECT_SOURCE_DIR}/resources/art/icon.svg")
    set(large "${CMAKE_BINARY_DIR}/web-icons/1024.png")
    set(icons "")
    set(scale "")
    foreach(size 192 512)
        set(icon "${CMAKE_BINARY_DIR}/web-icons/${size}.png")
        list(APPEND icons "${icon}")
        list(APPEND scale COMMAND "${NUMBRIO_CONVERT}" "${large}" -background black -alpha remove -alpha off
            -filter Lanczos -resize ${size}x${size} -strip -define png:exclude-chunks=date,time "PNG8:${icon}")
    endforeach()
    add_custom_command(OUTPUT ${icons}
        COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/web-icons"
        COMMAND "${NUMBRIO_RSVG_CONVERT}" --width 1024 --height 1024 --output "${large}" "${art}"
        ${scale}
        DEPENDS "${art}"
        COMMENT "The web app's icons"
        VERBATIM)
    set(${var} ${icons} PARENT_SCOPE)
endfunction()

# numbrio_web_precompress(VAR FOLDER FILE...): in VAR, the commands that put
# FILE.br (Brotli, quality 11) and FILE.gz (gzip -9) beside each FILE of
# FOLDER, with Debian's brotli and gzip, keeping FILE.
function(numbrio_web_precompress var folder)
    find_program(NUMBRIO_BROTLI brotli)
    find_program(NUMBRIO_GZIP gzip)
    if(NOT NUMBRIO_BROTLI OR NOT NUMBRIO_GZIP)
        message(FATAL_ERROR "The web folder's files are precompressed with brotli and gzip: install brotli and gzip")
    endif()
    set(commands "")
    foreach(file IN LISTS ARGN)
        list(APPEND commands
            COMMAND "${NUMBRIO_BROTLI}" --quality=11 --keep --force "${folder}/${file}"
            COMMAND "${NUMBRIO_GZIP}" -9 --keep --force --no-name "${folder}/${file}")
    endforeach()
    set(${var} ${commands} PARENT_SCOPE)
endfunction()
