# shellcheck shell=bash
# Helpers for the end-to-end tests, which drive the real Numbrio program in a
# private X server the way a child would: with the mouse and the keyboard.
#
# A script runs with `set -eu`, so that a helper failing inside a command
# substitution ends it too. It sources this file, calls e2e_setup once, then
# e2e_launch for each run of the program:
#
#     source "$(dirname "$0")/lib.sh"
#     e2e_setup "$1"                   # the Numbrio program file
#     e2e_launch
#     main=$(e2e_wait_window Numbrio)
#     e2e_click "$main" 40 240
#     ...
#     e2e_close "$main"
#     e2e_expect_exit 0
#
# What it sets up:
# - a private Xvfb (a free display chosen by Xvfb itself), 96 dpi, with openbox
#   as the window manager, so that closing goes through the window manager's
#   close request as it would on a desktop;
# - a temporary HOME and XDG directories, so nothing of the caller's is read
#   or written;
# - each run of the program under its own dbus-run-session, in its own process
#   group: a Qt program without a session bus would start a dbus-daemon of its
#   own that outlives it.
# Everything started here is ended by an EXIT trap, by process id. $e2e_tmp is
# a scratch directory that goes with it.
#
# Every wait is bounded by E2E_TIMEOUT seconds (default 10) and fails with a
# message; nothing here can hang.
#
# Reading what the program shows, black-box:
# - Text of an edit box (the operands, the answer box): e2e_box_text clicks
#   into the box, selects all and copies (Ctrl+A, Ctrl+C), then reads the X
#   clipboard with xclip. The clipboard is first filled with a marker, so a
#   copy that did not happen is told apart from a real value.
# - Which picture a window shows: e2e_shows_picture crops the window's own
#   image (ImageMagick's import) and compares it with a reference
#   picture; the outcome of an answer is told by the smiling or the sad face
#   that the exercise window shows while the message box is up.
# - The message box itself cannot be read (its text is not selectable), only
#   found by its caption.

E2E_TIMEOUT=${E2E_TIMEOUT:-10}
E2E_POLL=0.05

e2e_tmp=
e2e_program=
e2e_xvfb_pid=
e2e_wm_pid=
e2e_run_pid=   # dbus-run-session, leader of the program's process group
e2e_run_log=
e2e_marker=

# --- reporting ---------------------------------------------------------------

e2e_log()
{
    printf '%s: %s\n' "${0##*/}" "$*" >&2
}

# Reports a failed check, with what is on the screen, and ends the script.
e2e_fail()
{
    printf '%s: FAIL: %s\n' "${0##*/}" "$*" >&2
    if [ -n "$e2e_xvfb_pid" ]; then
        printf '  windows on screen:\n' >&2
        e2e_window_names | sed 's/^/    /' >&2
    fi
    if [ -n "$e2e_run_log" ] && [ -s "$e2e_run_log" ]; then
        printf '  program output:\n' >&2
        # Less the session bus's complaint that it may not raise its file limit.
        grep -v 'Failed to set fd limit' "$e2e_run_log" | sed 's/^/    /' >&2
    fi
    exit 1
}

# e2e_expect_eq ACTUAL EXPECTED MESSAGE
e2e_expect_eq()
{
    [ "$1" = "$2" ] || e2e_fail "$3: expected '$2', got '$1'"
}

# --- setup and cleanup -------------------------------------------------------

e2e_cleanup()
{
    local status=$?
    trap - EXIT
    set +e
    e2e_kill_program
    if [ -n "$e2e_wm_pid" ]; then
        kill "$e2e_wm_pid" 2>/dev/null
        wait "$e2e_wm_pid" 2>/dev/null
    fi
    # Ending the X server also ends the xclip helpers that offer the marker.
    if [ -n "$e2e_xvfb_pid" ]; then
        kill "$e2e_xvfb_pid" 2>/dev/null
        wait "$e2e_xvfb_pid" 2>/dev/null
    fi
    [ -n "$e2e_tmp" ] && rm -rf "$e2e_tmp"
    exit "$status"
}

