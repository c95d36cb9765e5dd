# bash completion for velmar-sav                           -*- shell-script -*-
# Made at build time from velmar-sav's help.

_velmar_sav()
{
    local cur prev words cword
    _init_completion -n = || return

    local command="" i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} != -* ]]; then
            command=${words[i]}
            break
        fi
    done
    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "@COMMANDS@ --help --version" -- "$cur"))
        return
    fi

    if [[ $prev == --set ]]; then
        case $cur in
        heldItem=* | 持有物品=*) # an item by its name
            COMPREPLY=($(compgen -P "${cur%%=*}=" -W "@ITEM_NAMES@" -- "${cur#*=}"))
            return
            ;;
        esac
        local fields="@GENERAL_FIELDS@ @GENERAL_LABELS@"
        [[ $command == city || $command == cities ]] && fields="@CITY_FIELDS@ @CITY_LABELS@"
        COMPREPLY=($(compgen -S = -W "$fields" -- "$cur"))
        compopt -o nospace
        return
    fi
    # A ruler by its general's name, a city by its name; the filters of
    # generals also take none.
    local none=""
    [[ $command == generals && ($prev == --ruler || $prev == --city) ]] && none=none
    case $prev in
    --ruler | --give-ruler)
        COMPREPLY=($(compgen -W "@GENERAL_NAMES@ $none" -- "$cur"))
        return
        ;;
    --city | --move-to-city)
        COMPREPLY=($(compgen -W "@CITY_NAMES@ $none" -- "$cur"))
        return
        ;;
    esac
    case " @VALUE_OPTIONS@ " in
    *" $prev "*) return ;; # a number or a name
    esac

    if [[ $cur == -* ]]; then
        local options=""
        case $command in
@OPTION_CASES@
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    if [[ $command == tables ]]; then
        COMPREPLY=($(compgen -W "@TABLES@" -- "$cur"))
        return
    fi
    _filedir
} &&
    complete -F _velmar_sav velmar-sav
