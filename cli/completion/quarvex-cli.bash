# bash completion for quarvex-cli: options, their values, report names and log files.

_quarvex_cli_reports="general days hours files filetypes codes visitors domains domtypes countries
    unknowns usernames referrals newsgroups searches keywords filter agents browsers systems robots"

_quarvex_cli_options="--help --version --report --kinds --top --width --fixed-width --sort --bytes
    --filter --length --subkind --history --subset --continue --tracking --add-filter
    --remove-filter --capacity --threads --title --tags --format --output --from --to --export-records --log-format --hide-robots --agent-rules --geoip --resolve
    -h -V -r -n -b -t -o"

_quarvex_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    # bash splits --top=5 into three words: the option, "=" and the value.
    if [[ $cur == "=" ]]; then
        cur=""
    elif [[ $prev == "=" && $COMP_CWORD -ge 2 ]]; then
        prev=${COMP_WORDS[COMP_CWORD-2]}
    fi
    # A report:name item: bash splits it at the colon too.
    local item=""
    if [[ $cur == ":" ]]; then
        item=$prev; cur=""; prev=${COMP_WORDS[COMP_CWORD-2]}
    elif [[ $prev == ":" && $COMP_CWORD -ge 3 ]]; then
        item=${COMP_WORDS[COMP_CWORD-2]}; prev=${COMP_WORDS[COMP_CWORD-3]}
    fi
    case $prev in
        -r|--report)
            COMPREPLY=($(compgen -W "$_quarvex_cli_reports" -- "$cur")); return ;;
        --sort)
            COMPREPLY=($(compgen -W "off on reverse" -- "$cur")); return ;;
        --filter)
            COMPREPLY=($(compgen -W "on off" -- "$cur")); return ;;
        --capacity)
            COMPREPLY=($(compgen -W "standard large" -- "$cur")); return ;;
        --format)
            COMPREPLY=($(compgen -W "text csv json html" -- "$cur")); return ;;
        --log-format)
            COMPREPLY=($(compgen -W "common combined vhost_common vhost_combined nginx" -- "$cur")); return ;;
        -o|--output|--export-records|--agent-rules)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur")); return ;;
        --history|--subset|--tracking)
            # The report part of R:NAME; the item name is the user's to type.
            [[ -n $item ]] && return
            compopt -o nospace 2>/dev/null
            COMPREPLY=($(compgen -S : -W "$_quarvex_cli_reports" -- "$cur")); return ;;
        -n|--top|--width|--length|--threads|--subkind|--add-filter|--remove-filter|--from|--to)
            return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$_quarvex_cli_options" -- "$cur"))
        return
    fi
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
}

complete -F _quarvex_cli quarvex-cli
