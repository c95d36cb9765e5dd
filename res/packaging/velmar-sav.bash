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
        local fields="@GENERAL_FIELDS@"
        [[ $command == city ]] && fields="@CITY_FIELDS@"
        COMPREPLY=($(compgen -S = -W "$fields" -- "$cur"))
        compopt -o nospace
        return
    fi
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
