# bash completion for vtctl
_vtctl() {
    local cur prev words cword
    _init_completion || return

    local commands="list profile lighting export import key macro firmware watch doctor"
    local devices="keyboard mousepad"
    local global="--simulate --simulate=keyboard --simulate=mousepad --simulate-state
        --simulate-faults= --help"

    case $prev in
        --simulate-state)
            _filedir -d
            return ;;
        --effect)
            COMPREPLY=($(compgen -W "lightened breathing reactive scroll ripple radar fireworks
                blink wave customize marquee fluid radiation" -- "$cur"))
            return ;;
        --mode)
            COMPREPLY=($(compgen -W "1 2 3 4 5" -- "$cur"))
            return ;;
        --speed)
            COMPREPLY=($(compgen -W "1 2 3" -- "$cur"))
            return ;;
        --brightness)
            COMPREPLY=($(compgen -W "0 1 2 3" -- "$cur"))
            return ;;
        --colour)
            return ;;
    esac

    # The command and the number of words after it, options and their values left out.
    local i command="" position=0 function=""
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --simulate-state|--mode|--effect|--colour|--speed|--brightness) ((i++)) ;;
            -*) ;;
            *) if [[ -z $command ]]; then command=${words[i]}; else
                   ((position == 2)) && function=${words[i]}
                   ((position++))
               fi ;;
        esac
    done

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands $global" -- "$cur"))
        return
    fi
    if [[ $cur == -* ]]; then
        case $command in
            list) COMPREPLY=($(compgen -W "--json --help" -- "$cur")) ;;
            lighting) COMPREPLY=($(compgen -W "--mode --effect --colour --speed --brightness
                --help" -- "$cur")) ;;
            firmware) COMPREPLY=($(compgen -W "--yes --help" -- "$cur")) ;;
            *) COMPREPLY=($(compgen -W "--help" -- "$cur")) ;;
        esac
        return
    fi
    case $command:$position in
        profile:0|lighting:0|export:0|import:0|key:0|firmware:0)
            COMPREPLY=($(compgen -W "$devices" -- "$cur")) ;;
        profile:1|export:1|import:1|key:1)
            COMPREPLY=($(compgen -W "1 2 3 4 5" -- "$cur")) ;;
        export:2|import:2)
            _filedir '@(HVK205|HVM205)' ;;
        firmware:1)
            _filedir '@(hex|HEX)' ;;
        macro:0)
            COMPREPLY=($(compgen -W "list export import" -- "$cur")) ;;
        macro:*)
            _filedir ;;
        key:2)
            local functions
            functions=$("${words[0]}" key --help 2>/dev/null | sed -n '/without parameters:/{n;p}')
            COMPREPLY=($(compgen -W "HotKey MouseBtnRepeat KeyboardRepeat MacroSelect SmartKey
                $functions" -- "$cur")) ;;
        key:3)
            case ${function,,} in
                mousebtnrepeat) COMPREPLY=($(compgen -W "left right middle" -- "$cur")) ;;
                macroselect)
                    local IFS=$'\n'
                    COMPREPLY=($(compgen -W "$("${words[0]}" macro list 2>/dev/null)" -- "$cur")) ;;
            esac ;;
        key:4)
            [[ ${function,,} == macroselect ]] &&
                COMPREPLY=($(compgen -W "times until-pressed until-released" -- "$cur")) ;;
    esac
} &&
    complete -F _vtctl vtctl
