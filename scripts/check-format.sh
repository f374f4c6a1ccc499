#!/usr/bin/env bash
# Checks that every tracked C++ source and header is laid out as .clang-format
# says, with Debian's clang-format-14:
#   scripts/check-format.sh
# Exits 1 naming the files that differ, with the command that mends them.
set -uo pipefail

cd "$(dirname "$(realpath "$0")")/.." || exit 1
formatter=clang-format-14
if ! command -v "$formatter" >/dev/null; then
  echo "check-format: $formatter is not installed (Debian package clang-format-14)" >&2
  exit 1
fi

mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
if ((${#sources[@]} == 0)); then
  echo "check-format: no C++ files found by git ls-files" >&2
  exit 1
fi

unformatted=()
for file in "${sources[@]}"; do
  "$formatter" --style=file --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done

if ((${#unformatted[@]} > 0)); then
  echo "check-format: ${#unformatted[@]} of ${#sources[@]} C++ files are not laid out as .clang-format says:" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  echo "mend each with: $formatter -i FILE (from the top folder)" >&2
  exit 1
fi
echo "check-format: all ${#sources[@]} C++ files are formatted"
