# bash completion for magicitems                           -*- shell-script -*-
# Installed as share/bash-completion/completions/magicitems; bash-completion loads it
# the first time the program's name is completed.

# The kinds are whatever the catalogue on the table search path says, so the table tool
# is asked, with the first --tables folder of the line, as the program would read it.
# Only the kinds --kind takes: those of a table the item roll gives items from, which its
# list shows with a chance (the intelligent weapon tables have "-"). Nothing is offered
# when the tool is missing or fails.
_magicitems_kinds()
{
    local folder=$1
    [[ $folder == \~* ]] && folder=$HOME${folder:1}
    magicitems-tables list ${folder:+"$folder"} 2>/dev/null |
        awk '$1 ~ /^[0-9]+$/ && $5 != "-" && $3 !~ /^\(/ && !seen[$3]++ { print $3 }'
}

_magicitems()
{
    local cur prev words cword split
    _init_completion -s || return

    # The first --tables folder, the command and whether its argument is given yet.
    local i word folder="" command="" arguments=0 options_end=""
    for ((i = 1; i < cword; i++)); do
        word=${words[i]}
        if [[ $options_end || $word != -* ]]; then
            if [[ $command ]]; then
                ((arguments++))
            else
                command=$word
            fi
            continue
        fi
        case $word in
            --)
                options_end=yes
                ;;
            --tables=*)
                [[ $folder ]] || folder=${word#*=}
                ;;
            --tables | -t)
                [[ $folder ]] || folder=${words[i + 1]}
                ((i++))
                ;;
            -t?*)
                [[ $folder ]] || folder=${word#-t}
                ;;
            --seed | -s | --log | --format | --kind | --table | --listen | --allow-origin)
                ((i++))
                ;;
        esac
    done

    if [[ ! $options_end ]]; then
        case $prev in
            --tables | -t)
                _filedir -d
                return
                ;;
            --log)
                _filedir
                return
                ;;
            --format)
                COMPREPLY=($(compgen -W 'text json markdown foundry' -- "$cur"))
                return
                ;;
            --kind)
                COMPREPLY=($(compgen -W "$(_magicitems_kinds "$folder")" -- "$cur"))
                return
                ;;
            --seed | -s | --table | --listen | --allow-origin)
                return
                ;;
        esac
        $split && return

        if [[ $cur == -* && $command == serve ]]; then
            COMPREPLY=($(compgen -W '--listen --tables --log --allow-origin --help' -- "$cur"))
            return
        fi
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '--tables --seed --log --format --trace --kind
                --table --unique --help --version' -- "$cur"))
            return
        fi
    fi

    case $command in
        "")
            COMPREPLY=($(compgen -W 'items weapons count hoard serve' -- "$cur"))
            ;;
        count | hoard)
            # A player character's level, 1 to 20.
            ((arguments == 0)) && COMPREPLY=($(compgen -W "$(echo {1..20})" -- "$cur"))
            ;;
    esac
} &&
    complete -F _magicitems magicitems

# ex: filetype=sh