# e2e_setup PROGRAM: checks the tools, starts the X server and the window
# manager, and installs the cleanup trap.
e2e_setup()
{
    e2e_program=$1
    [ -n "$e2e_program" ] && [ -x "$e2e_program" ] || e2e_fail "usage: ${0##*/} <Numbrio program file>"
    local tool
    for tool in Xvfb openbox xdotool wmctrl xprop xwininfo xclip import compare dbus-run-session setsid timeout; do
        command -v "$tool" >/dev/null || e2e_fail "$tool is missing: run script/bootstrap"
    done

    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM
    e2e_tmp=$(mktemp -d "${TMPDIR:-/tmp}/numbrio-e2e.XXXXXX")
    mkdir -p "$e2e_tmp/home" "$e2e_tmp/config" "$e2e_tmp/cache" "$e2e_tmp/data" "$e2e_tmp/runtime"
    chmod 700 "$e2e_tmp/runtime"
    export HOME="$e2e_tmp/home"
    export XDG_CONFIG_HOME="$e2e_tmp/config" XDG_CACHE_HOME="$e2e_tmp/cache"
    export XDG_DATA_HOME="$e2e_tmp/data" XDG_RUNTIME_DIR="$e2e_tmp/runtime"
    export XAUTHORITY="$e2e_tmp/home/.Xauthority"
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
    unset QT_STYLE_OVERRIDE DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
    export LC_ALL=C.UTF-8

    # Xvfb picks a free display and writes its number once it takes clients.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$e2e_tmp/display" \
        >"$e2e_tmp/xvfb.log" 2>&1 &
    e2e_xvfb_pid=$!
    local display
    e2e_poll 'grep -qs "^[0-9][0-9]*$" "$e2e_tmp/display"' ||
        { cat "$e2e_tmp/xvfb.log" >&2; e2e_xvfb_pid=; e2e_fail "Xvfb did not start"; }
    read -r display <"$e2e_tmp/display"
    export DISPLAY=":$display"

    openbox --sm-disable >"$e2e_tmp/openbox.log" 2>&1 &
    e2e_wm_pid=$!
    e2e_poll 'wmctrl -m >/dev/null 2>&1' || e2e_fail "openbox did not start"
}

# e2e_launch [NAME=VALUE...]: starts the program, with these variables added
# to its environment (PATH=... to put a stand-in for a system tool first);
# e2e_expect_exit collects it.
e2e_launch()
{
    [ -z "$e2e_run_pid" ] || e2e_fail "the program is already running"
    e2e_run_log="$e2e_tmp/program.log"
    : >"$e2e_run_log"
    # Its own session, so its process group is ended whole, never anything else.
    setsid env "$@" dbus-run-session -- "$e2e_program" </dev/null >"$e2e_run_log" 2>&1 &
    e2e_run_pid=$!
}

# Whether the program (its dbus-run-session) is still running.
e2e_running()
{
    [ -n "$e2e_run_pid" ] && kill -0 "$e2e_run_pid" 2>/dev/null
}

e2e_kill_program()
{
    [ -n "$e2e_run_pid" ] || return 0
    kill -TERM -- "-$e2e_run_pid" 2>/dev/null
    local _
    for _ in $(seq 40); do
        kill -0 "$e2e_run_pid" 2>/dev/null || break
        sleep "$E2E_POLL"
    done
    kill -KILL -- "-$e2e_run_pid" 2>/dev/null
    wait "$e2e_run_pid" 2>/dev/null
    e2e_run_pid=
}

# e2e_expect_exit STATUS [WHAT]: the program ends within the time limit with
# STATUS as its exit status.
e2e_expect_exit()
{
    local expected=$1 what=${2:-the program}
    e2e_poll '! e2e_running' || e2e_fail "$what: the program is still running ${E2E_TIMEOUT}s later"
    local status=0
    wait "$e2e_run_pid" || status=$?
    e2e_run_pid=
    e2e_expect_eq "$status" "$expected" "$what: exit status"
}

# e2e_expect_running WHAT: the program has not ended.
e2e_expect_running()
{
    e2e_running || e2e_fail "$1: the program has ended"
}

# --- waiting -----------------------------------------------------------------

