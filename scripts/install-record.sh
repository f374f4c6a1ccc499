#!/usr/bin/env bash
# `make install` and `make uninstall`.
#
#   install-record.sh install BUILD_DIR PREFIX RECORD
#       installs the build under PREFIX (and $DESTDIR, if set), then writes
#       RECORD: one line "SHA256  PATH" for every file installed, and one
#       line "folder  PATH" (the word padded to the width of a checksum) for
#       every folder the install made, none that was there before.
#   install-record.sh uninstall RECORD
#       removes the files RECORD lists that are still as installed, then the
#       folders it lists that are empty again, then RECORD itself; refuses
#       when there is no RECORD.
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
  local base="${DESTDIR:-}$prefix/" path fresh dir
  # The folders that the install will put files in, and those above them up
  # to the root, as a trial install into a scratch folder shows them; those
  # among them that are there now, uninstall must leave.
  local trial
  trial=$(mktemp -d)
  DESTDIR="$trial${DESTDIR:-}" cmake --install "$build" --prefix "$prefix" >/dev/null \
    || { rm -rf -- "$trial"; exit 1; }
  local -A existed=()
  while IFS= read -r -d '' dir; do
    dir=${dir#"$trial"}
    while [[ -n $dir && -z ${existed[$dir]:-} && ! -d $dir ]]; do dir=$(dirname -- "$dir"); done
    # The first folder that is there, and so every one above it.
    existed[$dir]=1
  done < <(find "$trial" -mindepth 1 -type d -print0)
  rm -rf -- "$trial"

  cmake --install "$build" --prefix "$prefix"

  # Each path must lie under the place just installed to; anything else is
  # another step's manifest (CPack's, a test's) and must not be recorded.
  fresh=$(mktemp "$record.XXXXXX")
  trap 'rm -f "$fresh"' EXIT
  local -A made=()
  # The manifest has no line end after its last line.
  while IFS= read -r path || [[ -n $path ]]; do
    [[ -n $path ]] || continue
    if [[ $path != "$base"* || ! -f $path ]]; then
      echo "install-record.sh: $build/install_manifest.txt lists $path, which this install" \
           "did not write; nothing recorded" >&2
      exit 1
    fi
    sha256sum -- "$path"
    dir=$(dirname -- "$path")
    while [[ $dir == /?* && -z ${existed[$dir]:-} && -z ${made[$dir]:-} ]]; do
      made[$dir]=1
      dir=$(dirname -- "$dir")
    done
  done <"$build/install_manifest.txt" >"$fresh"
  for dir in "${!made[@]}"; do printf '%-64s  %s\n' folder "$dir"; done | LC_ALL=C sort >>"$fresh"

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
  echo "Recorded $(grep -vc '^folder ' "$record") installed files and $(grep -c '^folder ' "$record")" \
       "folders made for them in $record (for make uninstall)"
}

uninstall_files() {
  local record=$1
  if [[ ! -f $record ]]; then
    echo "nothing to uninstall: no \`make install\` is recorded here ($record is missing)" >&2
    exit 1
  fi
  local line sum path kept=0 folders=()
  while IFS= read -r line; do
    sum=${line:0:64} path=${line:66}
    if [[ $sum == "folder "* ]]; then
      folders+=("$path")
    elif [[ ! -e $path && ! -L $path ]]; then
      echo "already gone: $path"
    elif [[ -f $path && ! -L $path ]] && [[ $(sha256sum -- "$path") == "$sum  $path" ]]; then
      rm -f -- "$path" && echo "removed $path"
    else
      echo "kept $path: it was changed or replaced since make install"
      kept=$((kept + 1))
    fi
  done <"$record"
  # The folders install made, each after those inside it; one that holds
  # anything now (a kept file, another program's) stays.
  while IFS= read -r path; do
    [[ -n $path ]] || continue
    if [[ -d $path && ! -L $path ]] && rmdir -- "$path" 2>/dev/null; then
      echo "removed folder $path"
    elif [[ -d $path && ! -L $path ]]; then
      echo "kept folder $path: it is not empty"
    fi
  done < <(printf '%s\n' "${folders[@]}" | LC_ALL=C sort -r -u)
  rm -f -- "$record"
  ((kept == 0)) || echo "$kept file(s) kept; they no longer hold what make install wrote"
}

case ${1:-} in
  install) (($# == 4)) || usage; install_files "$2" "$3" "$4" ;;
  uninstall) (($# == 2)) || usage; uninstall_files "$2" ;;
  *) usage ;;
esac
