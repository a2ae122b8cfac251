#!/bin/sh
# Korvel Oto B2B demo installer. The client program travels after the __ARCHIVE__ line as
# a gzip-compressed tar archive; this script unpacks it into the user's data folder and
# writes an installation log beside it. "--silent" installs without questions or output.
set -eu

silent=0
for arg in "$@"; do
  [ "$arg" = "--silent" ] && silent=1
done

data_home="${XDG_DATA_HOME:-}"
case "$data_home" in
  /*) ;;
  *) data_home="$HOME/.local/share" ;;
esac
target="$data_home/korveloto/program"
log="$target/kurulum.log"
mkdir -p "$target"

say() {
  [ "$silent" -eq 1 ] || echo "$1"
}

archive_line=$(awk '/^__ARCHIVE__$/ { print NR + 1; exit 0 }' "$0")
say "Korvel Oto B2B kuruluyor: $target"
if tail -n +"$archive_line" "$0" | tar -xzf - -C "$target"; then
  {
    echo "$(date '+%Y-%m-%d %H:%M:%S') kurulum tamamlandı"
    echo "argümanlar: $*"
    echo "klasör: $target"
    ls -l "$target"
  } >>"$log"
  say "Kurulum tamamlandı."
  exit 0
fi
echo "$(date '+%Y-%m-%d %H:%M:%S') kurulum başarısız" >>"$log"
say "Kurulum başarısız." >&2
exit 1
__ARCHIVE__
