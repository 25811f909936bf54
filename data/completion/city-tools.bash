# bash completion for city-snapshot and city-export: their long options, and
# file names of the right kind after --out. Installed once under each
# command's name; the function tells the two apart by the command word.

_city_tool_options()
{
    case $1 in
        city-snapshot)
            echo --out --seed --size --offset --angles --keys --frames --angles-before --progress --help --version ;;
        city-export)
            echo --out --seed --help --version ;;
    esac
}

_city_tool_extensions()
{
    case $1 in
        city-snapshot) echo png ;;
        city-export) echo gltf glb ;;
    esac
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
    local command=${1##*/} cur=$2 prev=$3
    # "--out=FILE" reaches us as three words: --out, = and FILE.
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = && COMP_CWORD -ge 2 ]]; then
        prev=${COMP_WORDS[COMP_CWORD-2]}
    fi
    COMPREPLY=()
    case $prev in
        --out)
            compopt -o filenames 2>/dev/null
            local extension
            mapfile -t COMPREPLY < <(
                compgen -d -- "$cur"
                for extension in $(_city_tool_extensions "$command"); do
                    compgen -f -X "!*.$(_city_tool_any_case "$extension")" -- "$cur"
                done)
            return ;;
        --seed|--size|--offset|--angles|--keys|--frames|--angles-before|--progress)
            return ;;
    esac
    [[ $cur == -* || -z $cur ]] &&
        mapfile -t COMPREPLY < <(compgen -W "$(_city_tool_options "$command")" -- "$cur")
}

complete -F _city_tool city-snapshot city-export
