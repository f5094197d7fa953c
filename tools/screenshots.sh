#!/bin/sh
# Screenshots of the running program for docs/screenshots/, taken on a virtual X display
# (Xvfb) with a window manager that has a tray (jwm), a fixed clock and the sample home of
# tools/sample_home.cpp: the panel in each group and style, the perpetual calendar on both
# pages (October 1582, a month of 公元前 among them), and the windows of the notes, the
# anniversaries, the day query, the network, the schedules, the reminders and the alarms. Every
# picture is of the real program, driven with xdotool as a user would drive it.
#
#   sh tools/screenshots.sh [SHOT...]       (all shots when none is named)
#
# BUILD_DIR (default ./build) must hold the build (sh tools/build.sh); OUT (default
# docs/screenshots) receives the pictures. Each shot is a function shot_<name> that starts the
# program in a fresh home, acts with xdotool and saves pictures with `save` or `save_window`;
# add a function and list its name in SHOTS to add a shot. Needs xvfb, jwm, xdotool and
# imagemagick (tools/install-deps.sh).
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
OUT=${OUT:-$ROOT/docs/screenshots}

SHOTS="panel_daily panel_manage panel_style0 panel_style1 panel_style2 panel_sunday panel_tray_menu panel_locked
panel_under_message calendar_today calendar_today_notes calendar_both_marks calendar_2000 calendar_1582 calendar_bc calendar_qin
calendar_leap notes_browser notes_search notes_add notes_modify notes_quick anniversaries query_lucky
query_notes query_compact net_weather net_time net_update schedules_lunar schedules_weekday
reminder_startup reminder_tray_menu alarms_countdown
contacts contacts_manage contacts_icons contacts_search
ledger_window ledger_details ledger_entry ledger_settings
settings settings_start settings_calendar settings_little_year settings_sexagenary settings_panel settings_announce
settings_password about about_notes favourites vault memos
calendar_year_typed query_restored panel_style1_hands"