# e2e_poll 'CONDITION' [SECONDS]: evaluates CONDITION until it holds; fails
# (status 1) after SECONDS, E2E_TIMEOUT by default.
# CONDITION sees the caller's local variables, not its positional parameters.
e2e_poll()
{
    local _poll_condition=$1 _poll_deadline=$((SECONDS + ${2:-$E2E_TIMEOUT}))
    while ! eval "$_poll_condition"; do
        [ "$SECONDS" -lt "$_poll_deadline" ] || return 1
        sleep "$E2E_POLL"
    done
}

# --- windows -----------------------------------------------------------------

# X tools, each bounded in time.
e2e_x()
{
    timeout 5 "$@"
}

# The window's title as the window manager shows it (_NET_WM_NAME).
e2e_window_name()
{
    e2e_x xprop -id "$1" -notype _NET_WM_NAME 2>/dev/null |
        sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p'
}

# The windows on screen, as the window manager lists them: "id title" lines.
# Hidden windows are not in the list.
e2e_windows()
{
    local id
    for id in $(e2e_x wmctrl -l 2>/dev/null | awk '{print $1}'); do
        printf '%d %s\n' "$id" "$(e2e_window_name "$id")"
    done
}

# The titles of the windows on screen, sorted, one a line.
e2e_window_names()
{
    e2e_windows | cut -d' ' -f2- | LC_ALL=C sort
}

# e2e_find_window TITLE: the id of the window on screen with exactly TITLE.
e2e_find_window()
{
    e2e_windows | awk -v title="$1" '{ id = $1; sub(/^[0-9]+ /, "") } $0 == title { print id; exit }'
}

# e2e_wait_window TITLE: waits for a window with exactly TITLE; prints its id.
e2e_wait_window()
{
    local title=$1 id=
    e2e_poll 'id=$(e2e_find_window "$title"); [ -n "$id" ]' ||
        e2e_fail "no window titled '$1' appeared within ${E2E_TIMEOUT}s"
    # Mapped is not yet viewable: wait until it can take input.
    e2e_poll 'e2e_x xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable"' ||
        e2e_fail "the window titled '$1' never became viewable"
    printf '%s\n' "$id"
}

# e2e_wait_gone TITLE: waits until no window titled TITLE is on screen.
e2e_wait_gone()
{
    local title=$1
    e2e_poll '[ -z "$(e2e_find_window "$title")" ]' ||
        e2e_fail "the window titled '$1' is still on screen ${E2E_TIMEOUT}s later"
}

# e2e_expect_windows WHAT TITLE...: exactly these windows are on screen.
e2e_expect_windows()
{
    local what=$1
    shift
    local expected actual
    expected=$(printf '%s\n' "$@" | LC_ALL=C sort)
    actual=$(e2e_window_names)
    [ "$actual" = "$expected" ] ||
        e2e_fail "$what: the windows on screen are [$(paste -sd'|' <<<"$actual")], expected [$(paste -sd'|' <<<"$expected")]"
}

# e2e_active_window: the id of the window that has the keyboard focus.
e2e_active_window()
{
    e2e_x xdotool getactivewindow 2>/dev/null
}

# e2e_wait_active ID WHAT: waits until window ID is the active one.
e2e_wait_active()
{
    local id=$1
    e2e_poll '[ "$(e2e_active_window)" = "$id" ]' || e2e_fail "$2: the window is not active"
}

# e2e_geometry ID: "x y width height" of the window's own area on the screen.
e2e_geometry()
{
    e2e_x xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}

# e2e_client_top ID CLIENT_HEIGHT: where a window's client area of
# CLIENT_HEIGHT pixels begins, below what stands above it (a menu bar).
e2e_client_top()
{
    local height
    height=$(e2e_geometry "$1" | cut -d' ' -f4)
    printf '%d\n' "$((height - $2))"
}

# e2e_move ID X Y: moves the window (its inside) to X, Y on the screen and
# waits until it is there.
e2e_move()
{
    local id=$1 x=$2 y=$3
    e2e_x xdotool windowmove "$id" "$x" "$y" || e2e_fail "cannot move window $id"
    e2e_poll '[ "$(e2e_geometry "$id" | cut -d" " -f1)" -ge "$x" ] &&
              [ "$(e2e_geometry "$id" | cut -d" " -f2)" -ge "$y" ] &&
              [ "$(e2e_geometry "$id" | cut -d" " -f1)" -le "$((x + 20))" ] &&
              [ "$(e2e_geometry "$id" | cut -d" " -f2)" -le "$((y + 40))" ]' ||
        e2e_fail "window $id did not move to $x,$y"
}

