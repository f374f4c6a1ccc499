#!/usr/bin/env bash
# Builds the Debian package from the build tree into a temporary directory and
# checks its file name, its contents and its control fields with dpkg-deb.
#   debian_package.sh BUILD_DIR VERSION
set -uo pipefail
build=${1:?usage: debian_package.sh BUILD_DIR VERSION} version=${2:?}
out=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-deb.XXXXXX")
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

arch=$(dpkg --print-architecture)
(cd "$out" && cpack --config "$build/CPackConfig.cmake" -B "$out") >"$out/cpack.log" 2>&1 \
  || { cat "$out/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
deb="$out/tavrel_${version}-1_${arch}.deb"
[[ -f $deb ]] || { ls "$out" >&2; echo "FAIL: no ${deb##*/}" >&2; exit 1; }
pass "built ${deb##*/}"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == tavrel ]] && pass "Package: tavrel" || fail "Package: $(field Package)"
[[ $(field Version) == "$version-1" ]] && pass "Version: $version-1" || fail "Version: $(field Version)"
[[ $(field Architecture) == "$arch" ]] && pass "Architecture: $arch" || fail "Architecture: $(field Architecture)"
[[ -n $(field Maintainer) ]] && pass "Maintainer: $(field Maintainer)" || fail "no Maintainer"
[[ $(field Description) == *quadratic* ]] && pass "a description" || fail "Description: $(field Description)"

# The libraries come from the binary's links (shlibdeps), the fonts and Qt's
# Russian texts are named; each must be a package Debian has.
depends=$(field Depends)
echo "Depends: $depends"
for pkg in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 \
           fonts-liberation2 fonts-dejavu-core qt6-translations-l10n; do
  case ", $depends," in
    *", $pkg,"* | *", $pkg "*) pass "depends on $pkg" ;;
    *) fail "does not depend on $pkg" ;;
  esac
done

# The files: those of an installation with the prefix /usr.
expected=$(printf '%s\n' ./usr/bin/tavrel ./usr/share/applications/tavrel.desktop \
  ./usr/share/icons/hicolor/{16x16,32x32,48x48}/apps/tavrel.png \
  ./usr/share/icons/hicolor/scalable/apps/tavrel.svg \
  ./usr/share/metainfo/org.example.tavrel.metainfo.xml | sort)
listing=$(dpkg-deb -c "$deb")
actual=$(awk '$1 !~ /^d/ {print $NF}' <<<"$listing" | sort)
if [[ $actual == "$expected" ]]; then
  pass "holds the program, its entry, its icons and its AppStream file"
else
  fail "the package's files differ:"; diff <(echo "$expected") <(echo "$actual") >&2
fi
grep -q '^-rwxr-xr-x root/root .* ./usr/bin/tavrel$' <<<"$listing" \
  && pass "/usr/bin/tavrel is an executable owned by root" || fail "/usr/bin/tavrel mode or owner"

# Unpacked, the program is a stripped executable of this machine.
dpkg-deb -x "$deb" "$out/tree"
file "$out/tree/usr/bin/tavrel" | grep -q "ELF.*executable.*stripped" \
  && ! file "$out/tree/usr/bin/tavrel" | grep -q "not stripped" \
  && pass "the program is a stripped ELF executable" || fail "$(file "$out/tree/usr/bin/tavrel")"
desktop-file-validate "$out/tree/usr/share/applications/tavrel.desktop" \
  && pass "its desktop entry is valid" || fail "its desktop entry is not valid"

((failures == 0)) || { echo "$failures check(s) failed" >&2; exit 1; }
