# What the author supplies when the program is built (NUMBRIO_AUTORE,
# NUMBRIO_COPYRIGHT, NUMBRIO_EMAIL) reaches the program through one generated
# header, and the Windows version information through the resource script;
# in both the values are escaped, so that any text builds and comes out as
# it was given.

# Text placed inside a C++ string literal: a backslash and a quote escaped.
function(numbrio_cxx_string out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Text placed inside a quoted resource-script string: a quote is written
# twice and a backslash escaped.
function(numbrio_rc_string out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\"\"" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Writes the header Settings.h into folder, from the settings in scope.
function(numbrio_settings_header folder)
    foreach(setting AUTORE COPYRIGHT EMAIL APP_ID)
        numbrio_cxx_string(NUMBRIO_CXX_${setting} "${NUMBRIO_${setting}}")
    endforeach()
    configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Settings.h.in" "${folder}/Settings.h" @ONLY)
endfunction()

# Writes the resource script (the icon and the version information) to file.
function(numbrio_resource_script file icon)
    numbrio_rc_string(NUMBRIO_RC_AUTORE "${NUMBRIO_AUTORE}")
    numbrio_rc_string(NUMBRIO_RC_COPYRIGHT "${NUMBRIO_COPYRIGHT}")
    set(NUMBRIO_RC_ICON "${icon}")
    set(NUMBRIO_RC_VERSION_COMMAS
        "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},${PROJECT_VERSION_TWEAK}")
    configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../resources/Numbrio.rc.in" "${file}" @ONLY)
endfunction()
