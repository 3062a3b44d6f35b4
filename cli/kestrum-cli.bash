# Bash completion for kestrum-cli: commands, each command's options, the
# values of --fit, folders for --out-dir and files elsewhere.
_kestrum_cli() {
  local cur prev command
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  local commands="table0 table1 bmp image preview info help"
  if [ "$COMP_CWORD" -eq 1 ]; then
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi
  command=${COMP_WORDS[1]}
  case $prev in
    --fit) COMPREPLY=($(compgen -W "stretch contain cover" -- "$cur")); return ;;
    --background) return ;;
    --out-dir) COMPREPLY=($(compgen -d -- "$cur")); return ;;
  esac
  local options="--help"
  case $command in
    table0) options="--onto --help" ;;
    table1) options="--help0 --help1 --onto --help" ;;
    bmp) options="--strict --out-dir --help" ;;
    image) options="--fit --background --out-dir --help" ;;
    help) COMPREPLY=($(compgen -W "$commands" -- "$cur")); return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -o filenames -F _kestrum_cli kestrum-cli
