#!/usr/bin/env bash
# The four drills, driven as a child would: open a drill from the main window,
# read the two numbers, type answers, see the smiling or the sad face with the
# message box, go on with the next exercise, close the drill.
#   drills.sh <Numbrio program file>
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_setup "${1:-}"

readonly Smile="$here/../../resources/smile.jpg"
readonly Sad="$here/../../resources/sad.jpg"
readonly MainTitle="Numbrio" BoxTitle="Applicazioni matematiche"
readonly MainClientHeight=424
readonly ScreenWidth=1280 ScreenHeight=1024
# Answers that no exercise has: sums reach 198, differences 99, products 81,
# quotients 50.
readonly NeverRight=999

# Points inside the main window's links, in its client area.
declare -A link=(
    [Addizioni]="60 244" [Sottrazioni]="360 244" [Moltiplicazioni]="60 308"
    [Divisioni]="360 308" [Esci]="30 370"
)

main=
mainTop=

click_main()
{
    e2e_click "$main" "$1" "$((mainTop + $2))"
}

# --- the drill on display --------------------------------------------------
# Set by open_drill: its window, kind, caption, and the top-left corner of its
# green group box, from which the controls are placed.
drill=
kind=
caption=
gx=0
gy=0
closeTop=0

# at X Y: a point of the drill window given from the group box's corner.
at()
{
    printf '%d %d\n' "$((gx + $1))" "$((gy + $2))"
}

click_drill()
{
    e2e_click "$drill" $(at "$1" "$2")
}

readonly Edit1="47 155" Edit2="203 155" Edit3="380 155" Calcola="367 228"
readonly Base7="152 80"
readonly FaceX=330 FaceY=20

# open_drill LINK: clicks the link and waits for the drill's window.
open_drill()
{
    local name=$1
    case $name in
        Addizioni) kind=add caption="Numbrio - Addizioni" gx=-7 gy=-4 closeTop=264 ;;
        Sottrazioni) kind=sub caption="Numbrio- Sottrazioni" gx=1 gy=-5 closeTop=272 ;;
        Moltiplicazioni) kind=mul caption="Numbrio- Moltiplicazione" gx=1 gy=-5 closeTop=264 ;;
        Divisioni) kind=div caption="Numbrio - Divisioni" gx=0 gy=-6 closeTop=272 ;;
    esac
    click_main ${link[$name]}
    drill=$(e2e_wait_window "$caption")
    e2e_expect_windows "$name opened" "$MainTitle" "$caption"
    # Away from the middle of the screen, where the message box stands.
    e2e_move "$drill" 0 0
    e2e_wait_active "$drill" "$caption just opened"
    expect_face none "$caption just opened"
}

# close_drill WAY: closes the drill and checks that the main window is back.
close_drill()
{
    case $1 in
        alt_d) e2e_key alt+d ;;
        click_chiudi) click_drill 367 "$((closeTop + 12))" ;;
        window_manager) e2e_close "$drill" ;;
    esac
    e2e_wait_gone "$caption"
    e2e_expect_windows "$caption closed with $1" "$MainTitle"
    e2e_wait_active "$main" "$caption closed with $1: the main window"
    e2e_expect_running "$caption closed with $1"
}

# The text of the focused box, or a failure naming WHAT was expected.
focused_text()
{
    e2e_copy_focused || e2e_fail "$1: no text could be copied from the focused control"
}

# expect_answer_box TEXT WHAT: the answer box has the focus and holds TEXT.
# Types a probe letter into whatever has the focus and reads it back, then
# takes the letter away again.
expect_answer_box()
{
    local expected=$1 what=$2 text
    e2e_type q
    text=$(focused_text "$what: the answer box with the focus")
    e2e_expect_eq "$text" "${expected}q" "$what: the focused answer box"
    e2e_key End BackSpace
}

# --- the numbers ------------------------------------------------------------
a=
b=

# read_operands WHAT: reads both numbers of the exercise on display into a and
# b (this moves the focus into the number boxes).
read_operands()
{
    a=$(e2e_box_text "$drill" $(at $Edit1)) || e2e_fail "$1: cannot read the first number"
    b=$(e2e_box_text "$drill" $(at $Edit2)) || e2e_fail "$1: cannot read the second number"
    local n
    for n in "$a" "$b"; do
        [[ $n =~ ^(0|[1-9][0-9]*)$ ]] || e2e_fail "$1: '$n' is not a plain whole number ($caption shows '$a', '$b')"
    done
}

