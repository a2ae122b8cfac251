#!/bin/sh
# Builds the demo installer: the installer script followed by the client program as a
# gzip-compressed tar archive.   make-installer.sh HEADER CLIENT OUTPUT
set -eu
header="$1" client="$2" out="$3"
tmp="$out.tmp"
{
  cat "$header"
  tar -czf - -C "$(dirname "$client")" "$(basename "$client")"
} >"$tmp"
chmod 0755 "$tmp"
mv -f "$tmp" "$out"
