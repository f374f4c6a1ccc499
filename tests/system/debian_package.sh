#!/usr/bin/env bash
# Builds the Debian package from the build tree into a temporary directory and
# checks it as a distributor would: its file name, contents and control fields
# with dpkg-deb, its licence and changelog, and lintian --pedantic, which must
# report no error and no warning.
#   debian_package.sh SOURCE_DIR BUILD_DIR VERSION
set -uo pipefail
src=${1:?usage: debian_package.sh SOURCE_DIR BUILD_DIR VERSION} build=${2:?} version=${3:?}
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
# It tells of the solution window and of the files the program writes, as
# the AppStream file does.
metainfo=$(tr '\n' ' ' <"$build/org.example.tavrel.metainfo.xml" | tr -s ' ')
for word in "Подробное решение и график" F3 "PNG or SVG" log.txt tavrel.ini; do
  [[ $metainfo == *"$word"* ]] && pass "the AppStream description names $word" \
    || fail "the AppStream description does not name $word"
done
for word in "solution window" F3 "graph saved as a PNG or SVG" log.txt tavrel.ini; do
  [[ $(field Description | tr '\n' ' ' | tr -s ' ') == *"$word"* ]] && pass "the description names $word" \
    || fail "the description does not name $word"
done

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
expected=$(printf '%s\n' ./usr/bin/tavrel ./usr/share/applications/org.example.tavrel.desktop \
  ./usr/share/icons/hicolor/{16x16,32x32,48x48}/apps/tavrel.png \
  ./usr/share/icons/hicolor/scalable/apps/tavrel.svg \
  ./usr/share/metainfo/org.example.tavrel.metainfo.xml ./usr/share/man/man1/tavrel.1.gz \
  ./usr/share/doc/tavrel/{copyright,changelog.Debian.gz} ./usr/share/lintian/overrides/tavrel | sort)
listing=$(dpkg-deb -c "$deb")
actual=$(awk '$1 !~ /^d/ {print $NF}' <<<"$listing" | sort)
if [[ $actual == "$expected" ]]; then
  pass "holds the program, its entry, icons, AppStream file, manual page and licence"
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
desktop-file-validate "$out/tree/usr/share/applications/org.example.tavrel.desktop" \
  && pass "its desktop entry is valid" || fail "its desktop entry is not valid"

# Hardening: every source of the program compiled with checked libc calls
# and the strong stack protector, the program linked with read-only
# relocations bound at start. (Whether a checked call shows in the binary
# depends on whether any call has a buffer size known to the compiler.)
commands=$(grep -E '"command": .* -c [^ ]*/src/[^ ]*\.cpp"' "$build/compile_commands.json")
total=$(grep -c . <<<"$commands")
hardened=$(grep -- '-D_FORTIFY_SOURCE=2' <<<"$commands" | grep -c -- '-fstack-protector-strong')
((total > 0 && hardened == total)) \
  && pass "all $total sources compiled with -D_FORTIFY_SOURCE=2 -fstack-protector-strong" \
  || fail "$hardened of $total sources compiled with -D_FORTIFY_SOURCE=2 -fstack-protector-strong"
# grep reads nm's list to its end: a grep -q that stops at the match kills nm
# by a broken pipe, which pipefail counts as a failure.
nm -D "$out/tree/usr/bin/tavrel" | grep ' U __stack_chk_fail@' >/dev/null \
  && pass "the program has the stack protector" || fail "the program lacks the stack protector"
grep -q 'FLAGS.*BIND_NOW' <<<"$(readelf -d "$out/tree/usr/bin/tavrel")" \
  && grep -q GNU_RELRO <<<"$(readelf -lW "$out/tree/usr/bin/tavrel")" \
  && pass "the program is linked with -z relro -z now" || fail "the program lacks RELRO or BIND_NOW"

# The licence: the machine-readable copyright file holds the text of LICENSE,
# as AppStream's MIT (Debian's name for it is Expat).
copyright=$out/tree/usr/share/doc/tavrel/copyright
head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  && pass "the copyright file is machine-readable" || fail "the copyright file has no Format line"
# The text is the last paragraph's continuation lines, " ." for an empty line.
license_in_copyright=$(awk '/^License: Expat$/ { n = NR } { line[NR] = $0 }
  END { for (i = n + 1; i <= NR; i++) print line[i] }' "$copyright" | sed 's/^ //; s/^\.$//')
license_in_file=$(sed -n '/^Permission is hereby granted/,$p' "$src/LICENSE")
[[ -n $license_in_file && $license_in_copyright == "$license_in_file" ]] \
  && pass "its licence text is that of LICENSE" \
  || { fail "the licence in the copyright file differs from LICENSE:"
       diff <(echo "$license_in_file") <(echo "$license_in_copyright") >&2; }
grep -q '<project_license>MIT</project_license>' "$out/tree/usr/share/metainfo/org.example.tavrel.metainfo.xml" \
  && grep -q '^MIT License' "$src/LICENSE" && pass "the AppStream file names the same licence" \
  || fail "the AppStream file and LICENSE disagree"

# The changelog's newest entry is this version.
changelog=$out/tree/usr/share/doc/tavrel/changelog.Debian.gz
zcat "$changelog" | head -n1 | grep -q "^tavrel ($version-1) " \
  && pass "the changelog begins with $version-1" || fail "changelog: $(zcat "$changelog" | head -n1)"
manpage=$out/tree/usr/share/man/man1/tavrel.1.gz
grep -q '^\.TH TAVREL 1 ' <<<"$(zcat "$manpage")" \
  && pass "a manual page tavrel(1)" || fail "no manual page tavrel(1)"
# The page says it is UTF-8, so man reads its Cyrillic in any locale: as it
# stands where the terminal has the letters, in Latin letters under LANG=C,
# never dropped.
shown() { env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES LANG=$1 MANWIDTH=200 man -l "$manpage" 2>"$out/man.err"; }
utf8=$(shown C.UTF-8) ascii=$(shown C)
[[ $utf8 == *"«Решить»"* && $utf8 == *"«Сохранить график…»"* ]] \
  && pass "man in a UTF-8 locale shows «Решить» and «Сохранить график…»" \
  || fail "man in a UTF-8 locale lost the Cyrillic: $(grep -m1 'press' <<<"$utf8")"
[[ $ascii == *"<<Reshit'>>"* && $ascii == *"<<Sokhranit' grafik...>>"* && $ascii != *"<<>>"* ]] \
  && pass "man under LANG=C writes them in Latin letters: <<Reshit'>>" \
  || fail "man under LANG=C lost the Cyrillic: $(grep -m1 'press' <<<"$ascii")"
[[ ! -s $out/man.err ]] && pass "man formats the page without a warning" \
  || { cat "$out/man.err" >&2; fail "man warns about the page"; }
for word in F3 "Подробное решение" "Сохранить график" log.txt tavrel.ini .png .svg; do
  [[ $utf8 == *"$word"* ]] && pass "the manual page names $word" || fail "the manual page does not name $word"
done

# lintian as a distributor runs it; any error or warning fails.
lintian --pedantic --display-info --tag-display-limit 0 "$deb" >"$out/lintian.log" 2>&1
rc=$?
sed '/running with root privileges/d' "$out/lintian.log"
if ((rc > 1)); then
  fail "lintian did not run (exit $rc)"
elif grep -q '^[EW]: ' "$out/lintian.log"; then
  fail "lintian reports errors or warnings"
else
  pass "lintian --pedantic: no error, no warning"
fi

((failures == 0)) || { echo "$failures check(s) failed" >&2; exit 1; }
