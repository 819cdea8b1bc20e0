# bash completion for vtctl
_vtctl() {
    local cur prev words cword
    _init_completion || return

    local commands="list profile lighting export import key bind macro firmware watch sdk-server
        doctor"
    local global="--simulate --simulate=keyboard --simulate=mousepad --simulate-state
        --simulate-faults= --help --version"
    local keyboard_effects="lightened breathing reactive scroll ripple radar fireworks blink
        wave customize"
    local pad_effects="lightened breathing marquee blink fluid radiation"

    # The command, its device and the words after it (options and their values left out), and
    # the global options, which the tool is asked again with (macro names come from the same
    # simulated or real settings as the command will use).
    local i command="" device="" position=0 function="" subcommand=""
    local -a positional=() asked=()
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --simulate-state)
                asked+=("${words[i]}" "${words[i + 1]}")
                ((i++)) ;;
            --simulate|--simulate=*|--simulate-faults=*) asked+=("${words[i]}") ;;
            --mode|--effect|--colour|--color|--speed|--brightness) ((i++)) ;;
            -*) ;;
            *) if [[ -z $command ]]; then command=${words[i]}; else
                   positional+=("${words[i]}")
                   ((position++))
               fi ;;
        esac
    done
    device=${positional[0]}
    subcommand=${positional[0]}
    function=${positional[2]}
    # The mouse pad is the second device in `vtctl list`.
    local pad=""
    [[ $device == mousepad || $device == 2 ]] && pad=1

    case $prev in
        --simulate-state)
            _filedir -d
            return ;;
        --effect)
            if [[ $pad ]]; then
                COMPREPLY=($(compgen -W "$pad_effects" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "$keyboard_effects" -- "$cur"))
            fi
            return ;;
        --mode)
            [[ $pad ]] || COMPREPLY=($(compgen -W "1 2 3 4 5" -- "$cur"))
            return ;;
        --speed)
            COMPREPLY=($(compgen -W "1 2 3" -- "$cur"))
            return ;;
        --brightness)
            COMPREPLY=($(compgen -W "0 1 2 3" -- "$cur"))
            return ;;
        --colour|--color)
            return ;;
    esac

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands $global" -- "$cur"))
        return
    fi
    if [[ $cur == -* ]]; then
        case $command in
            list|profile|watch|doctor) COMPREPLY=($(compgen -W "--json --help" -- "$cur")) ;;
            lighting)
                local options="--effect --colour --color --speed --brightness --json --help"
                [[ $pad ]] || options="--mode $options"
                COMPREPLY=($(compgen -W "$options" -- "$cur")) ;;
            key|macro) COMPREPLY=($(compgen -W "--json --help" -- "$cur")) ;;
            bind) COMPREPLY=($(compgen -W "--clear --json --help" -- "$cur")) ;;
            firmware) COMPREPLY=($(compgen -W "--yes --help" -- "$cur")) ;;
            *) COMPREPLY=($(compgen -W "--help" -- "$cur")) ;;
        esac
        return
    fi
    case $command:$position in
        profile:0|lighting:0|export:0|import:0|bind:0|firmware:0)
            COMPREPLY=($(compgen -W "keyboard mousepad" -- "$cur")) ;;
        key:0)
            # Only the keyboard has keys to assign.
            COMPREPLY=($(compgen -W "keyboard" -- "$cur")) ;;
        profile:1|export:1|import:1|key:1|bind:1)
            COMPREPLY=($(compgen -W "1 2 3 4 5" -- "$cur")) ;;
        export:2|import:2)
            case $device in
                keyboard) _filedir '@(HVK205|hvk205)' ;;
                mousepad) _filedir '@(HVM205|hvm205)' ;;
                *) _filedir '@(HVK205|HVM205|hvk205|hvm205)' ;;
            esac ;;
        bind:2)
            _filedir ;;
        firmware:1)
            _filedir '@(hex|HEX)' ;;
        macro:0)
            COMPREPLY=($(compgen -W "list export import" -- "$cur")) ;;
        sdk-server:0)
            COMPREPLY=($(compgen -W "on off" -- "$cur")) ;;
        macro:1)
            case $subcommand in
                export) _vtctl_macros ;;
                import) _filedir ;;
            esac ;;
        macro:2)
            [[ $subcommand == export ]] && _filedir ;;
        key:2)
            local functions
            functions=$("${words[0]}" key --help 2>/dev/null | sed -n '/without parameters:/{n;p}')
            COMPREPLY=($(compgen -W "HotKey MouseBtnRepeat KeyboardRepeat MacroSelect SmartKey
                $functions" -- "$cur")) ;;
        key:3)
            case ${function,,} in
                mousebtnrepeat) COMPREPLY=($(compgen -W "left right middle" -- "$cur")) ;;
                macroselect) _vtctl_macros ;;
            esac ;;
        key:4)
            [[ ${function,,} == macroselect ]] &&
                COMPREPLY=($(compgen -W "times until-pressed until-released" -- "$cur")) ;;
    esac
} &&
    complete -F _vtctl vtctl

# The names in the macro library that start with the word being completed, quoted for the
# command line (a name may hold spaces).
_vtctl_macros() {
    local name typed=${cur//\\/}
    local -a names
    mapfile -t names < <("${words[0]}" "${asked[@]}" macro list 2>/dev/null)
    COMPREPLY=()
    for name in "${names[@]}"; do
        [[ $name == "$typed"* ]] && COMPREPLY+=("$(printf '%q' "$name")")
    done
}
