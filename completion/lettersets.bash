# Bash completion for the lettersets tools. Installed once per program name in the folder
# where bash-completion looks for a command's completion; it can also be sourced directly.

# Every file and folder: a letterset may have any name (FONT.kv, FONT.v2, FONT.big), and
# a font for lsfont any extension.
_lettersets_files() {
    local IFS=$'\n'
    COMPREPLY=($(compgen -f -- "$1"))
    # With -o filenames bash itself adds a folder's '/' and quotes what needs it.
    compopt -o filenames 2>/dev/null || true
}

_lettersets_complete() {
    local program=${COMP_WORDS[0]##*/} cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]} position=$COMP_CWORD
    COMPREPLY=()
    if [[ $cur == -* ]]; then
        local options="--help -h --version"
        case $program in
        lsresize | lsoldstyle) options+=" --jobs --force" ;;
        lsview) options+=" --ascii --png --scale --compare --force" ;;
        lssample) options+=" --width --height --thickness --slant --spacing --dot-height --form --records --force" ;;
        lsfont)
            if [[ ${COMP_WORDS[1]} == export ]]; then
                options+=" --codepage --smooth --gap --advance --family --force"
            else
                options+=" --size --dot-height --codepage --spacing --no-hinting --form --clip --force"
            fi ;;
        lssign) options+=" --text-file --codepage --dot-size --height --smooth --gap --line-gap --align --mirror --scale --force" ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    case $prev in
    --form) COMPREPLY=($(compgen -W "KWS KWs KWV" -- "$cur")); return ;;
    --codepage) COMPREPLY=($(compgen -W "437 850 latin1" -- "$cur")); return ;;
    --png) _lettersets_files "$cur"; return ;;
    --compare | --text-file) _lettersets_files "$cur"; return ;;
    --align) COMPREPLY=($(compgen -W "left center right" -- "$cur")); return ;;
    --advance) COMPREPLY=($(compgen -W "gap bdf" -- "$cur")); return ;;
    --family) return ;;
    --scale | --size | --dot-height | --spacing | --width | --height | --thickness | --slant | --records | --jobs | --dot-size | --gap | --line-gap)
        return ;;
    esac
    case $program in
    lsresize)
        if ((position <= 2)); then _lettersets_files "$cur"
        else COMPREPLY=($(compgen -W "E R" -- "$cur")); fi ;;
    lsoldstyle)
        if ((position <= 2)); then _lettersets_files "$cur"; fi ;;
    lsspacing)
        if ((position == 1)); then _lettersets_files "$cur"; fi ;;
    lsview | lssample)
        if ((position == 1)); then _lettersets_files "$cur"; fi ;;
    lssign)
        # The letterset and the sign's file; the text after them is the user's own.
        if ((position <= 2)); then _lettersets_files "$cur"; fi ;;
    lsfont)
        if ((position == 1)); then
            COMPREPLY=($(compgen -W "import export" -- "$cur"))
        elif [[ ${COMP_WORDS[1]} == import && position -eq 2 ]]; then
            _lettersets_files "$cur"
        elif [[ ${COMP_WORDS[1]} == export && position -eq 2 ]]; then
            _lettersets_files "$cur"
        elif ((position == 3)); then
            _lettersets_files "$cur"
        fi ;;
    esac
}

complete -F _lettersets_complete lsresize lsoldstyle lsspacing lsview lssample lsfont lssign
