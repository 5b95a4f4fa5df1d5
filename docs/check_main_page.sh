#!/usr/bin/env bash
# Checks that the API reference's front page shows the example program whole: the
# code fragments of index.html, with the markup taken off, must hold every line of the
# example file, in order and without a gap.
# Usage: check_main_page.sh HTML_DIR EXAMPLE_FILE BUILT
# Exits 77 (skipped) when the reference is not built in this build tree.
set -euo pipefail
html_dir=$1
example=$2
built=$3

case "${built^^}" in
  ON | YES | TRUE | 1) ;;
  *)
    echo "skipped: the API reference is not built here (TOBRIX_BUILD_DOCS is off; Debian: doxygen)"
    exit 77
    ;;
esac
page=$html_dir/index.html
[ -f "$page" ] || { echo "no $page: build the target tobrix_docs"; exit 1; }
[ -f "$example" ] || { echo "no example at $example"; exit 1; }

# One fragment line per <div class="line">; tags removed, entities decoded, tabs
# expanded as Doxygen does (4 columns), trailing blanks dropped.
shown=$(grep -o '<div class="line">.*</div>' "$page" |
  sed -e 's#^<div class="line">##' -e 's#</div>.*$##' -e 's#<[^>]*>##g' \
      -e 's#&lt;#<#g' -e 's#&gt;#>#g' -e 's#&quot;#"#g' -e "s#&\#39;#'#g" \
      -e 's#&\#160;# #g' -e 's#&nbsp;# #g' -e 's#&amp;#\&#g' -e 's#[[:space:]]*$##')
wanted=$(expand -t4 "$example" | sed -e 's#[[:space:]]*$##')

if [[ "$shown" != *"$wanted"* ]]; then
  echo "index.html does not show $example whole; the differences (- example, + page):"
  diff <(printf '%s\n' "$wanted") <(printf '%s\n' "$shown") || true
  exit 1
fi
echo "index.html shows all $(printf '%s\n' "$wanted" | wc -l) lines of $example"
