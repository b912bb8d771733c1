# Which author addresses the build accepts: run with cmake -P.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/NumbrioEmail.cmake)

set(accepted "numbrio@example.org" "mario.rossi+numbrio@scuola.example.it" "a_b-c@x-y.example")
set(rejected "" "numbrio" "@example.org" "numbrio@" "numbrio@example" "a@b.org?subject=x" "a@b.org&cc=c@d.org"
    "a@b.org,c@d.org" "a b@c.org" "a@b.org " "a%3F@b.org" "a@b..org" "mailto:a@b.org" "a@b.org\nBcc: c@d.org")

set(failures 0)
foreach(address IN LISTS accepted)
    numbrio_check_email("${address}" ok)
    if(NOT ok)
        message(SEND_ERROR "rejected a plain address: '${address}'")
    endif()
endforeach()
foreach(address IN LISTS rejected)
    string(REPLACE "\\n" "\n" address "${address}")
    numbrio_check_email("${address}" ok)
    if(ok)
        message(SEND_ERROR "accepted: '${address}'")
    endif()
endforeach()
