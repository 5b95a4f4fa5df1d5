#!/usr/bin/env bash
# tobrix_web_page fills the engine's page template in: for each case a small project
# is configured (no build, no Emscripten needed) and its page compared with what the
# case expects: the title as HTML text in the title and the "has ended" message, the
# program's script by its output name, the data files, the folder the page lands in,
# and the link options the page's script needs. A file name that cannot stand in the
# page is refused.
#   web_page_test.sh SOURCE_DIR
set -u
source_dir=$1
here="$(cd "$(dirname "$0")" && pwd)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAIL $*"; failed=1; }

# configure NAME TITLE FILES OUTPUT_NAME FOLDER [BUTTONS [ICONS]]: configures the
# project again in one build folder (the compiler is looked at once), its log in
# $scratch/NAME.log; its status.
build=$scratch/build
configure() {
  cmake -S "$here/page_project" -B "$build" \
    -DTOBRIX_WEB_PAGE_CMAKE="$source_dir/src/backends/web/web_page.cmake" \
    "-DPAGE_TITLE=$2" "-DPAGE_FILES=$3" "-DPAGE_OUTPUT_NAME=$4" "-DPAGE_FOLDER=$5" \
    "-DPAGE_BUTTONS=${6:-}" "-DPAGE_ICONS=${7:-}" >"$scratch/$1.log" 2>&1
}

# Each case: name | title | output name | folder (under the scratch folder) | files |
# where the page lands | title expected | script expected | files expected | buttons |
# icons | the manifest's name and icons expected (JSON, by node)
while IFS='|' read -r name title output folder files page want_title want_script want_files \
                      buttons icons want_manifest; do
  rm -rf "$scratch/site" "$build/index.html" "$build/manifest.webmanifest"
  configure "$name" "$title" "$files" "$output" "${folder:+$scratch/$folder}" "$buttons" "$icons" ||
    { cat "$scratch/$name.log"; fail "$name: not configured"; continue; }
  html="$scratch/$page"
  [ -f "$html" ] || { fail "$name: no page at $page"; continue; }
  grep -q '@[A-Z_]*@' "$html" && fail "$name: placeholders left: $(grep -o '@[A-Z_]*@' "$html" | sort -u | tr '\n' ' ')"
  grep -qF "<title>$want_title</title>" "$html" || fail "$name: title $(grep -o '<title>.*</title>' "$html")"
  grep -qF "<p>$want_title has ended.</p>" "$html" || fail "$name: no \"$want_title has ended.\""
  grep -qF "<script src=\"$want_script\"></script>" "$html" ||
    fail "$name: script $(grep -o '<script src=[^>]*>' "$html")"
  grep -qF "var tobrixFiles = '$want_files'.split" "$html" ||
    fail "$name: files $(grep -o "var tobrixFiles = .*" "$html")"
  grep -q 'canvas id="screen" width="800" height="600"' "$html" || fail "$name: no 800x600 canvas \"screen\""
  want_buttons=${buttons//;/ }
  grep -qF "data-buttons=\"$want_buttons\"" "$html" ||
    fail "$name: buttons $(grep -o 'data-buttons="[^"]*"' "$html")"
  manifest="$(dirname "$html")/manifest.webmanifest"
  if [ ! -f "$manifest" ]; then
    fail "$name: no manifest beside the page"
  elif command -v node >/dev/null; then
    seen=$(node -e 'const m = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
      console.log(JSON.stringify([m.name, m.icons.map((i) => i.src + " " + i.sizes), m.orientation, m.display]))' "$manifest") ||
      fail "$name: the manifest is not JSON: $(cat "$manifest")"
    [ "$seen" = "$want_manifest" ] || fail "$name: the manifest says $seen, expected $want_manifest"
  fi
  options=$(cat "$build/link_options.txt")
  for option in -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 \
                "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']"; do
    [[ ";$options;" == *";$option;"* ]] || fail "$name: links without $option ($options)"
  done
done <<'CASES'
plain|Orbfall||site/orbfall|orbfall.tfx;orbfall-sounds/hit.wav|site/orbfall/index.html|Orbfall|program.js|orbfall.tfx orbfall-sounds/hit.wav|Space:Start|icon-128.png:128|["Orbfall",["icon-128.png 128x128"],"landscape","fullscreen"]
output name|Tobrix Engine beta build 0.03|tobrix|site||site/index.html|Tobrix Engine beta build 0.03|tobrix.js||||["Tobrix Engine beta build 0.03",[],"landscape","fullscreen"]
escaped title|Rocks & "<Orbs>"|game|||build/index.html|Rocks &amp; "&lt;Orbs&gt;"|game.js||Space:Fire;KeyX:Jump_high|a.png:64;icons/b.png:512|["Rocks & \"<Orbs>\"",["a.png 64x64","icons/b.png 512x512"],"landscape","fullscreen"]
CASES

# A file name with a quote, a space or a backslash would break the page's script.
for bad in "it's.tfx" 'a b.wav' 'back\slash.tfx'; do
  if configure refused T "$bad" "" ""; then
    fail "the file name \"$bad\" went onto the page"
  elif ! grep -q "cannot go on the" "$scratch/refused.log"; then
    cat "$scratch/refused.log"; fail "\"$bad\": refused for another reason"
  fi
done

# A button must be code:label and an icon file.png:size.
for bad in "buttons|Space" "buttons|Space:Two words" "icons|icon.png" "icons|icon.svg:64"; do
  kind=${bad%%|*} value=${bad#*|}
  if [ "$kind" = buttons ]; then configure refused T "" "" "" "$value" ""
  else configure refused T "" "" "" "" "$value"; fi && fail "the $kind \"$value\" went onto the page"
  grep -q "is not" "$scratch/refused.log" || { cat "$scratch/refused.log"; fail "$kind \"$value\": refused for another reason"; }
done

[ $failed -eq 0 ] && echo "ok"
exit $failed
