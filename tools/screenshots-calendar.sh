#!/bin/sh
# Screenshots of the perpetual calendar window: the real program under Xvfb + jwm, the clock
# fixed at 2024-05-01 10:20:30, a sample home (tools/sample_home.cpp) in a temporary folder.
# Each shot is a function; the window is captured with its frame.
#
#   sh tools/screenshots-calendar.sh [OUTDIR]        (default docs/screenshots)
#   sh tools/screenshots-calendar.sh OUTDIR shot...  (only the named shots)
#
# Needs the build (sh tools/build.sh) and xvfb, jwm, xdotool and imagemagick
# (tools/install-deps.sh).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=${BRAMBLET_BIN:-$ROOT/build/bramblet}
SAMPLE=${BRAMBLET_SAMPLE_HOME:-$ROOT/build/tools/bramblet-sample-home}
OUT=$(mkdir -p "${1:-$ROOT/docs/screenshots}" && cd "${1:-$ROOT/docs/screenshots}" && pwd)
[ $# -gt 0 ] && shift
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM

export BRAMBLET_NOW=2024-05-01T10:20:30
export XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime"
export LANG=C.UTF-8
# Never talks to a Bramblet the user has running.
export BRAMBLET_INSTANCE_NAME="bramblet-calendar-shots-$$"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$SAMPLE" "$WORK/home" >/dev/null

# shoot NAME TEST-COMMAND: starts the program on the sample home with --test-command, waits for
# the calendar window and saves it as OUTDIR/NAME.png.
shoot() {
    name=$1
    command=$2
    xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" sh -c '
        jwm >/dev/null 2>&1 &
        sleep 1
        "$1" --home "$2" --test-command "$3" >"$4/out.txt" 2>/dev/null &
        for _ in $(seq 50); do grep -q CALENDAR-SHOWN "$4/out.txt" 2>/dev/null && break; sleep 0.2; done
        sleep 1.5
        id=$(xdotool search --name "^万年历\$" | head -n 1)
        import -frame -window "$id" "$5"
    ' shoot "$BIN" "$WORK/home" "$command" "$WORK" "$OUT/$name.png"
    echo "$OUT/$name.png"
}

# Today (1 May 2024): 劳动节, a note and a schedule today, the weekly schedule on Fridays.
shot_today() { shoot calendar-today show-calendar:2024:5:1; }
# The same day on the 安排与记事 page.
shot_today_notes() { shoot calendar-today-notes show-calendar:2024:5:1:notes; }
# 10 May: a day with both a note and a schedule (the combined mark).
shot_both_marks() { shoot calendar-both-marks show-calendar:2024:5:10:notes; }
# 1 January 2000, the day the design describes.
shot_2000() { shoot calendar-2000-01-01 show-calendar:2000:1:1; }
# October 1582: days 1-4 and 15-31 in consecutive cells; the 15th selected.
shot_1582() { shoot calendar-1582-10 show-calendar:1582:10:15; }
# A month of 公元前: 公元前2000年 is the astronomical year -1999.
shot_bc() { shoot calendar-bc-2000 show-calendar:-1999:3:10; }
# Before 104 BC the almanac gives way to the Qin-era date (here 公元前210年).
shot_qin() { shoot calendar-qin show-calendar:-209:7:20; }
# A leap month: 闰二月 of 2023.
shot_leap() { shoot calendar-leap-2023-03 show-calendar:2023:3:22; }

if [ $# -eq 0 ]; then
    set -- today today_notes both_marks 2000 1582 bc qin leap
fi
for shot in "$@"; do
    "shot_$shot"
done
