#!/usr/bin/env bash
# Every relative link of README.md and of docs/*.md leads to a file or folder that exists, and every #anchor to a
# heading of the page it names, as GitHub makes a heading's anchor: lower case, punctuation dropped, each blank made
# '-', and -1, -2, ... added to a repeated one. Links in code (indented or fenced blocks, `spans`) and links with a
# scheme (https:, mailto:) are not checked. First the check is shown to catch a broken path and a broken anchor in
# a small tree; then the project's pages are checked, and each broken link is named with its file and line.
set -uo pipefail
top="$1"

# The anchors of the headings of markdown file $1, one a line.
anchors() {
  awk '
    /^(```|~~~)/ { fenced = !fenced; next }
    fenced { next }
    /^    / && (blank || indented) { indented = 1; blank = 0; next }
    { indented = 0; blank = ($0 ~ /^[ \t]*$/) }
    /^#+ / && match($0, /^#+/) && RLENGTH <= 6 {
      h = $0
      sub(/^#+ +/, "", h); sub(/[ \t#]+$/, "", h)
      h = tolower(h)
      gsub(/[^a-z0-9 _-]/, "", h)
      gsub(/ /, "-", h)
      if (h in seen) { n = ++seen[h]; print h "-" n } else { seen[h] = 0; print h }
    }' "$1"
}

# The links of markdown file $1 outside code, as "LINE<TAB>TARGET".
links() {
  awk '
    /^(```|~~~)/ { fenced = !fenced; next }
    fenced { next }
    /^    / && (blank || indented) { indented = 1; blank = 0; next }
    { indented = 0; blank = ($0 ~ /^[ \t]*$/) }
    {
      line = $0
      gsub(/`[^`]*`/, "", line)
      while (match(line, /\]\([^) ]+\)/)) {
        print NR "\t" substr(line, RSTART + 2, RLENGTH - 3)
        line = substr(line, RSTART + RLENGTH)
      }
    }' "$1"
}

# Checks README.md and docs/*.md under the folder $1: prints "FILE:LINE: TARGET: WHY" for each broken link and
# returns 1 when there is one.
check() {
  local root="$1" file line target path frag dest broken=0
  local files=("$root/README.md")
  [[ -d "$root/docs" ]] && files+=("$root"/docs/*.md)
  for file in "${files[@]}"; do
    [[ -f "$file" ]] || continue
    while IFS=$'\t' read -r line target; do
      [[ "$target" =~ ^[a-zA-Z][a-zA-Z0-9+.-]*: ]] && continue
      path=${target%%#*}
      frag=""
      [[ "$target" == *"#"* ]] && frag=${target#*#}
      if [[ -z "$path" ]]; then
        dest="$file"
      else
        dest=$(realpath -m "$(dirname "$file")/$path")
      fi
      if [[ ! -e "$dest" ]]; then
        echo "${file#"$root"/}:$line: $target: no such file"
        broken=1
      elif [[ -n "$frag" ]]; then
        if [[ "$dest" != *.md || -d "$dest" ]]; then
          echo "${file#"$root"/}:$line: $target: an anchor into a file that is not a page"
          broken=1
        elif ! anchors "$dest" | grep -qxF -- "$frag"; then
          echo "${file#"$root"/}:$line: $target: no heading with that anchor"
          broken=1
        fi
      fi
    done < <(links "$file")
  done
  return $broken
}

# The check on a small tree: the broken path, the broken anchors and the anchor into a file that is not a page are
# reported; a good path, good anchors (punctuation dropped, a repeated heading, a link to the page itself), a
# folder, an external link and links in code are not.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/docs" "$tmp/examples"
touch "$tmp/examples/a.in"
cat >"$tmp/README.md" <<'EOF'
# Title

## Where to look first

[a page](docs/page.md), [its heading](docs/page.md#status-codes-3-to-36-the-analysis-own),
[the repeated one](docs/page.md#notes-1), [here](#where-to-look-first), [a folder](examples),
[an input](examples/a.in), [outside](https://example.org/x), `[in code](docs/none.md)`
[missing](docs/none.md) and [a wrong anchor](docs/page.md#status-codes)

    [in a code block](docs/none.md)

```
[fenced](docs/none.md)
```
EOF
cat >"$tmp/docs/page.md" <<'EOF'
# Page

## Status codes (3 to 36): the analysis' own

## Notes

## Notes

[back](../README.md#where-to-look-first), [bad](../README.md#nowhere), [into an input](../examples/a.in#x)
EOF
out=$(check "$tmp")
rc=$?
expected="README.md:8: docs/none.md: no such file
README.md:8: docs/page.md#status-codes: no heading with that anchor
docs/page.md:9: ../README.md#nowhere: no heading with that anchor
docs/page.md:9: ../examples/a.in#x: an anchor into a file that is not a page"
if [[ $rc -ne 1 || "$out" != "$expected" ]]; then
  printf 'the link check on a small tree: exit %d, output:\n%s\nexpected exit 1, output:\n%s\n' "$rc" "$out" \
    "$expected"
  exit 1
fi

# The project's pages.
if ! out=$(check "$top"); then
  printf 'broken links in the documentation:\n%s\n' "$out"
  exit 1
fi
