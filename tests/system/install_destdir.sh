#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR with the prefix /usr and checks
# that a desktop finds the program: the desktop entry's Exec names an
# installed executable, its Icon an installed icon of the hicolor theme at
# every size, and the installed files pass the desktop's own validators.
#   install_destdir.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: install_destdir.sh BUILD_DIR}
root=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-install.XXXXXX")
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

DESTDIR="$root" cmake --install "$build" --prefix /usr >"$root/install.log" 2>&1 \
  || { cat "$root/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
usr="$root/usr"

desktop="$usr/share/applications/org.example.tavrel.desktop"
[[ -f $desktop ]] || { echo "FAIL: no desktop entry at ${desktop#"$root"}" >&2; exit 1; }
key() { sed -n "s/^$1=//p" "$desktop" | head -n1; }

# Exec: a command name is looked up on the PATH, /usr/bin here.
exec_line=$(key Exec)
command=${exec_line%% *}
if [[ $command == /* ]]; then target="$root$command"; else target="$usr/bin/$command"; fi
if [[ -f $target && -x $target ]]; then
  pass "Exec=$exec_line runs the installed ${target#"$root"}"
else
  fail "Exec=$exec_line: ${target#"$root"} is not an installed executable"
fi
# The executable is the program built here, not a leftover.
cmp -s <(strip -o /dev/stdout "$build/tavrel" 2>/dev/null) <(strip -o /dev/stdout "$target" 2>/dev/null) \
  && pass "the installed executable is the one built" \
  || fail "the installed executable differs from $build/tavrel"
# Nothing points back into the build tree.
if readelf -d "$target" 2>/dev/null | grep -E 'R(UN)?PATH' | grep -q "$build"; then
  fail "the installed executable keeps a run path into the build tree"
else
  pass "no run path into the build tree"
fi

# Icon: a name, found in the hicolor theme at 16, 32, 48 and scalable.
icon=$(key Icon)
[[ $icon == */* ]] && fail "Icon=$icon should be a theme name, not a path"
for size in 16 32 48; do
  png="$usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  if [[ -f $png ]] && file "$png" | grep -q "PNG image data, $size x $size"; then
    pass "Icon=$icon: a ${size}x${size} PNG in the hicolor theme"
  else
    fail "Icon=$icon: no ${size}x${size} PNG at ${png#"$root"}"
  fi
done
svg="$usr/share/icons/hicolor/scalable/apps/$icon.svg"
if [[ -f $svg ]] && grep -q "<svg" "$svg"; then
  pass "Icon=$icon: a scalable SVG in the hicolor theme"
else
  fail "Icon=$icon: no SVG at ${svg#"$root"}"
fi

# The menu: a Russian comment and the Education / Mathematics categories.
# Cyrillic letters begin with the byte 0xD0 or 0xD1 in UTF-8.
LC_ALL=C grep -q $'^Comment\\[ru\\]=.*[\xd0\xd1]' "$desktop" && pass "a Russian comment" \
  || fail "no Russian comment"
[[ $(key Categories) == *Education* && $(key Categories) == *Math* ]] \
  && pass "Categories=$(key Categories)" || fail "Categories=$(key Categories) lacks Education or Math"

desktop-file-validate "$desktop" && pass "the installed desktop entry is valid" \
  || fail "desktop-file-validate rejects the installed entry"
# The AppStream file lies under its id and names the installed desktop entry.
appstreamcli validate-tree --no-net "$usr/.." >"$root/tree.log" 2>&1 \
  && pass "appstreamcli validate-tree accepts the installed tree" \
  || { cat "$root/tree.log" >&2; fail "appstreamcli validate-tree"; }

# Every file installed is one of these; nothing else lands in the system, and
# the Debian package's own files (its lintian overrides, its changelog) stay
# in the package.
expected=$(printf '%s\n' /usr/bin/tavrel /usr/share/applications/org.example.tavrel.desktop \
  /usr/share/icons/hicolor/{16x16,32x32,48x48}/apps/tavrel.png \
  /usr/share/icons/hicolor/scalable/apps/tavrel.svg \
  /usr/share/metainfo/org.example.tavrel.metainfo.xml /usr/share/man/man1/tavrel.1.gz \
  /usr/share/doc/tavrel/copyright | sort)
actual=$(cd "$root" && find usr -type f | sed 's|^|/|' | sort)
if [[ $actual == "$expected" ]]; then
  pass "installed exactly the program, its entry, icons, AppStream file, manual page and licence"
else
  fail "the installed files differ:"; diff <(echo "$expected") <(echo "$actual") >&2
fi

((failures == 0)) || { echo "$failures check(s) failed" >&2; exit 1; }
