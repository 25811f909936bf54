# Shared by the install tests (in the C locale, for one sort order): failure,
# set comparison, and what a manual page says, read from the page as man
# renders it.

export LC_ALL=C

# Commands a script adds to run as it ends, however it ends.
at_exit=()

# A script that ends before its last check fails, whatever its status: after
# some syntax errors bash stops with status 0.
finish() {
  local status=$? command
  for command in "${at_exit[@]}"; do eval "$command"; done
  if [ $status -eq 0 ] && [ "${checks_done:-}" != 1 ]; then
    echo "FAIL: ended before its last check" >&2
    exit 1
  fi
}
trap finish EXIT

# Says what passed; the last line of every test.
passed() {
  checks_done=1
  echo "$*"
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Prints the lines of the sorted sets $2 and $3 that one has and the other
# lacks, each under its heading; returns 1 when there are any.
report_difference() {
  local what=$1 left=$2 right=$3 left_name=$4 right_name=$5 only
  local status=0
  only=$(comm -23 <(sort -u <<<"$left") <(sort -u <<<"$right") | sed '/^$/d')
  if [ -n "$only" ]; then
    echo "$what in $left_name but not in $right_name:" $only >&2
    status=1
  fi
  only=$(comm -13 <(sort -u <<<"$left") <(sort -u <<<"$right") | sed '/^$/d')
  if [ -n "$only" ]; then
    echo "$what in $right_name but not in $left_name:" $only >&2
    status=1
  fi
  return $status
}

# The page as plain ASCII text, wide enough that no tag line wraps.
render_man_page() {
  LC_ALL=C.UTF-8 MANWIDTH=200 MAN_KEEP_FORMATTING= man -E ascii -l "$1" 2>/dev/null
}

# The lines of one section (a heading in capitals at the left margin).
man_section() {
  awk -v wanted="$2" '/^[A-Z][A-Z ]*$/ { inside = ($0 == wanted); next } inside' <<<"$1"
}

# Every option named in an option list's tag lines: "-h, --help", "--seed N".
option_names() {
  grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z0-9-]*' | sed 's/^[ ,]*//' | sort -u
}

# The tag lines of a page's OPTIONS section, as "--seed N" or "-h, --help":
# they start at the section's indent with a dash, and a description on the
# same line starts after two spaces or more.
man_option_tags() {
  man_section "$(render_man_page "$1")" OPTIONS | grep -E '^ {7}-' | sed -E 's/^ +//; s/  .*//'
}

# The tags of a usage text's option lines (on standard input): they are
# indented and start with a dash, and the tag ends at the first double space.
help_option_tags() {
  grep -E '^\s+-' | sed -E 's/^\s+//; s/  .*//'
}

# The options of a page's OPTIONS section.
man_options() {
  man_option_tags "$1" | option_names
}

# The codes of a page's EXIT STATUS section: its tags, such as 2 or 128+N.
man_exit_codes() {
  man_section "$(render_man_page "$1")" 'EXIT STATUS' |
    sed -nE 's/^ {7}([0-9]+(\+N)?)( .*)?$/\1/p' | sort -u
}

# A program's standard output for one option, never opening a window (no
# display), bounded in time.
run_without_display() {
  timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" </dev/null
}