# e2e_close ID: the window manager's close request, as the title bar's close
# button sends it (never a forced destruction of the window).
e2e_close()
{
    e2e_x wmctrl -i -c "$1" || e2e_fail "cannot ask the window manager to close window $1"
}

# --- mouse and keyboard ------------------------------------------------------

# e2e_click ID X Y: a left click at X, Y inside window ID.
e2e_click()
{
    if [ -n "$e2e_run_pid" ] && ! e2e_running; then
        e2e_fail "the program has ended before the click at $2,$3 in window $1"
    fi
    e2e_x xdotool mousemove --window "$1" "$2" "$3" click 1 2>/dev/null ||
        e2e_fail "cannot click at $2,$3 in window $1 (is it gone?)"
}

# e2e_press ID X Y / e2e_release ID X Y: the left button pressed at one place
# and released at another (the ids may differ; "root" for screen coordinates).
e2e_press()
{
    e2e_pointer "$@"
    e2e_x xdotool mousedown 1 || e2e_fail "cannot press the mouse button"
}

e2e_release()
{
    e2e_pointer "$@"
    e2e_x xdotool mouseup 1 || e2e_fail "cannot release the mouse button"
}

e2e_pointer()
{
    if [ "$1" = root ]; then
        e2e_x xdotool mousemove "$2" "$3"
    else
        e2e_x xdotool mousemove --window "$1" "$2" "$3"
    fi || e2e_fail "cannot move the pointer to $2,$3 in $1 (is the window gone?)"
}

# e2e_type TEXT: types TEXT into the window that has the focus.
e2e_type()
{
    e2e_x xdotool type --delay 15 -- "$1" || e2e_fail "cannot type '$1'"
}

# e2e_key KEY...: presses keys (xdotool names: Return, KP_Enter, alt+d...).
e2e_key()
{
    e2e_x xdotool key --delay 15 "$@" || e2e_fail "cannot press $*"
}

# --- reading what is shown ---------------------------------------------------

# e2e_copy_focused: the text of the focused edit box, read by selecting it all
# and copying it. Prints nothing and fails when nothing was copied.
e2e_copy_focused()
{
    e2e_marker="numbrio-e2e-marker-$RANDOM$RANDOM"
    # xclip keeps the marker on offer until the program takes the clipboard.
    printf '%s' "$e2e_marker" | xclip -selection clipboard -i >/dev/null 2>&1
    e2e_poll '[ "$(e2e_x xclip -o -selection clipboard 2>/dev/null)" = "$e2e_marker" ]' 2 ||
        e2e_fail "cannot put a marker on the clipboard"
    e2e_key ctrl+a ctrl+c
    local text=
    # An empty box copies nothing, so the marker stays: a short wait suffices.
    e2e_poll 'text=$(e2e_x xclip -o -selection clipboard 2>/dev/null); [ "$text" != "$e2e_marker" ]' 2 ||
        return 1
    printf '%s\n' "$text"
}

# e2e_box_text ID X Y: clicks into the edit box at X, Y of window ID (which
# gives it the focus) and prints its text.
e2e_box_text()
{
    e2e_click "$1" "$2" "$3"
    e2e_copy_focused
}

# e2e_shows_picture ID X Y PICTURE: whether window ID shows the picture file
# PICTURE (any format ImageMagick reads) with its top-left corner at X, Y.
e2e_shows_picture()
{
    local id=$1 x=$2 y=$3 picture=$4 size distortion
    size=$(identify -format '%wx%h' "$picture") || e2e_fail "cannot read $picture"
    e2e_x import -silent -window "$id" -crop "$size+$x+$y" +repage "$e2e_tmp/shot.png" 2>/dev/null ||
        return 1
    # Normalised root mean square error, 0 for identical pictures; JPEG decoders
    # may differ a little.
    distortion=$(compare -metric RMSE "$e2e_tmp/shot.png" "$picture" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
    [ -n "$distortion" ] && awk -v d="$distortion" 'BEGIN { exit !(d < 0.05) }'
}
