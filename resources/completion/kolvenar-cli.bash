# SPDX-License-Identifier: MIT
# bash completion for kolvenar-cli

_kolvenar_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=""
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="decode encode convert extract 115 nami send check native-host --help --version"

    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        return
    fi

    local command=${COMP_WORDS[1]}
    case $command in
    encode)
        if ((COMP_CWORD == 2)); then
            COMPREPLY=($(compgen -W "thunder flashget qqdl fs2you" -- "$cur"))
            return
        fi
        [[ $cur == -* ]] && COMPREPLY=($(compgen -W "-- --help" -- "$cur"))
        ;;
    decode)
        [[ $cur == -* ]] && COMPREPLY=($(compgen -W "- -- --uri --help" -- "$cur"))
        ;;
    convert)
        [[ $cur == -* ]] && COMPREPLY=($(compgen -W "- -- --json --help" -- "$cur"))
        ;;
    extract)
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "- -- --links --json --uri --help" -- "$cur"))
        else
            COMPREPLY=($(compgen -f -- "$cur"))
        fi
        ;;
    115)
        if [[ $prev == --line ]]; then
            COMPREPLY=($(compgen -W "telecom unicom backup" -- "$cur"))
            return
        fi
        [[ $cur == -* ]] && COMPREPLY=($(compgen -W "- --line --verbose" -- "$cur"))
        ;;
    nami)
        [[ $cur == -* ]] && COMPREPLY=($(compgen -W "-" -- "$cur"))
        ;;
    send)
        [[ $prev == --rpc ]] && return
        [[ $cur == -* ]] && COMPREPLY=($(compgen -W "- -- --rpc --wait --help" -- "$cur"))
        ;;
    check)
        [[ $cur == -* ]] && COMPREPLY=($(compgen -W "- -- --json --help" -- "$cur"))
        ;;
    native-host)
        [[ $cur == -* ]] && COMPREPLY=($(compgen -W "--install-user --uninstall-user --help" -- "$cur"))
        ;;
    esac
}
complete -F _kolvenar_cli kolvenar-cli