# Re-run inside a virtual display with its own window manager.
if [ -z "${BRAMBLET_SHOTS_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" env BRAMBLET_SHOTS_DISPLAY=1 sh "$0" "$@"
fi

WORK=$(mktemp -d)
export XDG_RUNTIME_DIR="$WORK/runtime" XDG_CONFIG_HOME="$WORK/config" LANG=C.UTF-8
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$OUT"
# jwm as Debian sets it up, but focus moves on a click only (so that a window stays active while
# the pointer rests elsewhere) and its tray clock reads 24 hours.
sed -e 's|<FocusModel>sloppy</FocusModel>|<FocusModel>click</FocusModel>|' \
    -e 's|format="%l:%M %p"|format="%H:%M"|' -e '/<Swallow .*xclock/d' \
    /etc/jwm/system.jwmrc >"$WORK/jwmrc"
jwm -f "$WORK/jwmrc" >/dev/null 2>&1 &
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
    if [ -n "${NET_INI:-}" ]; then
        printf '%s\n' "$NET_INI" >"$home/Data/network.ini"
    fi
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
# Somewhere on the desktop, away from the panel (the panel stays clear of the edges) and from
# the windows (the window manager's focus follows the pointer).
park_pointer() { xdotool mousemove 900 720; sleep 0.3; }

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

# window_id TITLE: the shown window titled TITLE (exactly), once it is there.
window_id() {
    wait_window "$1"
    xdotool search --onlyvisible --name "^$1\$" | head -1
}

# save_window TITLE NAME: the window titled TITLE with its frame as NAME.png.
save_window() {
    id=$(window_id "$1")
    sleep 0.4
    import -frame -window "$id" "$OUT/$2.png"
    echo "saved $OUT/$2.png"
}

# place_window TITLE: moves the window to the top left, clear of the panel (a frame shot takes
# whatever is on top of the window's place).
place_window() {
    xdotool windowmove "$(window_id "$1")" 60 60
    sleep 0.5
}

# click_in TITLE X Y: a click at X, Y inside the window titled TITLE (without its frame).
click_in() {
    xdotool mousemove --window "$(window_id "$1")" "$2" "$3" click 1
    sleep 0.5
}

# type_text TEXT: types TEXT (Chinese too) into the focused box.
type_text() {
    xdotool type --delay 60 "$1"
    sleep 0.3
}

# menu_key MENU ITEM: a menu command by its access keys (alt+MENU, then ITEM).
menu_key() {
    xdotool key "alt+$1"
    sleep 0.4
    xdotool key "$2"
    sleep 0.6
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

# Clock style 1 at hours when the hands cross its texts (noon, half past six, five past one,
# two minutes to twelve on a Sunday with a festival): the texts stay whole and the hands pass under them.
shot_panel_style1_hands() {
    parts=""
    for now in 2024-05-20T12:00:02 2024-05-20T06:30:33 2024-05-20T01:05:04 2024-05-12T11:58:03; do
        start_program "$now" --style 1
        OPEN_GROUP=0
        open_group 2
        park_pointer
        part="$WORK/hands-$now.png"
        sleep 0.4
        import -window root -crop "188x192+$((PANEL_X + 11))+$((PANEL_Y + 268))" +repage "$part"
        parts="$parts $part"
        stop_program
    done
    # shellcheck disable=SC2086 # parts holds separate file names
    convert $parts +append "$OUT/panel-style1-hands.png"
    echo "saved $OUT/panel-style1-hands.png"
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

# The panel in the middle of the screen under the message of a backup (备份数据库, 保存): the
# message comes up over the panel, the panel being above others only while hidden at an edge.
shot_panel_under_message() {
    PANEL_X=535
    PANEL_Y=102
    start_program "$WEEKDAY"
    OPEN_GROUP=0
    open_group 1
    double_click_at 100 "$(row_y 3)"
    wait_window 备份数据：
    xdotool key Return
    wait_window 数据备份
    park_pointer
    save panel-under-message 300 80 680 640
    xdotool key Return
    stop_program
    PANEL_X=1040
    PANEL_Y=90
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

# open_calendar NOW YEAR:MONTH:DAY[:notes]: the program with its clock at NOW and the perpetual
# calendar opened on that day (astronomical year) and page by the program's test command.
open_calendar() {
    PROGRAM_ARGS="--test-command show-calendar:$2"
    start_program "$1"
    PROGRAM_ARGS=""
    wait_window 万年历
}

# The perpetual calendar window on 1 May 2024.
CALENDAR_NOW=2024-05-01T10:20:30
# calendar_shot NAME YEAR:MONTH:DAY[:notes] (astronomical year)
calendar_shot() {
    open_calendar "$CALENDAR_NOW" "$2"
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

# The notes, anniversary and query windows on 20 May 2024 (a note today; notes with 会议 on
# 15 January, 8 March and 10 May).
NOTES_NOW=2024-05-20T10:20:30

# open_notes: the panel's 记事 command (a double click on the first row), the browser placed.
open_notes() {
    start_program "$NOTES_NOW"
    OPEN_GROUP=0
    double_click_at 100 "$(row_y 0)"
    place_window 每日记事
}

# The browser opens on today's note.
shot_notes_browser() {
    open_notes
    park_pointer
    save_window 每日记事 notes-browser
    stop_program
}

# search_meetings: a search for 会议, the second of its three rows chosen.
search_meetings() {
    click_in 每日记事 71 98
    type_text 会议
    xdotool key Return
    sleep 0.5
    click_in 每日记事 66 164
}

shot_notes_search() {
    open_notes
    search_meetings
    park_pointer
    save_window 每日记事 notes-search
    stop_program
}

# The editor over the browser: adding (tool-bar 添加), and changing the chosen note (修改).
shot_notes_add() {
    open_notes
    click_in 每日记事 96 48
    save_window 添加记事 notes-editor-add
    stop_program
}

shot_notes_modify() {
    open_notes
    search_meetings
    click_in 每日记事 137 48
    save_window 修改记事 notes-editor-modify
    stop_program
}

# The quick edit of the calendar's day (设置 → 记事): no date box.
shot_notes_quick() {
    open_calendar "$NOTES_NOW" 2024:5:10:notes
    menu_key s n
    save_window "记事编辑  2024年5月10日" notes-editor-quick
    stop_program
}

# 设置 → 纪念日, the third row (by name) chosen.
shot_anniversaries() {
    open_calendar "$NOTES_NOW" 2024:5:20
    menu_key s a
    place_window 添加纪念日
    click_in 添加纪念日 60 67
    park_pointer
    save_window 添加纪念日 anniversaries
    stop_program
}

# 查询 → 吉日查询: 宜 嫁娶 from today to a year on.
shot_query_lucky() {
    open_calendar "$NOTES_NOW" 2024:5:20
    menu_key v r
    place_window 吉日查询
    click_in 吉日查询 196 80
    xdotool key Return # the first item, 宜
    click_in 吉日查询 180 108
    type_text 嫁娶
    xdotool key Return
    park_pointer
    save_window 吉日查询 query-lucky
    stop_program
}

# query_meetings: 查询 → 记事查询, notes with 会议 in the last year.
query_meetings() {
    open_calendar "$NOTES_NOW" 2024:5:20
    menu_key v s
    place_window 记事查询
    click_in 记事查询 180 104
    type_text 会议
    xdotool key Return
    sleep 0.5
}

shot_query_notes() {
    query_meetings
    park_pointer
    save_window 记事查询 query-notes
    stop_program
}

# Choosing a row shows the day in the calendar and shrinks the window to its list.
shot_query_compact() {
    query_meetings
    click_in 记事查询 76 196
    park_pointer
    save_window 记事查询 query-compact
    stop_program
}

# The year box typed over with 10001 key by key: it holds 10000 at once and the calendar shows
# 公元10000年 (no keystroke dropped, no stop at AD 1000).
shot_calendar_year_typed() {
    open_calendar "$NOTES_NOW" 2024:5:20
    place_window 万年历
    click_in 万年历 "$YEAR_BOX_X" "$YEAR_BOX_Y"
    xdotool key ctrl+a
    type_text 10001
    park_pointer
    save_window 万年历 calendar-year-typed
    stop_program
}
# The year box inside the calendar window (without its frame).
YEAR_BOX_X=${YEAR_BOX_X:-80}
YEAR_BOX_Y=${YEAR_BOX_Y:-70}

# Shrunk to its list, then maximised by the window manager: the whole form comes back where it
# was, at its full height.
shot_query_restored() {
    query_meetings
    click_in 记事查询 76 196
    # A double click on the title bar maximises under jwm; the title bar lies just above the
    # window's own area (getwindowgeometry's position counts the frame twice under jwm).
    xdotool mousemove --window "$(window_id 记事查询)" 60 -10 click --repeat 2 --delay 90 1
    sleep 1
    park_pointer
    save_window 记事查询 query-restored
    stop_program
}

# --- The household ledger ------------------------------------------------------------------

# 记 账 from the panel's 记账 (the sample home's ledger runs from January 2023 to 20 May 2024).
LEDGER_NOW=2024-05-20T10:20:30
open_ledger() {
    start_program "$LEDGER_NOW"
    OPEN_GROUP=0
    double_click_at 100 "$(row_y 1)"
    place_window "记 账"
}

# The newest year opened on its own; 分类汇总 with 支出项目: the list, the pie and the bars.
shot_ledger_window() {
    open_ledger
    click_in "记 账" 319 76
    click_in "记 账" 379 108
    park_pointer
    save_window "记 账" ledger-window
    stop_program
}

# May 2024 chosen in the tree: its entries in 收支明细, the totals in the status line.
shot_ledger_details() {
    open_ledger
    click_in "记 账" 94 227
    park_pointer
    save_window "记 账" ledger-details
    stop_program
}

# 修改 on the first entry of May: 记账数据管理 filled from it.
shot_ledger_entry() {
    open_ledger
    click_in "记 账" 94 227
    click_in "记 账" 300 115
    click_in "记 账" 266 39
    park_pointer
    save_window 修改记账数据 ledger-entry
    stop_program
}

# 设置 on the tool bar: 记账设置 with the income and expense items.
shot_ledger_settings() {
    open_ledger
    click_in "记 账" 124 39
    park_pointer
    save_window 记账设置 ledger-settings
    stop_program
}


# --- Settings and about ------------------------------------------------------------------

# open_settings: the program with 设置 opened by its test command, which also prints where the
# window's named controls are ("CONTROL name x y w h" in $WORK/program.log).
open_settings() {
    PROGRAM_ARGS="--test-command show-settings"
    start_program "$WEEKDAY"
    PROGRAM_ARGS=""
    place_window 设置
}

# in_settings NAME: clicks a named control of 设置; check boxes and radio buttons on their box.
in_settings() {
    line=$(awk -v n="$1" '$1 == "CONTROL" && $2 == n' "$WORK/program.log")
    if [ -z "$line" ]; then
        echo "设置 has no control $1" >&2
        exit 1
    fi
    set -- $line
    case "$2" in
    *选择框 | *单选框) click_in 设置 $(($3 + 9)) $(($4 + $6 / 2)) ;;
    *) click_in 设置 $(($3 + $5 / 2)) $(($4 + $6 / 2)) ;;
    esac
}

# choose_in_settings COMBO N: item N of a combo box, chosen with the keyboard.
choose_in_settings() {
    in_settings "$1"
    xdotool key Escape Home
    i=0
    while [ "$i" -lt "$2" ]; do
        xdotool key Down
        i=$((i + 1))
    done
    sleep 0.3
}

# settings_shot NAME: the window with the message its last button showed, then closes the box.
settings_shot() {
    park_pointer
    sleep 1
    # The screen where the window and jwm's frame (28-px title, 2-px edges) are, with the message
    # box on top: a shot of the window alone leaves the box black.
    set -- "$1" $(xwininfo -frame -id "$(window_id 设置)" |
        awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
             /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x - 2, y - 28, w + 4, h + 30}')
    save "$@"
    xdotool key Return
    stop_program
}

shot_settings() {
    open_settings
    park_pointer
    save_window 设置 settings
    stop_program
}

shot_settings_start() {
    open_settings
    in_settings 开机选择框
    in_settings 开机设置按钮
    settings_shot settings-start
}

shot_settings_calendar() {
    open_settings
    in_settings 日期板显示选择框
    in_settings 黄历与安排选择框
    in_settings 显示设置按钮
    settings_shot settings-calendar
}

shot_settings_little_year() {
    open_settings
    choose_in_settings 小年设置组合框 1
    in_settings 小年设置按钮
    settings_shot settings-little-year
}

shot_settings_sexagenary() {
    open_settings
    in_settings 干支单选框2
    settings_shot settings-sexagenary
}

shot_settings_panel() {
    open_settings
    in_settings 时间栏单选框
    in_settings 小窗口设置按钮
    settings_shot settings-panel
}

# 整点＋半点报时 and the hotkey Ctrl＋Shift + F9.
shot_settings_announce() {
    open_settings
    in_settings 半点报时单选框
    in_settings 语音热键选择框
    choose_in_settings 语音热键组合框1 6
    choose_in_settings 语音热键组合框2 45
    in_settings 语音设置按钮
    settings_shot settings-announce
}

# A login password typed twice with the hotkey Alt＋Ctrl + k.
shot_settings_password() {
    open_settings
    in_settings 密码框1
    type_text abc123
    in_settings 密码框2
    type_text abc123
    choose_in_settings 热键组合框1 4
    choose_in_settings 热键组合框2 21
    in_settings 密码热键按钮
    settings_shot settings-password
}

# 帮助 → 关于 and 更新说明, from the panel.
about_shot() {
    start_program "$WEEKDAY"
    OPEN_GROUP=0
    open_group 3
    double_click_at 100 "$(row_y "$1")"
    place_window "$2"
    park_pointer
    save_window "$2" "$3"
    stop_program
}
shot_about() { about_shot 0 关于 about; }
shot_about_notes() { about_shot 2 更新说明 about-notes; }
# --- The network windows, against bramblet-net-fakes on loopback ---------------------------

FAKES=""
# net_program NOW COMMAND [CLOCK-AHEAD]: the fakes (forecast from NOW's day, a Daytime clock
# CLOCK-AHEAD seconds behind the program's), a home whose network settings name them, and the
# program running the test command COMMAND.
net_program() {
    "$BUILD_DIR/tools/bramblet-net-fakes" --date "${1%T*}" --now "$1" --clock-ahead "${3:-0}" >"$WORK/fakes.out" &
    FAKES=$!
    for _ in $(seq 50); do
        [ -s "$WORK/fakes.out" ] && break
        sleep 0.1
    done
    addresses=$(cat "$WORK/fakes.out")
    weather=${addresses#weather=}; weather=${weather%% *}
    daytime=${addresses#*daytime=}; daytime=${daytime%% *}
    update=${addresses#*update=}
    NET_INI=$(printf '[weather]\nserviceHost=%s\n[time]\ndaytimeServers=%s\n[update]\nhost=%s' \
        "$weather" "$daytime" "$update")
    PROGRAM_ARGS="--test-command $2"
    start_program "$1"
    PROGRAM_ARGS=""
    NET_INI=""
}
stop_net() {
    stop_program
    kill "$FAKES" 2>/dev/null || true
    wait "$FAKES" 2>/dev/null || true
}

# 鄂州's five days, fetched from the fake service once the region list has come in.
shot_net_weather() {
    net_program "$WEEKDAY" show-weather
    place_window 天气预报
    sleep 1
    click_in 天气预报 506 22
    sleep 1.5
    park_pointer
    save_window 天气预报 net-weather
    stop_net
}

# 连接 pressed at once (show-time-check); the fake's clock is 75 s behind the program's.
shot_net_time() {
    net_program "$WEEKDAY" show-time-check 75
    place_window 网络校时
    sleep 2
    park_pointer
    save_window 网络校时 net-time
    stop_net
}

# The fake update server offers 1.7 with two files.
shot_net_update() {
    net_program "$WEEKDAY" show-update
    place_window 检查新版本
    sleep 2
    park_pointer
    save_window 检查新版本 net-update
    stop_net
}

# --- Schedules and reminders (the sample home's reminders: a weekly meeting on Mondays, a
# daily medicine reminder at 21:00, 中秋 and the rent at the end of the month) ---------------

# schedules_row NAME ROW: 日程安排与提醒 with row ROW of the list shown in the editor.
schedules_row() {
    PROGRAM_ARGS="--test-command show-schedules:$2"
    start_program "$WEEKDAY" --reminders yes
    PROGRAM_ARGS=""
    place_window 日程安排与提醒
    park_pointer
    save_window 日程安排与提醒 "$1"
    stop_program
}
# 中秋 (农历每年 8 月 15 日, a start-up reminder) and the Monday meeting (每星期, three reminders).
shot_schedules_lunar() { schedules_row schedules-lunar 5; }
shot_schedules_weekday() { schedules_row schedules-weekday 3; }

# Monday morning: the meeting's start-up reminder rises above the task bar.
shot_reminder_startup() {
    start_program "$WEEKDAY" --reminders yes
    wait_window "Bramblet提醒："
    sleep 1.5
    park_pointer
    save reminder-startup 760 520 520 280
    stop_program
}

# The second tray icon flashes for the meeting; its menu.
shot_reminder_tray_menu() {
    start_program "$WEEKDAY" --reminders yes
    wait_window "Bramblet提醒："
    sleep 1.5
    click_in "Bramblet提醒：" 150 147   # 确定: the window slides out
    sleep 1
    # jwm's tray, left of its clock: the reminder icon, then the program's own.
    xdotool mousemove 1190 789 click 3
    sleep 0.8
    save reminder-tray-menu 880 500 400 300
    xdotool key Escape
    stop_program
}

# 闹钟定时 with the schedule reminders of the day counting down (the meeting at 9:50, the
# medicine at 21:00) and an alarm every 30 minutes added by hand.
shot_alarms_countdown() {
    PROGRAM_ARGS="--test-command show-alarms"
    start_program "$WEEKDAY" --reminders yes
    PROGRAM_ARGS=""
    click_in "Bramblet提醒：" 150 147   # the start-up reminder's 确定
    place_window 闹钟定时
    click_in 闹钟定时 180 297          # 提醒方式
    xdotool key Down Down Return        # 从现在起每隔多少分钟
    sleep 0.5
    click_in 闹钟定时 298 297          # 分钟
    type_text 30
    click_in 闹钟定时 52 389           # 添加
    wait_window Bramblet              # 添加成功！
    xdotool key Return
    sleep 1.5
    park_pointer
    save_window 闹钟定时 alarms-countdown
    stop_program
}

# The panel's 收藏夹 (the fourth row of 日常操作, a double click), the group 综合 opened and its
# third address chosen.
shot_favourites() {
    start_program "$NOTES_NOW"
    OPEN_GROUP=0
    double_click_at 100 "$(row_y 3)"
    place_window 收藏夹
    xdotool key Right Down Down Down
    sleep 0.5
    park_pointer
    save_window 收藏夹 favourites
    stop_program
}

# vault_shot NAME BOOK:GROUP:TITLE: 密码箱与备忘录 on that record of the sample home.
vault_shot() {
    PROGRAM_ARGS="--test-command show-vault:$2"
    start_program "$NOTES_NOW"
    PROGRAM_ARGS=""
    place_window 密码箱与备忘录
    park_pointer
    save_window 密码箱与备忘录 "$1"
    stop_program
}
# A web-account record, its password masked.
shot_vault() { vault_shot vault-web-account 密码箱:网络账户:网易邮箱; }
# The memo book on a memo.
shot_memos() { vault_shot vault-memo 备忘录:纪事:装修记录; }

# The address book (command 3) on the sample home: 同事 with 张伟 chosen, his details and photo.
open_contacts() {
    PROGRAM_ARGS="--test-command show-contacts:$1"
    start_program "$NOTES_NOW"
    PROGRAM_ARGS=""
    place_window 通讯簿
}

shot_contacts() {
    open_contacts 同事:张伟
    park_pointer
    save_window 通讯簿 contacts
    stop_program
}

# 成员管理 → 修改记录: 通讯簿管理 filled from the chosen contact, photo included.
shot_contacts_manage() {
    open_contacts 同事:张伟
    menu_key m m
    save_window 修改记录 contacts-manage
    stop_program
}

# 分组管理 → 更改图标 on 同学: the 23 group icons of 通讯簿管理.
shot_contacts_icons() {
    open_contacts 同学
    xdotool key alt+z
    sleep 0.4
    xdotool key Down Down Return
    sleep 0.6
    save_window 更改图标 contacts-icons
    stop_program
}

# A search of 邮箱 for "example.com": the label turns red, a hit's group becomes the bold one.
shot_contacts_search() {
    open_contacts 同事
    # The field combo: 邮箱 is the 13th item (index 12), chosen with the keyboard.
    click_in 通讯簿 250 92
    xdotool key Escape
    sleep 0.3
    for _ in $(seq 12); do xdotool key Down; done
    click_in 通讯簿 500 92
    type_text example.com
    xdotool key Return
    sleep 0.6
    park_pointer
    save_window 通讯簿 contacts-search
    stop_program
}

# --- Run ---------------------------------------------------------------------------------

for shot in ${*:-$SHOTS}; do
    "shot_$shot"
done
