# The author's address goes into a mailto: link as it stands, so it must be
# one plain address: nothing that could add header fields, a second
# recipient or a line break to the link.
function(numbrio_check_email address result)
    if(address MATCHES "^[A-Za-z0-9._+-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*\\.[A-Za-z]+$")
        set(${result} TRUE PARENT_SCOPE)
    else()
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()
