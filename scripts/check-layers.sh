#!/usr/bin/env bash
# Fails when an #include line breaks the dependency rule of the README's
# layout section; names each such line with the folders its file may use.
#   scripts/check-layers.sh
#
# Each folder includes its own headers and those of the folders listed here.
# GTK's headers (and GDK's, X11's, Pango's, Cairo's, ATK's) belong to the
# toolkit: only toolkit/ and the test support include them, and the files the
# README names as exceptions. GLib is not GTK and may be used everywhere.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A may_use=(
  [model]=""
  [toolkit]=""
  [text]="model"
  [views]="toolkit text model"
  [settings]="toolkit model"
  [app]="views settings text toolkit model"
  [tests/support]="toolkit"
)
gtk_folders="toolkit tests/support"
gtk_exceptions="app/main.cpp app/dmmain.cpp" # starts GTK; maps the pictures to stock icons
gtk_header='^(gtk|gdk|gdk-pixbuf|X11|pango|cairo|atk)/|^(cairo|gdkx)\.h$'

failures=0
# "may use only toolkit/, text/, model/" for "toolkit text model".
may_use_text() {
  local list="" name
  for name in $1; do list+="${list:+, }$name/"; done
  if [[ -n $list ]]; then echo "may use only $list"; else echo "may use nothing of ours"; fi
}
report() {
  echo "check-layers: $1" >&2
  failures=$((failures + 1))
}

for folder in "${!may_use[@]}"; do
  allowed=" $folder ${may_use[$folder]} "
  gtk_allowed=false
  [[ " $gtk_folders " == *" $folder "* ]] && gtk_allowed=true
  while IFS= read -r match; do
    file=${match%%:*}
    rest=${match#*:}
    number=${rest%%:*}
    line=${rest#*:}
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]*) ]] || continue
    header=${BASH_REMATCH[2]}
    if [[ ${BASH_REMATCH[1]} == '"' ]]; then
      # Our own headers are named from the source root ("views/x.h"); the
      # test support's from tests/ ("support/x.h").
      [[ $header == */* ]] || continue # a header beside the file
      used=${header%%/*}
      [[ $used == support ]] && used=tests/support
      if [[ $allowed != *" $used "* ]]; then
        report "$file:$number: $line: $folder/ $(may_use_text "${may_use[$folder]}")"
      fi
    elif [[ $header =~ $gtk_header ]] && ! $gtk_allowed &&
      [[ " $gtk_exceptions " != *" $file "* ]]; then
      report "$file:$number: $line: GTK's headers only in toolkit/ (and the README's exceptions)"
    fi
  done < <(git grep -n -E '^[[:space:]]*#[[:space:]]*include' -- "$folder/*.cpp" "$folder/*.h" || true)
done

if ((failures > 0)); then
  echo "check-layers: $failures include lines break the layout rule (README, \"Layout of the code\")" >&2
  exit 1
fi
echo "check-layers: every #include follows the layout rule"
