#!/bin/sh
# Screenshots of the running program for docs/screenshots/, taken on a virtual X display
# (Xvfb) with a window manager that has a tray (jwm), a fixed date and a sample data file.
#
#   sh tools/screenshots.sh [SHOT...]       (all shots when none is named)
#
# BUILD_DIR (default ./build) must hold bramblet and bramblet-sample-data. Each shot is a
# function shot_<name> that starts the program in a fresh home, acts with xdotool and saves
# one or more pictures with `save`; add a function and list its name in SHOTS to add a shot.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
OUT=${OUT:-$ROOT/docs/screenshots}

SHOTS="panel_daily panel_manage panel_style0 panel_style1 panel_style2 panel_sunday panel_tray_menu panel_locked"

# Re-run inside a virtual display with its own window manager.
if [ -z "${BRAMBLET_SHOTS_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" env BRAMBLET_SHOTS_DISPLAY=1 sh "$0" "$@"
fi

WORK=$(mktemp -d)
export XDG_RUNTIME_DIR="$WORK/runtime" XDG_CONFIG_HOME="$WORK/config"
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

# start_program NOW [sample-data options...]: a fresh home with the sample data of NOW's day,
# then the program with the clock starting at NOW ("YYYY-MM-DDTHH:MM:SS").
start_program() {
    now=$1
    shift
    home="$WORK/home-$(date +%s%N)"
    "$BUILD_DIR/bramblet-sample-data" "$home" "${now%%T*}" --left "$PANEL_X" --top "$PANEL_Y" "$@"
    BRAMBLET_NOW="$now" BRAMBLET_INSTANCE_NAME="bramblet-shots-$$" \
        "$BUILD_DIR/bramblet" --home "$home" >"$WORK/program.log" 2>&1 &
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

# A Monday: weekday colours; at a quarter past nine the clock's hands stay clear of the text
# rows. The sample data marks the day with a note, a schedule and two anniversaries (one
# Gregorian, one lunar).
WEEKDAY=2024-06-10T09:15:42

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

# --- Run ---------------------------------------------------------------------------------

for shot in ${*:-$SHOTS}; do
    "shot_$shot"
done
