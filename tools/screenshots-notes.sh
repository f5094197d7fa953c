#!/bin/sh
# Screenshots of the notes browser, the note editor in its three modes, the anniversary window
# and the query window in both modes: the windows under Xvfb + jwm, the clock fixed at
# 2024-05-20 10:20:30, a sample home (tools/notes_shots.cpp) in a temporary folder. Each shot is
# a function; the window is captured with its frame.
#
#   sh tools/screenshots-notes.sh [OUTDIR]        (default docs/screenshots)
#   sh tools/screenshots-notes.sh OUTDIR shot...  (only the named shots)
#
# Needs the build (sh tools/build.sh) and xvfb, jwm, xdotool and imagemagick
# (tools/install-deps.sh).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=${BRAMBLET_NOTES_SHOTS:-$ROOT/build/tools/bramblet-notes-shots}
OUT=$(mkdir -p "${1:-$ROOT/docs/screenshots}" && cd "${1:-$ROOT/docs/screenshots}" && pwd)
[ $# -gt 0 ] && shift
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM

export BRAMBLET_NOW=2024-05-20T10:20:30
export XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime"
export LANG=C.UTF-8
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# shoot NAME SHOT TITLE: opens SHOT on a fresh sample home, waits for it and saves the window
# titled TITLE as OUTDIR/NAME.png.
shoot() {
    name=$1
    rm -rf "$WORK/home" "$WORK/out.txt"
    xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" sh -c '
        jwm >/dev/null 2>&1 &
        sleep 1
        "$1" "$2" "$3" >"$4/out.txt" 2>/dev/null &
        for _ in $(seq 50); do grep -q SHOWN "$4/out.txt" 2>/dev/null && break; sleep 0.2; done
        sleep 1
        id=$(xdotool search --onlyvisible --name "^$5\$" | head -n 1)
        import -frame -window "$id" "$6"
    ' shoot "$BIN" "$WORK/home" "$2" "$WORK" "$3" "$OUT/$name.png"
    echo "$OUT/$name.png"
}

# Today (20 May 2024) has a note: the tree opens on it.
shot_browser() { shoot notes-browser browser "每日记事"; }
# A search for 会议: the search tab with its rows, one selected; 清空 shown.
shot_search() { shoot notes-search browser-search "每日记事"; }
# The editor over the browser: adding, and changing today's note.
shot_add() { shoot notes-editor-add editor-add "添加记事"; }
shot_modify() { shoot notes-editor-modify editor-modify "修改记事"; }
# The quick edit of the perpetual calendar (10 May 2024): no date box.
shot_quick() { shoot notes-editor-quick editor-quick "记事编辑  2024年5月10日"; }
shot_anniversaries() { shoot anniversaries anniversaries "添加纪念日"; }
# 宜 嫁娶 from today to a year on; notes with 会议 in the last year; a chosen row.
shot_lucky() { shoot query-lucky query-lucky "吉日查询"; }
shot_note_query() { shoot query-notes query-notes "记事查询"; }
shot_compact() { shoot query-compact query-compact "记事查询"; }

if [ $# -eq 0 ]; then
    set -- browser search add modify quick anniversaries lucky note_query compact
fi
for shot in "$@"; do
    "shot_$shot"
done
