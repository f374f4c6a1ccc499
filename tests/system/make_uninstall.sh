#!/usr/bin/env bash
# `make uninstall` removes what `make install` put in place and nothing else:
# the files it wrote and the folders it made that are empty again, not a
# folder that was there before, not the files that another `cmake --install`
# (CPack, the DESTDIR test, a package manager) listed in CMake's
# install_manifest.txt, not a file that was replaced since, and nothing at
# all when no `make install` is recorded.
# Everything happens under a temporary directory: the prefixes, the record.
#   make_uninstall.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
src=${1:?usage: make_uninstall.sh SOURCE_DIR BUILD_DIR} build=${2:?}
dir=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-uninstall.XXXXXX")
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

record=$dir/record
mine=$dir/local          # what `make install` writes to
theirs=$dir/usr          # stands for the package's /usr
domake() { make --no-print-directory -C "$src" INSTALL_BUILD="$build" INSTALL_RECORD="$record" "$@"; }
other_install() { cmake --install "$build" --prefix "$theirs" >"$dir/other.log" 2>&1; }
files_under() { (cd "$1" 2>/dev/null && find . -type f | sort); }
# Everything under a folder, the folders too, each with its kind.
tree_of() { (cd "$1" 2>/dev/null && find . -mindepth 1 -printf '%y %p\n' | LC_ALL=C sort); }

# 1. Another install rewrote the manifest, `make install` never ran: refuse,
#    with a message, and touch nothing.
other_install || { cat "$dir/other.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
theirs_before=$(files_under "$theirs")
[[ -n $theirs_before ]] || fail "the other install wrote nothing"
grep -qx "$theirs/bin/tavrel" "$build/install_manifest.txt" \
  || fail "the manifest does not list the other install's files"
domake uninstall >"$dir/out" 2>"$dir/err"
rc=$?
((rc != 0)) && pass "uninstall without make install fails (exit $rc)" \
  || fail "uninstall without make install succeeded"
grep -q "nothing to uninstall" "$dir/err" && pass "and says: $(head -n1 "$dir/err")" \
  || fail "no 'nothing to uninstall' message: $(cat "$dir/err")"
[[ $(files_under "$theirs") == "$theirs_before" ]] && pass "the other install's files are all there" \
  || fail "uninstall touched the other install's files"

# 2. make install records exactly its files; a later CPack-like install
#    rewrites the manifest; uninstall removes the recorded files only, and
#    the folders it made, leaving the prefix as it was. The prefix has some
#    folders of its own already, empty ones among them, as /usr/local has.
mkdir -p "$mine/bin" "$mine/share/applications" "$mine/share/man/man5" "$mine/share/doc/other"
echo "another program's" >"$mine/share/doc/other/README"
mine_before=$(tree_of "$mine")
domake install PREFIX="$mine" >"$dir/install.log" 2>&1 \
  || { cat "$dir/install.log" >&2; fail "make install"; }
mine_files=$(files_under "$mine" | grep -v '^./share/doc/other/')
[[ -x $mine/bin/tavrel ]] && pass "make install put the program in place" \
  || fail "no $mine/bin/tavrel after make install"
[[ -f $record ]] || fail "make install wrote no record"
recorded=$(grep -v '^folder ' "$record" | cut -c67- | sed "s|^$mine/|./|" | sort)
[[ $recorded == "$mine_files" ]] && pass "the record lists exactly the $(wc -l <<<"$recorded") files installed" \
  || { fail "the record differs from the installed files:"; diff <(echo "$mine_files") <(echo "$recorded") >&2; }
# The folders recorded are those that are there now and were not before.
made=$(comm -13 <(grep '^d ' <<<"$mine_before") <(tree_of "$mine" | grep '^d ') | cut -c3-)
recorded_folders=$(grep '^folder ' "$record" | cut -c67- | sed "s|^$mine/|./|" | LC_ALL=C sort)
[[ -n $made && $recorded_folders == "$made" ]] \
  && pass "the record lists the $(wc -l <<<"$made") folders install made, none that was there" \
  || { fail "the recorded folders differ from those made:"; diff <(echo "$made") <(echo "$recorded_folders") >&2; }
other_install || fail "second cmake --install"
grep -q "^$mine/" "$build/install_manifest.txt" && fail "the manifest still names make install's files"

domake uninstall >"$dir/out" 2>&1 || { cat "$dir/out" >&2; fail "make uninstall failed"; }
left=$(tree_of "$mine")
[[ $left == "$mine_before" ]] \
  && pass "uninstall left the prefix as it was, folders included: $(wc -l <<<"$left") entries" \
  || { fail "the prefix differs from before make install:"; diff <(echo "$mine_before") <(echo "$left") >&2; }
[[ $(files_under "$theirs") == "$theirs_before" ]] && pass "the other install is untouched" \
  || fail "uninstall removed files of the other install"
[[ ! -e $record ]] && pass "the record is gone with the files" || fail "the record is left"
domake uninstall >/dev/null 2>&1 && fail "a second uninstall succeeded" \
  || pass "a second uninstall refuses"

# 3. A file replaced after make install (by a package, by hand) is kept,
#    and so is a folder install made that holds another program's file now.
rm -rf "$mine"
domake install PREFIX="$mine" >"$dir/install.log" 2>&1 || fail "make install, again"
echo "another program" >"$mine/bin/tavrel"
echo "another icon" >"$mine/share/icons/hicolor/48x48/apps/other.png"
domake uninstall >"$dir/out" 2>&1 || fail "make uninstall with a replaced file failed"
[[ $(cat "$mine/bin/tavrel" 2>/dev/null) == "another program" ]] && pass "a replaced file is kept" \
  || fail "a replaced file was removed"
grep -q "kept $mine/bin/tavrel" "$dir/out" && pass "and named as kept" || fail "not named: $(cat "$dir/out")"
expected_left=$(printf '%s\n' "d ./bin" "f ./bin/tavrel" "d ./share" "d ./share/icons" "d ./share/icons/hicolor" \
  "d ./share/icons/hicolor/48x48" "d ./share/icons/hicolor/48x48/apps" \
  "f ./share/icons/hicolor/48x48/apps/other.png" | LC_ALL=C sort)
[[ $(tree_of "$mine") == "$expected_left" ]] \
  && pass "everything else was removed, the folders that hold them kept" \
  || { fail "left behind:"; diff <(echo "$expected_left") <(tree_of "$mine") >&2; }

# 4. Two installs under two prefixes: one uninstall removes both.
rm -rf "$mine" "$dir/second"
domake install PREFIX="$mine" >/dev/null 2>&1 && domake install PREFIX="$dir/second" >/dev/null 2>&1 \
  || fail "two make installs"
domake uninstall >/dev/null 2>&1 || fail "uninstall after two installs"
[[ ! -e $mine && ! -e $dir/second ]] \
  && pass "both installs, folders and all, removed by one uninstall" \
  || fail "an install was forgotten: $(tree_of "$mine") $(tree_of "$dir/second")"

((failures == 0)) || { echo "$failures check(s) failed" >&2; exit 1; }
