# The notices of the code of others that a package carries: Qt, linked into
# the program on Windows and on the web; the MinGW-w64 runtime, linked in on
# Windows; and on the web the fonts the program carries and Emscripten's
# runtime. Each notice is the file that Debian installs with what the build
# used (its copyright file, or a licence in /usr/share/common-licenses),
# copied when the build is configured, so that nothing of it is kept in the
# tree and each text is that of the very copy that was built in. The folder's
# LEGGIMI.txt says in Italian what each file is, and what the LGPL allows.
include_guard(GLOBAL)

# Debian's account of qtbase: the authors and licences of Qt and of the
# third-party code inside it (zlib, libpng, HarfBuzz, PCRE2, the web's DejaVu fonts...).
# (Debian 12 names its package libqt6core6, Debian 13 libqt6core6t64.)
file(GLOB NUMBRIO_QT_COPYRIGHT_FOUND /usr/share/doc/libqt6core6*/copyright)
list(SORT NUMBRIO_QT_COPYRIGHT_FOUND)
if(NUMBRIO_QT_COPYRIGHT_FOUND)
    list(GET NUMBRIO_QT_COPYRIGHT_FOUND -1 NUMBRIO_QT_COPYRIGHT_FOUND)
endif()
set(NUMBRIO_QT_COPYRIGHT "${NUMBRIO_QT_COPYRIGHT_FOUND}" CACHE FILEPATH
    "The authors and licences of the Qt the program is linked with (Debian's copyright file of qtbase)")

# numbrio_notices(FOLDER PART...): FOLDER with the notices of each PART (qt,
# mingw, fonts, emscripten) and their index, LEGGIMI.txt; a file is written
# only when its text changes.
function(numbrio_notices folder)
    set(files "")
    # notice(NAME SOURCE WHAT): SOURCE copied as NAME, with its line in the index.
    macro(notice name source what)
        if(NOT EXISTS "${source}")
            message(FATAL_ERROR "The notice ${name} is a copy of '${source}', which is missing "
                "(script/bootstrap installs what the Windows and web builds need)")
        endif()
        configure_file("${source}" "${folder}/${name}" COPYONLY)
        string(APPEND files "  ${name}: ${what}\n")
    endmacro()
    set(licenses /usr/share/common-licenses)
    set(text "Numbrio ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH} contiene, oltre al proprio codice, quello di\n"
        "altri, ciascuno sotto la sua licenza.\n")
    string(CONCAT text ${text})
    if(qt IN_LIST ARGN)
        notice(Qt.txt "${NUMBRIO_QT_COPYRIGHT}"
            "gli autori e le licenze di Qt e del codice di terzi che contiene")
        notice(LGPL-3.txt ${licenses}/LGPL-3 "GNU Lesser General Public License, versione 3")
        notice(GPL-3.txt ${licenses}/GPL-3 "GNU General Public License, versione 3, su cui la LGPL-3 si basa")
        string(APPEND text "\n"
            "Qt ${Qt6_VERSION} (The Qt Company e altri) è collegato staticamente nel programma, sotto\n"
            "la GNU Lesser General Public License versione 3 (LGPL-3). La LGPL-3 lascia a chi\n"
            "riceve Numbrio il diritto di usarlo con un'altra Qt, anche modificata: compilando\n"
            "Numbrio dai suoi sorgenti con quella Qt, o collegando con essa i file oggetto di\n"
            "Numbrio. Questa Qt è compilata dal pacchetto sorgente qt6-base di Debian\n"
            "(https://sources.debian.org/src/qt6-base/); i sorgenti o i file oggetto di\n"
            "Numbrio li dà l'autore a chi li chiede: ${NUMBRIO_EMAIL}\n")
    endif()
    if(mingw IN_LIST ARGN)
        notice(MinGW-w64.txt /usr/share/doc/mingw-w64-common/copyright
            "il supporto di MinGW-w64 (winpthreads e altro), collegato nel programma")
        string(APPEND text "\n"
            "Sono collegati nel programma anche il supporto di MinGW-w64 (MinGW-w64.txt) e le\n"
            "librerie di GCC, che la GCC Runtime Library Exception lascia usare liberamente.\n")
    endif()
    if(fonts IN_LIST ARGN)
        notice(Tahoma.txt /usr/share/doc/fonts-wine/copyright
            "i caratteri di Wine, fra cui Tahoma, sotto la LGPL 2.1 o successiva")
        notice(LGPL-2.1.txt ${licenses}/LGPL-2.1 "GNU Lesser General Public License, versione 2.1")
        notice(Liberation.txt /usr/share/doc/fonts-liberation/copyright
            "i caratteri Liberation, sotto la SIL Open Font License 1.1")
        string(APPEND text "\n"
            "Il programma porta con sé i caratteri Tahoma e Tahoma grassetto di Wine (LGPL 2.1\n"
            "o successiva) e Liberation Sans grassetto (SIL Open Font License 1.1).\n")
    endif()
    if(emscripten IN_LIST ARGN)
        notice(Emscripten.txt /usr/share/doc/emscripten/copyright
            "il supporto di Emscripten per il web (musl, libc++ e altro)")
    endif()
    # Begun with the UTF-8 byte order mark, by which Notepad and a browser
    # served the file as plain text with no charset know it from Windows-1252.
    string(ASCII 239 187 191 bom)
    set(index "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/notices-index.txt")
    file(WRITE "${index}" "${bom}${text}\nI file di questa cartella:\n  LEGGIMI.txt: questo file\n${files}")
    configure_file("${index}" "${folder}/LEGGIMI.txt" COPYONLY)
endfunction()
