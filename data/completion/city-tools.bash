# bash completion for opengl-sample, city-snapshot and city-export: their
# long options, and file names of the right kind after an option whose value
# is a FILE.EXT. Both come from the program's own --help, which is made from
# its option table, so an option added there completes with no change here.
# Installed once under each command's name.

# "NAME VALUE" for each option the tool's --help lists, one a line: its tag
# lines are indented, start with a dash and end at two spaces or the line's
# end ("  --out FILE.png    the picture", "  -h, --help").
_city_tool_option_lines()
{
    "${1/#\~/$HOME}" --help 2>/dev/null </dev/null |
        sed -nE 's/^ +(-[A-Za-z], )?(--[A-Za-z0-9-]+)( ([^ ]+))?( {2,}.*)?$/\2 \4/p'
}

# A glob that matches the word in any letter case: png -> [pP][nN][gG], as
# the tools take .PNG and .Glb too.
_city_tool_any_case()
{
    local word=$1 pattern= letter i
    for ((i = 0; i < ${#word}; i++)); do
        letter=${word:i:1}
        pattern+="[${letter,,}${letter^^}]"
    done
    echo "$pattern"
}

_city_tool()
{
    local command=$1 cur=$2 prev=$3
    # "--out=FILE" reaches us as three words: --out, = and FILE.
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = && COMP_CWORD -ge 2 ]]; then
        prev=${COMP_WORDS[COMP_CWORD-2]}
    fi
    COMPREPLY=()
    local name value names=() extensions=() takes_value= extension
    while read -r name value; do
        [[ " ${names[*]} " == *" $name "* ]] || names+=("$name")
        [[ $name == "$prev" && -n $value ]] || continue
        takes_value=1
        # "FILE.gltf" and "FILE.glb", two forms of one option, give both.
        [[ $value == FILE.* ]] && extensions+=("${value#FILE.}")
    done < <(_city_tool_option_lines "$command")
    if [[ -n $takes_value ]]; then
        ((${#extensions[@]})) || return
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(
            compgen -d -- "$cur"
            for extension in "${extensions[@]}"; do
                compgen -f -X "!*.$(_city_tool_any_case "$extension")" -- "$cur"
            done)
        return
    fi
    [[ $cur == -* || -z $cur ]] &&
        mapfile -t COMPREPLY < <(compgen -W "${names[*]}" -- "$cur")
}

complete -F _city_tool opengl-sample city-snapshot city-export
