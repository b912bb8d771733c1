#!/usr/bin/env bash
# The author window's mail link, through the real desktop route: Qt hands the
# "mailto:" target to xdg-open, which starts the default mail handler. Here the
# handler is a small script that writes down the target it is given.
# With no handler the click changes nothing; with one, each click makes one
# request for exactly "mailto:" and the author's address, and the author
# window stays open throughout.
#   mail.sh <Numbrio program file> <the author's address, NUMBRIO_EMAIL>
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
e2e_setup "${1:-}"
address=${2:-}
[ -n "$address" ] || e2e_fail "usage: ${0##*/} <Numbrio program file> <author's e-mail address>"
for tool in xdg-open xdg-mime; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is missing: run script/bootstrap"
done

readonly MainTitle="Numbrio" AuthorTitle="Info autore"
readonly Target="mailto:$address"
# A point inside "Send me an e-mail": the panel lies at 64, 8 of the author
# window, the link at 16, 88 of the panel.
readonly Link="110 104"

# The recording mail handler; the desktop learns of it further on. The
# system's own handlers are out of sight, so that no real mail program starts.
readonly Requests="$e2e_tmp/requests"
mkdir -p "$e2e_tmp/bin" "$e2e_tmp/system" "$XDG_DATA_HOME/applications"
export XDG_DATA_DIRS="$e2e_tmp/system"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$Requests" >"$e2e_tmp/bin/record-mail"
chmod +x "$e2e_tmp/bin/record-mail"
# Without a mail handler xdg-open falls back to a web browser: none here.
export BROWSER=false

requests()
{
    if [ -f "$Requests" ]; then wc -l <"$Requests"; else echo 0; fi
}

# --- open the author window from the "?" menu

e2e_launch
main=$(e2e_wait_window "$MainTitle")
e2e_wait_active "$main" "at start-up, the main window"
e2e_key alt+f
sleep 0.3
e2e_key Right
sleep 0.3
e2e_key a
author=$(e2e_wait_window "$AuthorTitle")
e2e_wait_active "$author" "the author window"

# --- no mail handler: nothing happens, nothing is shown

e2e_expect_eq "$(xdg-mime query default x-scheme-handler/mailto)" "" "the mailto handler before one is set up"
e2e_click "$author" $Link
sleep 1
e2e_expect_running "a click on the link with no mail handler"
e2e_expect_windows "a click on the link with no mail handler" "$MainTitle" "$AuthorTitle"
e2e_expect_eq "$(requests)" 0 "requests with no mail handler"

# --- the recording handler as the default: two clicks, two requests

cat >"$XDG_DATA_HOME/applications/numbrio-e2e-mail.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Numbrio e2e mail recorder
Exec=$e2e_tmp/bin/record-mail %u
MimeType=x-scheme-handler/mailto;
NoDisplay=true
EOF
xdg-mime default numbrio-e2e-mail.desktop x-scheme-handler/mailto
e2e_expect_eq "$(xdg-mime query default x-scheme-handler/mailto)" numbrio-e2e-mail.desktop \
    "the default mailto handler"

for click in 1 2; do
    e2e_click "$author" $Link
    e2e_poll '[ "$(requests)" -ge "$click" ]' ||
        e2e_fail "click $click on the link: the mail handler got no request"
    e2e_expect_eq "$(sed -n "${click}p" "$Requests")" "$Target" "request $click"
    e2e_expect_windows "after click $click on the link" "$MainTitle" "$AuthorTitle"
done

# --- close politely: OK has the focus, Enter presses it; then the main window

e2e_key Return
e2e_wait_gone "$AuthorTitle"
e2e_close "$main"
e2e_expect_exit 0 "closing the main window after the mail requests"
e2e_expect_eq "$(requests)" 2 "requests after two clicks"
e2e_log "passed"
