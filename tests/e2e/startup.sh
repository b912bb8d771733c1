#!/usr/bin/env bash
# Start-up shows the main window alone; each way of closing it ends the
# program with status 0; a press on "Esci" released elsewhere ends nothing.
#   startup.sh <Numbrio program file>
set -eu
source "$(dirname "$0")/lib.sh"
e2e_setup "${1:-}"

readonly MainTitle="Numbrio"
readonly ClientWidth=630 ClientHeight=424
# Points inside the links, in the main window's client area.
readonly Esci="30 370" Addizioni="60 244"

main=
top=

# Starts the program and checks what start-up shows.
start()
{
    e2e_launch
    main=$(e2e_wait_window "$MainTitle")
    e2e_expect_windows "at start-up" "$MainTitle"
    e2e_wait_active "$main" "at start-up, the main window"
    local width
    width=$(e2e_geometry "$main" | cut -d' ' -f3)
    e2e_expect_eq "$width" "$ClientWidth" "width of the main window"
    top=$(e2e_client_top "$main" "$ClientHeight")
    [ "$top" -gt 0 ] || e2e_fail "the main window has no menu bar above its $ClientHeight pixels of client area"
}

# e2e_click at client coordinates of the main window.
click_main()
{
    e2e_click "$main" "$1" "$((top + $2))"
}

# --- every way of closing the main window ends the program with status 0

close_with_window_manager() { e2e_close "$main"; }
close_with_esci() { click_main $Esci; }
close_with_menu() { e2e_key alt+f c; }

for way in window_manager esci menu; do
    start
    "close_with_$way"
    e2e_expect_exit 0 "closing the main window with $way"
done

# --- a press on "Esci" released somewhere else ends nothing

start
e2e_move "$main" 100 100
read -r mainX mainY _ _ < <(e2e_geometry "$main")

# Where the button is released: "window x y" or "root x y" for the screen.
releases=(
    "bare background|$main 300 $((top + 400))"
    "picture|$main 500 $((top + 100))"
    "link Moltiplicazioni|$main 100 $((top + 300))"
    "outside the window|root $((mainX + ClientWidth + 100)) $((mainY + 100))"
)
for release in "${releases[@]}"; do
    place=${release%%|*}
    read -r -a at <<<"${release#*|}"
    read -r x y <<<"$Esci"
    e2e_press "$main" "$x" "$((top + y))"
    e2e_release "${at[@]}"
    # A click that opens a window proves that the release has been handled.
    click_main $Addizioni
    drill=$(e2e_wait_window "Numbrio - Addizioni")
    e2e_expect_running "press on Esci released on the $place"
    e2e_expect_windows "press on Esci released on the $place, then a click on Addizioni" \
        "$MainTitle" "Numbrio - Addizioni"
    e2e_close "$drill"
    e2e_wait_gone "Numbrio - Addizioni"
done

click_main $Esci
e2e_expect_exit 0 "Esci after the presses released elsewhere"
e2e_log "passed"
