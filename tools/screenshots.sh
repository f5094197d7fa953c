#!/bin/sh
# Screenshots of the running program for docs/screenshots/, taken on a virtual X display
# (Xvfb) with a window manager that has a tray (jwm), a fixed date and the sample home of
# tools/sample_home.cpp.
#
#   sh tools/screenshots.sh [SHOT...]       (all shots when none is named)
#
# BUILD_DIR (default ./build) must hold the build (sh tools/build.sh); OUT (default
# docs/screenshots) receives the pictures. Each shot is a function shot_<name> that starts the
# program in a fresh home, acts with xdotool and saves pictures with `save` or `save_window`;
# add a function and list its name in SHOTS to add a shot.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
OUT=${OUT:-$ROOT/docs/screenshots}

SHOTS="panel_daily panel_manage panel_style0 panel_style1 panel_style2 panel_sunday panel_tray_menu panel_locked
calendar_today calendar_today_notes calendar_both_marks calendar_2000 calendar_1582 calendar_bc calendar_qin
calendar_leap"

# Re-run inside a virtual display with its own window manager.
if [ -z "${BRAMBLET_SHOTS_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" env BRAMBLET_SHOTS_DISPLAY=1 sh "$0" "$@"
fi

WORK=$(mktemp -d)
export XDG_RUNTIME_DIR="$WORK/runtime" XDG_CONFIG_HOME="$WORK/config" LANG=C.UTF-8
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$OUT"
jwm >/dev/null 2>&1 &
JWM=$!
APP=""
cleanup() {
    stop_program
    kill "$JWM" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
sleep 1

# --- Helpers -----------------------------------------------------------------------------

# The panel's place in every shot (其他5, 其他6 of the sample data): 210 × 596 from here.
PANEL_X=1040
PANEL_Y=90
PANEL_W=210
PANEL_H=596

# start_program NOW [SAMPLE-OPTION...]: a fresh sample home with the panel at its place (and
# the options of bramblet-sample-home), then the program with the clock starting at NOW
# ("YYYY-MM-DDTHH:MM:SS") and the arguments in PROGRAM_ARGS. It never reaches a copy the user
# has running.
PROGRAM_ARGS=""
start_program() {
    now=$1
    shift
    home="$WORK/home-$(date +%s%N)"
    "$BUILD_DIR/tools/bramblet-sample-home" "$home" --left "$PANEL_X" --top "$PANEL_Y" "$@" >/dev/null
    # shellcheck disable=SC2086 # PROGRAM_ARGS holds separate words
    BRAMBLET_NOW="$now" BRAMBLET_INSTANCE_NAME="bramblet-shots-$$" \
        "$BUILD_DIR/bramblet" --home "$home" $PROGRAM_ARGS >"$WORK/program.log" 2>&1 &
    APP=$!
    for _ in $(seq 50); do
        if xdotool search --name '^Brambletv1\.6$' >/dev/null 2>&1; then
            sleep 1
            return 0
        fi
        sleep 0.2
    done
    echo "the program did not show its panel" >&2
    cat "$WORK/program.log" >&2
    exit 1
}

stop_program() {
    if [ -n "$APP" ]; then
        kill "$APP" 2>/dev/null || true
        wait "$APP" 2>/dev/null || true
        APP=""
    fi
}

# Pointer actions at panel coordinates (relative to the panel's top left).
move_to() { xdotool mousemove $((PANEL_X + $1)) $((PANEL_Y + $2)); sleep 0.3; }
click_at() { move_to "$1" "$2"; xdotool click 1; sleep 0.5; }
double_click_at() { move_to "$1" "$2"; xdotool click --repeat 2 --delay 90 1; sleep 0.6; }
right_click_at() { move_to "$1" "$2"; xdotool click 3; sleep 0.6; }
# Somewhere on the desktop, away from the panel (the panel stays clear of the edges).
park_pointer() { xdotool mousemove 500 400; sleep 0.3; }

# The roll-up menu: 6 px from the sides, 52 px below the top; 26-px headers; 41-px rows.
MENU_X=6
MENU_Y=52
MENU_H=$((PANEL_H - 58))
HEADER_H=26
ROW_H=41
OPEN_GROUP=0
# open_group G: clicks the header of group G (its place depends on the open group).
open_group() {
    if [ "$1" -le "$OPEN_GROUP" ]; then
        top=$(($1 * HEADER_H))
    else
        top=$((MENU_H - (4 - $1) * HEADER_H))
    fi
    click_at 100 $((MENU_Y + top + HEADER_H / 2))
    OPEN_GROUP=$1
}
# row_y R: the middle of command row R of the open group.
row_y() { echo $((MENU_Y + (OPEN_GROUP + 1) * HEADER_H + $1 * ROW_H + ROW_H / 2)); }

# save NAME [X Y W H]: the screen area (default: the panel with a 6-px margin) as NAME.png.
save() {
    name=$1
    x=${2:-$((PANEL_X - 6))}
    y=${3:-$((PANEL_Y - 6))}
    w=${4:-$((PANEL_W + 12))}
    h=${5:-$((PANEL_H + 12))}
    sleep 0.4
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$OUT/$name.png"
    echo "saved $OUT/$name.png"
}

# wait_window TITLE: waits until a window titled TITLE (exactly) is shown.
wait_window() {
    for _ in $(seq 50); do
        if xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; then
            sleep 0.5
            return 0
        fi
        sleep 0.2
    done
    echo "no window titled $1" >&2
    exit 1
}

# save_window TITLE NAME: the window titled TITLE with its frame as NAME.png.
save_window() {
    wait_window "$1"
    sleep 0.4
    import -frame -window "$(xdotool search --onlyvisible --name "^$1\$" | head -1)" "$OUT/$2.png"
    echo "saved $OUT/$2.png"
}

# --- Shots -------------------------------------------------------------------------------

# 20 May 2024, a Monday: weekday colours, 小满 today, an anniversary and a note of the sample
# home. At a quarter past nine the clock's hands stay clear of the text rows.
WEEKDAY=2024-05-20T09:15:42

shot_panel_daily() {
    start_program "$WEEKDAY"
    OPEN_GROUP=0
    move_to 100 "$(row_y 5)"
    save panel-daily
    stop_program
}

shot_panel_manage() {
    start_program "$WEEKDAY"
    OPEN_GROUP=0
    open_group 1
    click_at 100 "$(row_y 3)"    # selects 备份数据库
    move_to 100 "$(row_y 7)"     # hovers over 退出
    save panel-manage
    stop_program
}

shot_panel_style0() {
    start_program "$WEEKDAY" --style 0
    OPEN_GROUP=0
    open_group 2
    park_pointer
    save panel-style0
    stop_program
}

shot_panel_style1() {
    start_program "$WEEKDAY" --style 0
    OPEN_GROUP=0
    open_group 2
    double_click_at 100 "$(row_y 0)"   # 更换式样: 0 → 1
    park_pointer
    save panel-style1
    stop_program
}

shot_panel_style2() {
    start_program "$WEEKDAY" --style 2
    OPEN_GROUP=0
    open_group 2
    park_pointer
    save panel-style2
    stop_program
}

# A Sunday (母亲节): every label of style 0 turns red.
shot_panel_sunday() {
    start_program 2024-05-12T21:45:10 --style 0
    OPEN_GROUP=0
    open_group 3
    open_group 2
    park_pointer
    save panel-style0-sunday
    stop_program
}

shot_panel_tray_menu() {
    start_program "$WEEKDAY"
    OPEN_GROUP=0
    right_click_at 100 "$(row_y 2)"
    # The menu opens where it fits; the tray icon sits at the bottom right of the screen.
    save panel-tray-menu $((PANEL_X - 200)) 0 $((1280 - PANEL_X + 200)) 800
    xdotool key Escape
    stop_program
}

# With a login password: the padlock shows the locked panel.
shot_panel_locked() {
    start_program "$WEEKDAY" --password 1234
    OPEN_GROUP=0
    open_group 3
    park_pointer
    save panel-locked
    stop_program
}

# The perpetual calendar window, opened on a day by the program's test command, on 1 May 2024.
CALENDAR_NOW=2024-05-01T10:20:30
# calendar_shot NAME YEAR:MONTH:DAY[:notes] (astronomical year)
calendar_shot() {
    PROGRAM_ARGS="--test-command show-calendar:$2"
    start_program "$CALENDAR_NOW"
    PROGRAM_ARGS=""
    save_window 万年历 "$1"
    stop_program
}

# Today (1 May 2024): 劳动节, a note and a schedule today, the weekly schedule on Fridays.
shot_calendar_today() { calendar_shot calendar-today 2024:5:1; }
# The same day on the 安排与记事 page.
shot_calendar_today_notes() { calendar_shot calendar-today-notes 2024:5:1:notes; }
# 10 May: a day with both a note and a schedule (the combined mark).
shot_calendar_both_marks() { calendar_shot calendar-both-marks 2024:5:10:notes; }
# 1 January 2000.
shot_calendar_2000() { calendar_shot calendar-2000-01-01 2000:1:1; }
# October 1582: days 1-4 and 15-31 in consecutive cells; the 15th selected.
shot_calendar_1582() { calendar_shot calendar-1582-10 1582:10:15; }
# A month of 公元前: 公元前2000年 is the astronomical year -1999.
shot_calendar_bc() { calendar_shot calendar-bc-2000 -1999:3:10; }
# Before 104 BC the almanac gives way to the Qin-era date (here 公元前210年).
shot_calendar_qin() { calendar_shot calendar-qin -209:7:20; }
# A leap month: 闰二月 of 2023.
shot_calendar_leap() { calendar_shot calendar-leap-2023-03 2023:3:22; }

# --- Run ---------------------------------------------------------------------------------

for shot in ${*:-$SHOTS}; do
    "shot_$shot"
done
