# bash completion for magicitems-tables                    -*- shell-script -*-
# Installed as share/bash-completion/completions/magicitems-tables; bash-completion
# loads it the first time the program's name is completed.

_magicitems_tables()
{
    local cur prev words cword split
    _init_completion -s || return

    # The command, and the folder already given to it, which --kind asks for kinds in.
    local i word command="" folder="" options_end=""
    for ((i = 1; i < cword; i++)); do
        word=${words[i]}
        if [[ $options_end || $word != -* || $word == - ]]; then
            if [[ ! $command ]]; then
                command=$word
            elif [[ ! $folder ]]; then
                folder=$word
            fi
            continue
        fi
        case $word in
            --) options_end=yes ;;
            -o | --format | --kind) ((i++)) ;;
        esac
    done

    if [[ ! $options_end ]]; then
        case $prev in
            -o)
                _filedir dat
                return
                ;;
            --out)
                _filedir -d
                return
                ;;
            --foundry-version)
                COMPREPLY=($(compgen -W '12 13' -- "$cur"))
                return
                ;;
            --format)
                case $command in
                    odds) COMPREPLY=($(compgen -W 'text csv' -- "$cur")) ;;
                    export) COMPREPLY=($(compgen -W 'markdown csv foundry roll20 obsidian' -- "$cur")) ;;
                esac
                return
                ;;
            --kind)
                [[ $folder == \~* ]] && folder=$HOME${folder:1}
                COMPREPLY=($(compgen -W "$(magicitems-tables kinds ${folder:+"$folder"} \
                    2>/dev/null)" -- "$cur"))
                return
                ;;
        esac
        $split && return

        if [[ $cur == -* ]]; then
            local options
            case $command in
                "") options='--help --version' ;;
                decode) options='--force --cp437' ;;
                encode) options='-o --cp437' ;;
                check) options='--only' ;;
                odds) options='--format --kind' ;;
                export) options='--format --kind --out --foundry-version' ;;
            esac
            COMPREPLY=($(compgen -W "$options" -- "$cur"))
            return
        fi
    fi

    case $command in
        "")
            COMPREPLY=($(compgen -W 'decode encode check odds list export kinds' -- "$cur"))
            ;;
        decode)
            [[ $folder ]] || _filedir dat
            ;;
        encode)
            [[ $folder ]] || _filedir
            ;;
        check | odds | list | export | kinds)
            [[ $folder ]] || _filedir -d
            ;;
    esac
} &&
    complete -F _magicitems_tables magicitems-tables

# ex: filetype=sh
