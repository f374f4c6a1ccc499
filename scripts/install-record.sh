#!/usr/bin/env bash
# `make install` and `make uninstall`.
#
#   install-record.sh install BUILD_DIR PREFIX RECORD
#       installs the build under PREFIX (and $DESTDIR, if set), then writes
#       RECORD: one line "SHA256  PATH" for every file installed.
#   install-record.sh uninstall RECORD
#       removes the files RECORD lists that are still as installed, then
#       RECORD itself; refuses when there is no RECORD.
#
# CMake's own install_manifest.txt is no record of `make install`: every
# `cmake --install` rewrites it, and so do CPack and the tests, with paths
# under /usr that belong to the Debian package. RECORD is written only here.
set -euo pipefail

usage() {
  echo "usage: install-record.sh install BUILD_DIR PREFIX RECORD | uninstall RECORD" >&2
  exit 2
}

install_files() {
  local build=$1 prefix record=$3
  prefix=$(realpath -m -- "$2")
  cmake --install "$build" --prefix "$prefix"

  # Each path must lie under the place just installed to; anything else is
  # another step's manifest (CPack's, a test's) and must not be recorded.
  local base="${DESTDIR:-}$prefix/" path fresh
  fresh=$(mktemp "$record.XXXXXX")
  trap 'rm -f "$fresh"' EXIT
  # The manifest has no line end after its last line.
  while IFS= read -r path || [[ -n $path ]]; do
    [[ -n $path ]] || continue
    if [[ $path != "$base"* || ! -f $path ]]; then
      echo "install-record.sh: $build/install_manifest.txt lists $path, which this install" \
           "did not write; nothing recorded" >&2
      exit 1
    fi
    sha256sum -- "$path"
  done <"$build/install_manifest.txt" >"$fresh"

  # An earlier install (perhaps under another prefix) stays recorded, so that
  # one uninstall removes both.
  if [[ -f $record ]]; then
    awk 'NR == FNR { fresh[substr($0, 67)] = 1; print; next }
         !(substr($0, 67) in fresh)' "$fresh" "$record" >"$fresh.all"
    mv -- "$fresh.all" "$fresh"
  fi
  chmod 644 "$fresh"
  mv -- "$fresh" "$record"
  trap - EXIT
  echo "Recorded $(wc -l <"$record") installed files in $record (for make uninstall)"
}

uninstall_files() {
  local record=$1
  if [[ ! -f $record ]]; then
    echo "nothing to uninstall: no \`make install\` is recorded here ($record is missing)" >&2
    exit 1
  fi
  local line sum path kept=0
  while IFS= read -r line; do
    sum=${line:0:64} path=${line:66}
    if [[ ! -e $path && ! -L $path ]]; then
      echo "already gone: $path"
    elif [[ -f $path && ! -L $path ]] && [[ $(sha256sum -- "$path") == "$sum  $path" ]]; then
      rm -f -- "$path" && echo "removed $path"
      # The program's own folders (share/doc/tavrel) go when they are empty.
      if [[ ${path%/*} == */tavrel ]]; then rmdir --ignore-fail-on-non-empty -- "${path%/*}"; fi
    else
      echo "kept $path: it was changed or replaced since make install"
      kept=$((kept + 1))
    fi
  done <"$record"
  rm -f -- "$record"
  ((kept == 0)) || echo "$kept file(s) kept; they no longer hold what make install wrote"
}

case ${1:-} in
  install) (($# == 4)) || usage; install_files "$2" "$3" "$4" ;;
  uninstall) (($# == 2)) || usage; uninstall_files "$2" ;;
  *) usage ;;
esac
