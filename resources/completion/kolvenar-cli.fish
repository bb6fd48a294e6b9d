# SPDX-License-Identifier: MIT
# fish completion for kolvenar-cli

set -l commands decode encode convert extract 115 nami send check native-host

complete -c kolvenar-cli -f
complete -c kolvenar-cli -n "not __fish_seen_subcommand_from $commands" -a decode -d '输出每个链接中的真实地址'
complete -c kolvenar-cli -n "not __fish_seen_subcommand_from $commands" -a encode -d '输出每个地址的指定格式链接'
complete -c kolvenar-cli -n "not __fish_seen_subcommand_from $commands" -a convert -d '输出五个地址框的内容'
complete -c kolvenar-cli -n "not __fish_seen_subcommand_from $commands" -a extract -d '找出文件中所有的链接和地址'
complete -c kolvenar-cli -n "not __fish_seen_subcommand_from $commands" -a 115 -d '提取 115 网盘的真实地址'
complete -c kolvenar-cli -n "not __fish_seen_subcommand_from $commands" -a nami -d '提取纳米盘的真实地址'
complete -c kolvenar-cli -n "not __fish_seen_subcommand_from $commands" -a send -d '把真实地址交给 aria2 下载'
complete -c kolvenar-cli -n "not __fish_seen_subcommand_from $commands" -a check -d '检查真实地址能否下载'
complete -c kolvenar-cli -n "not __fish_seen_subcommand_from $commands" -a native-host -d '浏览器扩展的本机程序'
complete -c kolvenar-cli -n "not __fish_seen_subcommand_from $commands" -l help -d '显示用法'
complete -c kolvenar-cli -n "not __fish_seen_subcommand_from $commands" -l version -d '显示版本'

# encode's first argument is the format.
complete -c kolvenar-cli -n "__fish_seen_subcommand_from encode; and test (count (commandline -opc)) -eq 2" -a 'thunder flashget qqdl fs2you'

complete -c kolvenar-cli -n "__fish_seen_subcommand_from convert" -l json -d '每个输入输出一行 JSON 对象'
complete -c kolvenar-cli -n "__fish_seen_subcommand_from extract" -F
complete -c kolvenar-cli -n "__fish_seen_subcommand_from extract" -l links -d '输出链接本身'
complete -c kolvenar-cli -n "__fish_seen_subcommand_from extract" -l json -d '每个链接输出一行 JSON 对象'
complete -c kolvenar-cli -n "__fish_seen_subcommand_from extract decode" -l uri -d '输出服务器所需的地址形式'
complete -c kolvenar-cli -n "__fish_seen_subcommand_from 115" -l line -x -a 'telecom unicom backup' -d '线路'
complete -c kolvenar-cli -n "__fish_seen_subcommand_from 115" -l verbose -d '先输出文件名和 SHA-1'
complete -c kolvenar-cli -n "__fish_seen_subcommand_from send" -l rpc -x -d 'aria2 的 JSON-RPC 地址'
complete -c kolvenar-cli -n "__fish_seen_subcommand_from send" -l wait -d '等待每个下载结束'
complete -c kolvenar-cli -n "__fish_seen_subcommand_from check" -l json -d '每个输入输出一行 JSON 对象'
complete -c kolvenar-cli -n "__fish_seen_subcommand_from native-host" -l install-user -d '为当前用户写入本机消息清单'
complete -c kolvenar-cli -n "__fish_seen_subcommand_from native-host" -l uninstall-user -d '删除当前用户的本机消息清单'
