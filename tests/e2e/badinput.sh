#!/usr/bin/env bash
# Whatever lands in the answer box that is not the result (a megabyte of
# digits, letters, signs, control characters, emoji, right-to-left text,
# typed or pasted) is judged wrong with the sad face, a new exercise follows
# with the answer box empty, and the program goes on answering.
#   badinput.sh <Numbrio program file>
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_setup "${1:-}"

readonly MainTitle="Numbrio" BoxTitle="Applicazioni matematiche" MainClientHeight=424
readonly Caption="Numbrio - Addizioni" gx=-7 gy=-4
readonly Edit1="47 155" Edit2="203 155" Edit3="380 155"
readonly Smile="$here/../../resources/smile.jpg" Sad="$here/../../resources/sad.jpg"

at() { printf '%d %d\n' "$((gx + $1))" "$((gy + $2))"; }

face_shown()
{
    if e2e_shows_picture "$drill" $(at 330 20) "$Smile"; then echo smile
    elif e2e_shows_picture "$drill" $(at 330 20) "$Sad"; then echo sad
    else echo none; fi
}

a= b=
read_operands()
{
    a=$(e2e_box_text "$drill" $(at $Edit1)) || e2e_fail "$1: cannot read the first number"
    b=$(e2e_box_text "$drill" $(at $Edit2)) || e2e_fail "$1: cannot read the second number"
    [[ $a =~ ^(0|[1-9][0-9]?)$ && $b =~ ^(0|[1-9][0-9]?)$ ]] ||
        e2e_fail "$1: the addends '$a' and '$b' are not whole numbers from 0 to 99"
}

# judged_wrong WHAT: Enter gives the sad face with the message box; once it
# is dismissed a new exercise is on display with an empty answer box.
judged_wrong()
{
    local what=$1 shown=
    e2e_key Return
    e2e_wait_window "$BoxTitle" >/dev/null
    e2e_poll 'shown=$(face_shown); [ "$shown" != none ]' || e2e_fail "$what: no face with the message box"
    e2e_expect_eq "$shown" sad "$what: the face"
    e2e_key Return
    e2e_wait_gone "$BoxTitle"
    e2e_expect_running "$what"
    # The emptied answer box has the focus: a probe letter is all it holds.
    e2e_type q
    e2e_expect_eq "$(e2e_copy_focused)" q "$what: the answer box afterwards"
    e2e_key BackSpace
    read_operands "$what: the next exercise"
}

# paste FILE: puts the bytes of FILE on the clipboard and pastes them into
# the answer box.
paste()
{
    local file=$1
    xclip -selection clipboard -i <"$file" >/dev/null 2>&1
    e2e_poll 'cmp -s <(e2e_x xclip -o -selection clipboard 2>/dev/null) "$file"' ||
        e2e_fail "cannot put $file on the clipboard"
    e2e_click "$drill" $(at $Edit3)
    e2e_key ctrl+v
}

e2e_launch
main=$(e2e_wait_window "$MainTitle")
top=$(e2e_client_top "$main" "$MainClientHeight")
e2e_click "$main" 60 "$((top + 244))"
drill=$(e2e_wait_window "$Caption")
e2e_move "$drill" 0 0
e2e_wait_active "$drill" "$Caption opened"
read_operands "$Caption opened"

# Typed: letters, signs, a sign before the right result, spaces around it.
for typed in abc '+-*/=' '-0' ' ' '1 2' 'ventuno'; do
    e2e_click "$drill" $(at $Edit3)
    e2e_type "$typed"
    judged_wrong "typed '$typed'"
done
result=$((a + b))
for typed in "+$result" " $result" "${result} " "0$result" "$result.0" "$result,"; do
    e2e_click "$drill" $(at $Edit3)
    e2e_type "$typed"
    judged_wrong "typed '$typed' to $a + $b"
    result=$((a + b))
done

# Pasted: control characters, emoji, right-to-left text, a megabyte.
samples=$e2e_tmp/samples
mkdir -p "$samples"
printf '1\0012\0033\t4\0377' >"$samples/control"
printf '\360\237\230\200\360\237\221\215 12' >"$samples/emoji"
printf '\327\251\327\234\327\225\327\235 \330\247\331\204\330\271\330\261\330\250\331\212\330\251' >"$samples/rtl"
printf '\342\200\256%s' "$((a + b))" >"$samples/override"
head -c 1048576 /dev/zero | tr '\0' 7 >"$samples/megabyte"
for sample in control emoji rtl override megabyte; do
    paste "$samples/$sample"
    judged_wrong "pasted $sample"
done

# Still answering rightly after all that.
read_operands "after the bad input"
e2e_click "$drill" $(at $Edit3)
e2e_type "$((a + b))"
e2e_key Return
e2e_wait_window "$BoxTitle" >/dev/null
shown=
e2e_poll 'shown=$(face_shown); [ "$shown" != none ]' || e2e_fail "the right answer: no face"
e2e_expect_eq "$shown" smile "the right answer $((a + b)) to $a + $b after the bad input, the face"
e2e_key Return
e2e_wait_gone "$BoxTitle"
e2e_key alt+d
e2e_wait_gone "$Caption"
e2e_click "$main" 30 "$((top + 370))"
e2e_expect_exit 0 "Esci after the bad input"
e2e_log "passed"
