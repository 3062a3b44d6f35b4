# Bash completion for kestrum-cli: commands, each command's options, the
# values of --fit and --format, folders for --out-dir and files elsewhere.
_kestrum_cli() {
  local cur prev command
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  local commands="table0 table1 bmp image preview info compare help"
  if [ "$COMP_CWORD" -eq 1 ]; then
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi
  command=${COMP_WORDS[1]}
  case $prev in
    --fit) COMPREPLY=($(compgen -W "stretch contain cover" -- "$cur")); return ;;
    --format) COMPREPLY=($(compgen -W "bin c ihex srec" -- "$cur")); return ;;
    --background | --address | --name) return ;;
    --out-dir) COMPREPLY=($(compgen -d -- "$cur")); return ;;
  esac
  local options="--help"
  case $command in
    table0) options="--onto --format --address --name --help" ;;
    table1) options="--help0 --help1 --onto --format --address --name --help" ;;
    bmp) options="--strict --out-dir --jobs --format --address --name --help" ;;
    image) options="--fit --background --keep-orientation --out-dir --jobs --format --address --name --help" ;;
    compare) options="--brief --diff-picture --help" ;;
    help) COMPREPLY=($(compgen -W "$commands" -- "$cur")); return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -o filenames -F _kestrum_cli kestrum-cli