base=2 # the division base selected
# answer WHAT: checks that the exercise a, b is one the drill can give and
# prints its result.
answer()
{
    local what="$1: $caption shows $a and $b"
    case $kind in
        add)
            [ "$a" -le 99 ] && [ "$b" -le 99 ] || e2e_fail "$what: addends run from 0 to 99"
            echo $((a + b)) ;;
        sub)
            [ "$a" -le 99 ] && [ "$b" -le 99 ] || e2e_fail "$what: operands run from 0 to 99"
            [ "$a" -ge "$b" ] || e2e_fail "$what: the difference is negative"
            echo $((a - b)) ;;
        mul)
            [ "$a" -le 9 ] && [ "$b" -le 9 ] || e2e_fail "$what: factors run from 0 to 9"
            echo $((a * b)) ;;
        div)
            local largest
            case $base in 2 | 5) largest=100 ;; 3) largest=90 ;; 7) largest=70 ;; esac
            [ "$b" -eq "$base" ] || e2e_fail "$what: the divisor is not the base $base"
            [ "$a" -ge "$base" ] && [ "$a" -le "$largest" ] && [ $((a % base)) -eq 0 ] ||
                e2e_fail "$what: the dividend is not a multiple of $base from $base to $largest"
            echo $((a / base)) ;;
    esac
}

# --- the outcome -------------------------------------------------------------

face_shown()
{
    local x=$((gx + FaceX)) y=$((gy + FaceY))
    if e2e_shows_picture "$drill" "$x" "$y" "$Smile"; then
        echo smile
    elif e2e_shows_picture "$drill" "$x" "$y" "$Sad"; then
        echo sad
    else
        echo none
    fi
}

# expect_face FACE WHAT: the drill shows FACE (smile, sad, none), waiting
# for the window to be painted.
expect_face()
{
    local expected=$1 shown=
    e2e_poll 'shown=$(face_shown); [ "$shown" = "$expected" ]' ||
        e2e_fail "$2: $caption shows the face '$shown', expected '$expected'"
}

# expect_outcome FACE WHAT: the message box is up, alone above the drill, in
# the middle of the screen, and the drill shows FACE (smile for "Bravissimo",
# sad for "Mi dispiace").
expect_outcome()
{
    local face=$1 what=$2 box x y w h
    box=$(e2e_wait_window "$BoxTitle")
    e2e_expect_windows "$what: the message box" "$MainTitle" "$caption" "$BoxTitle"
    e2e_wait_active "$box" "$what: the message box"
    read -r x y w h < <(e2e_geometry "$box")
    [ $((x + w / 2 - ScreenWidth / 2)) -le 2 ] && [ $((ScreenWidth / 2 - x - w / 2)) -le 2 ] &&
        [ $((y + h / 2 - ScreenHeight / 2)) -le 30 ] && [ $((ScreenHeight / 2 - y - h / 2)) -le 30 ] ||
        e2e_fail "$what: the message box (${w}x$h at $x,$y) is not in the middle of the ${ScreenWidth}x$ScreenHeight screen"
    expect_face "$face" "$what, with the message box up"
}

# dismiss WAY WHAT: dismisses the message box; the face goes with it.
dismiss()
{
    case $1 in
        window_manager) e2e_close "$(e2e_find_window "$BoxTitle")" ;;
        *) e2e_key "$1" ;;
    esac
    e2e_wait_gone "$BoxTitle"
    e2e_expect_windows "$2: message box dismissed with $1" "$MainTitle" "$caption"
    expect_face none "$2: message box dismissed with $1"
}

# judge WAY: has the answer typed so far judged.
judge()
{
    case $1 in
        Return | KP_Enter) e2e_key "$1" ;;
        alt_c) e2e_key alt+c ;;
        click_calcola) click_drill $Calcola ;;
    esac
}

# --- one drill's road ---------------------------------------------------------

# While a drill is open, the main window takes no clicks: no link opens
# anything and "Esci" ends nothing.
expect_main_blocked()
{
    local name
    for name in Addizioni Sottrazioni Moltiplicazioni Divisioni Esci; do
        click_main ${link[$name]}
    done
    # Reading the numbers goes through the program: the clicks before it have
    # been handled by then.
    read_operands "after clicks on the main window's links"
    e2e_expect_running "$caption open, clicks on the main window's links"
    e2e_expect_windows "$caption open, clicks on the main window's links" "$MainTitle" "$caption"
}

