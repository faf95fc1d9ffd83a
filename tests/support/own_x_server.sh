#!/usr/bin/env bash
# own_x_server.sh COMMAND [ARGUMENT...]: runs COMMAND on a virtual X server of its own and
# ends the server with it; the command's status is the script's.
#
# The server chooses its display number itself (-displayfd), so servers started at the same
# moment, by CTest's parallel entries or by other programs on the machine, never share one.
# It admits only clients holding its random cookie (XAUTHORITY, handed to COMMAND and its
# children with DISPLAY), so no other program's window can open on it, and it does not reset
# when its last client leaves: the tests connect and disconnect often.
# Exits 77 (skipped) when Xvfb is not installed, 1 when the server does not start.
set -u

if ! command -v Xvfb >/dev/null 2>&1 || ! command -v xauth >/dev/null 2>&1; then
    echo "own_x_server: Xvfb or xauth is missing (Debian packages xvfb, xauth): skipped" >&2
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/own_x_server.XXXXXX") || exit 1
server=0
finish() {
    if ((server)); then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# The server reads every cookie of its file whatever display the entry names; a client finds
# its cookie by the display number, added once the server has told it.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
: >"$work/auth" && xauth -q -f "$work/auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie" || exit 1
mkfifo "$work/number" || exit 1
Xvfb -displayfd 3 -auth "$work/auth" -screen 0 1280x1024x24 -noreset -nolisten tcp \
    3>"$work/number" 2>"$work/server.log" &
server=$!
# The number comes once the server accepts connections; a server that fails closes the pipe
# and the read ends at once.
number=""
read -r -t 60 number <"$work/number"
if [[ ! "$number" =~ ^[0-9]+$ ]]; then
    echo "own_x_server: Xvfb gave no display number within a minute; its log:" >&2
    cat "$work/server.log" >&2
    exit 1
fi
xauth -q -f "$work/auth" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie" || exit 1

DISPLAY=":$number" XAUTHORITY="$work/auth" "$@"
