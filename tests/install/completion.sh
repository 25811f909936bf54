#!/usr/bin/env bash
# Usage: completion.sh COMPLETIONS MANUALS BIN SCRATCH
# The installed bash completion, sourced into a plain bash and called as bash
# calls it, with COMP_WORDS set and the installed programs (BIN) on PATH: it
# offers each program's long options (those of its manual page), files of
# the tool's kind (in any letter case) after --out and --video, also written
# --out=, nothing after any other option that takes a value and the options
# again after a flag, as each program's --help (its option table) has them.
set -uo pipefail
. "$(dirname "$0")/common.sh"
completions=$1 manuals=$2 bin=$3 scratch=$4
export PATH="$bin:$PATH"

rm -rf "$scratch" && mkdir -p "$scratch/folder"
touch "$scratch/a.png" "$scratch/B.PNG" "$scratch/c.glb" "$scratch/d.gltf" "$scratch/E.GlB" "$scratch/notes.txt" \
  "$scratch/f.mp4" "$scratch/G.WebM"
cd "$scratch" || fail "no scratch folder"

# Prints, one a line and sorted, what completing the last word offers.
complete_words() {
  bash --norc --noprofile -c '
    source "$1" || exit 1
    shift
    function=$(complete -p "$1" | sed -n "s/.* -F \([^ ]*\) .*/\1/p")
    [ -n "$function" ] || { echo "no completion function for $1" >&2; exit 1; }
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$completions/$1" "$@" | sed '/^$/d' | sort
}

snapshot_options=$(man_options "$manuals/man1/city-snapshot.1.gz" | grep -- '^--')
export_options=$(man_options "$manuals/man1/city-export.1.gz" | grep -- '^--')
demo_options=$(man_options "$manuals/man6/opengl-sample.6.gz" | grep -- '^--')

# words (the last one is being completed) | what is offered
cases=(
  "city-snapshot --|$snapshot_options"
  "city-snapshot |$snapshot_options"
  "city-export --|$export_options"
  "opengl-sample --|$demo_options"
  "opengl-sample --seed 3 --f|--fullscreen"
  "city-snapshot --out |a.png B.PNG folder"
  "city-snapshot --out =|a.png B.PNG folder"
  "city-snapshot --out = a|a.png"
  "city-export --out |c.glb d.gltf E.GlB folder"
  "city-export --seed 3 --out f|folder"
  "city-snapshot --video |f.mp4 G.WebM folder"
  "city-snapshot --seconds 3 --video =|f.mp4 G.WebM folder"
  "city-snapshot --seed |"
  "city-snapshot --size |"
  "city-snapshot --keys |"
  "city-snapshot notes|"
)
# After each option of a program's --help but those of files (above):
# nothing where it takes a value, its options again after a flag.
for page in man1/city-snapshot.1 man1/city-export.1 man6/opengl-sample.6; do
  tool=$(basename "$page" | sed 's/\.[0-9]$//')
  options=$(man_options "$manuals/$page.gz" | grep -- '^--')
  while read -r tag; do
    name=${tag##*, } value=
    [[ $name == *" "* ]] && value=${name#* } name=${name%% *}
    [[ $value == FILE.* ]] && continue
    cases+=("$tool $name |$([ -z "$value" ] && echo $options)")
  done < <(run_without_display "$tool" --help | help_option_tags | sort -u)
done
failures=0
for case in "${cases[@]}"; do
  words=${case%%|*}
  expected=$(tr ' ' '\n' <<<"${case#*|}" | sed '/^$/d' | sort)
  read -r -a word_list <<<"$words"
  [[ $words == *" " ]] && word_list+=("")
  offered=$(complete_words "${word_list[@]}")
  if [ "$offered" != "$expected" ]; then
    echo "completing '$words' offers [$(echo $offered)], not [$(echo $expected)]" >&2
    failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ] || fail "$failures of ${#cases[@]} completions differ"
passed "${#cases[@]} completions as expected"