# road ENTER JUDGE DISMISS: right answer judged with ENTER (dismissed with
# Return), a never-right answer typed straight into the emptied answer box
# (dismissed with Escape), and an off-by-one answer judged in the way JUDGE
# (dismissed in the way DISMISS).
road()
{
    local enter=$1 judge_way=$2 dismiss_way=$3 result

    read_operands "first exercise"
    result=$(answer "first exercise")
    click_drill $Edit3
    e2e_type "$result"
    judge "$enter"
    expect_outcome smile "right answer $result to $a and $b, judged with $enter"
    dismiss Return "right answer $result"

    # The next exercise is on display with the answer box empty and focused:
    # what is typed now goes straight into it.
    e2e_type "$NeverRight"
    e2e_expect_eq "$(focused_text "after the right answer")" "$NeverRight" \
        "after the right answer, typing into the focused answer box"
    e2e_key Return
    expect_outcome sad "answer $NeverRight typed after the right answer"
    dismiss Escape "answer $NeverRight"

    read_operands "after a wrong answer"
    result=$(answer "after a wrong answer")
    click_drill $Edit3
    e2e_type "$((result + 1))"
    judge "$judge_way"
    expect_outcome sad "off-by-one answer $((result + 1)) to $a and $b, judged with $judge_way"
    dismiss "$dismiss_way" "off-by-one answer"
    expect_answer_box "" "after the off-by-one answer"
}

# --- the run ---------------------------------------------------------------------

e2e_launch
main=$(e2e_wait_window "$MainTitle")
e2e_move "$main" 600 400
mainTop=$(e2e_client_top "$main" "$MainClientHeight")

# Addition: the road, the main window blocked, closed with Alt+D.
open_drill Addizioni
expect_answer_box "" "$caption at its first opening"
road Return click_calcola Escape
expect_main_blocked
close_drill alt_d

# Subtraction: the road; closed with the title bar's close while an answer is
# typed, which the next opening shows again beside a new exercise.
open_drill Sottrazioni
expect_answer_box "" "$caption at its first opening"
road Return alt_c window_manager
expect_main_blocked
click_drill $Edit3
e2e_type 4
close_drill window_manager
open_drill Sottrazioni
expect_answer_box 4 "$caption opened again after closing while typing 4"
e2e_key BackSpace
read_operands "$caption opened again"
answer "$caption opened again" >/dev/null
close_drill alt_d

# Multiplication: the road with the keypad's Enter; closed with a click on
# "Chiudi", which keeps the focus for the next opening: Space then closes it.
open_drill Moltiplicazioni
expect_answer_box "" "$caption at its first opening"
road KP_Enter Return Return
expect_main_blocked
close_drill click_chiudi
open_drill Moltiplicazioni
e2e_key space
e2e_poll '[ -z "$(e2e_find_window "$caption")" ]' ||
    e2e_fail "$caption opened after a click on Chiudi: Space did not press Chiudi, which should have the focus"
e2e_expect_windows "$caption closed with Space on Chiudi" "$MainTitle"
e2e_wait_active "$main" "$caption closed with Space on Chiudi: the main window"

# Division: opens at base 2 with 100 : 2.
open_drill Divisioni
base=2
expect_answer_box "" "$caption at its first opening"
read_operands "$caption opened"
e2e_expect_eq "$a : $b" "100 : 2" "$caption opened: the start exercise"
road Return Return Return
expect_main_blocked

# Base 7 shows 70 : 7 at once, keeps the typed answer and gives the focus back
# to the answer box; the answer 10 is then right.
click_drill $Edit3
e2e_type 10
click_drill $Base7
base=7
e2e_expect_eq "$(focused_text "base 7 chosen")" 10 "base 7 chosen with 10 typed: the focused answer box"
read_operands "base 7 chosen"
e2e_expect_eq "$a : $b" "70 : 7" "base 7 chosen: the start exercise"
click_drill $Edit3
e2e_key End Return
expect_outcome smile "answer 10 to 70 : 7"
dismiss Return "answer 10 to 70 : 7"
for round in 1 2; do
    read_operands "base 7, exercise $round after the start"
    result=$(answer "base 7, exercise $round after the start")
    click_drill $Edit3
    e2e_type "$result"
    e2e_key Return
    expect_outcome smile "base 7: answer $result to $a : $b"
    dismiss Return "base 7: answer $result"
done
close_drill alt_d

# Opened again, it starts over at base 2 with 100 : 2.
open_drill Divisioni
base=2
expect_answer_box "" "$caption opened again after base 7"
read_operands "$caption opened again after base 7"
e2e_expect_eq "$a : $b" "100 : 2" "$caption opened again after base 7: the start exercise"
click_drill $Edit3
e2e_type 50
e2e_key Return
expect_outcome smile "answer 50 to 100 : 2"
dismiss Return "answer 50 to 100 : 2"
read_operands "base 2 after 100 : 2"
answer "base 2 after 100 : 2" >/dev/null
close_drill window_manager

click_main ${link[Esci]}
e2e_expect_exit 0 "Esci after the drills"
e2e_log "passed"
