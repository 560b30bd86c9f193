#!/usr/bin/env bash
# Runs inside xvfb-run (see screenshots.sh): starts the Standalone with a fresh
# config folder holding the interface size $2, then copies the screen into $3.
set -euo pipefail
app="$1" percent="$2" out="$3"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config/Tobrek"
cat > "$home/.config/Tobrek/Rescale-BRASHIVORE.settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="percent" val="$percent"/>
</PROPERTIES>
XML
HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" > /dev/null 2>&1 &
pid=$!
sleep 6
import -window root "$out"
kill "$pid"
wait "$pid" 2> /dev/null || true
# Only the application's window, without the empty desktop round it.
convert "$out" -trim +repage "$out"
