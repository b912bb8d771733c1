# The documents of the Debian package, from the settings in scope: the
# machine-readable copyright file, the changelog and the manual page
# Numbrio.6, whose sources are in dist/debian/. The author's name and address
# go in as they were given, escaped for each format.

# A value in a field of a Debian control-style file: each line after the
# first indented by one space, and an empty line written " ." as the format asks.
function(numbrio_deb822_text out value)
    string(STRIP "${value}" value)
    string(REPLACE "\n" "\n " value "${value}")
    set(before "")
    while(NOT before STREQUAL value)
        set(before "${value}")
        string(REPLACE "\n \n" "\n .\n" value "${value}")
    endwhile()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Text in the body of a manual page: a backslash written as roff's \e, lines
# joined, and "\&" before it, so that a leading "." or "'" is no request.
function(numbrio_roff_text out value)
    string(REPLACE "\\" "\\e" value "${value}")
    string(REGEX REPLACE "[\r\n]+" " " value "${value}")
    set(${out} "\\&${value}" PARENT_SCOPE)
endfunction()

# Writes copyright, changelog and Numbrio.6 into folder. Needs NUMBRIO_AUTORE,
# NUMBRIO_EMAIL, NUMBRIO_COPYRIGHT, NUMBRIO_HOMEPAGE, NUMBRIO_LICENSE (the
# AppStream licence), NUMBRIO_VERSION and NUMBRIO_RELEASE_DATE.
function(numbrio_debian_documents folder)
    set(source "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../dist/debian")
    string(REGEX REPLACE "[\r\n]+" " " name "${NUMBRIO_AUTORE}")
    numbrio_deb822_text(NUMBRIO_DEB_CONTACT "${name} <${NUMBRIO_EMAIL}>")
    numbrio_deb822_text(NUMBRIO_DEB_COPYRIGHT "${NUMBRIO_COPYRIGHT}")
    numbrio_deb822_text(NUMBRIO_DEB_HOMEPAGE "${NUMBRIO_HOMEPAGE}")
    numbrio_roff_text(NUMBRIO_ROFF_AUTORE "${NUMBRIO_AUTORE}")
    string(REPLACE "\\" "\\e" NUMBRIO_ROFF_EMAIL "${NUMBRIO_EMAIL}")
    foreach(document copyright changelog Numbrio.6)
        configure_file("${source}/${document}.in" "${folder}/${document}" @ONLY)
    endforeach()
endfunction()
