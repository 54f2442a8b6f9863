#!/usr/bin/env bash
# The link check on a small tree of pages: a sound tree passes; a missing
# file, an anchor no heading has and a page nothing leads to are each named,
# while links in code and web addresses are left alone.
set -euo pipefail

check="$LF_SOURCE_DIR/scripts/check-links.py"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$tree/docs"
cat >"$tree/README.md" <<'MD'
# Title
See [the page](docs/page.md#a-heading-with-code-and-punctuation), [here](#title),
[the web](https://example.org/missing) and `[not a link](nowhere.md)`.
```
[also not a link](nowhere.md)
```
MD
cat >"$tree/docs/page.md" <<'MD'
# Page
## A heading with `code`, and punctuation!
Back to [the README](../README.md#title).
MD

out="$(python3 "$check" "$tree")" || fail "a sound tree was refused: $out"

echo '[gone](docs/gone.md) [bad anchor](docs/page.md#no-such-heading)' >>"$tree/README.md"
echo '# Orphan' >"$tree/docs/orphan.md"
status=0
out="$(python3 "$check" "$tree")" || status=$?
[ "$status" -eq 1 ] || fail "dead links passed (status $status)"
grep -q 'README.md:7: docs/gone.md: no such file' <<<"$out" || fail "missing file not named: $out"
grep -q 'README.md:7: docs/page.md#no-such-heading: no heading with that anchor' <<<"$out" ||
    fail "bad anchor not named: $out"
grep -q 'docs/orphan.md: not reached from the README' <<<"$out" || fail "unreached page not named: $out"
[ "$(grep -c 'nowhere\|example.org' <<<"$out")" -eq 0 ] || fail "code or a web address was checked: $out"
echo "check_links: ok"
