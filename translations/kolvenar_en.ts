<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CommandLine</name>
    <message>
        <source>--screenshot 需要一个文件名</source>
        <translation>--screenshot needs a file name</translation>
    </message>
    <message>
        <source>未知选项：%1</source>
        <translation>unknown option: %1</translation>
    </message>
    <message>
        <source>只能给出一个链接或地址</source>
        <translation>give at most one link or address</translation>
    </message>
    <message>
        <source>文本过长：最多 %1 个字符</source>
        <translation>text too long: at most %1 characters</translation>
    </message>
    <message>
        <source>用法：kolvenar [链接或地址]
把迅雷、快车、旋风、RayFile 链接或真实地址放进窗口并立即转换；程序已在运行时，交给正在运行的窗口。
  --minimized  启动时最小化到托盘（没有托盘时最小化窗口）
  --help       显示本帮助
  --version    显示版本
</source>
        <translation>Usage: kolvenar [LINK-OR-ADDRESS]
Puts a Thunder, FlashGet, Xuanfeng or RayFile link or a real address into the window and
converts it at once; when the program runs already, hands it to the running window.
  --minimized  start minimized to the tray (minimize the window when there is no tray)
  --help       show this help
  --version    show the version
</translation>
    </message>
</context>
<context>
    <name>LinkCheckNote</name>
    <message>
        <source>链接%1</source>
        <translation>Link %1</translation>
    </message>
    <message>
        <source>%1 字节</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>，大小 %1</source>
        <translation>, size %1</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>kolvenar: %1
用法：kolvenar [链接或地址]
</source>
        <translation>kolvenar: %1
Usage: kolvenar [LINK-OR-ADDRESS]
</translation>
    </message>
    <message>
        <source>kolvenar: 正在运行的窗口没有接受这段文本：最多 %1 个字符
</source>
        <translation>kolvenar: the running window did not take this text: at most %1 characters
</translation>
    </message>
    <message>
        <source>Kolvenar 正在运行，但没有响应
</source>
        <translation>Kolvenar is running but does not answer
</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>kolvenar: /tmp/kolvenar-%1 不是只属于当前用户的文件夹，程序不与其他启动共用窗口
</source>
        <translation>kolvenar: /tmp/kolvenar-%1 is not a folder of the current user alone; this start does not share the window with others
</translation>
    </message>
</context>
<context>
    <name>WindowTexts</name>
    <message>
        <source>你可以复制下载地址到此处，自动转换为适用各下载工具的链接。。。。</source>
        <translation>Copy a download address here: it is converted into links for each download tool....</translation>
    </message>
    <message>
        <source>请输入提取码或者完整下载地址如:%1</source>
        <translation>Enter the share code or the full address, e.g. %1</translation>
    </message>
    <message>
        <source>请输入纳米盘分享链接如:%1</source>
        <translation>Enter the Nami share link, e.g. %1</translation>
    </message>
    <message>
        <source>双击复制到剪贴板...</source>
        <translation>Double-click to copy to the clipboard...</translation>
    </message>
    <message>
        <source>本下载地址自动转换工具为测试版本，后续逐步完善，更多问题，请访问%1  </source>
        <translation>This download address converter is a test version and will be improved step by step. For more, please visit %1  </translation>
    </message>
    <message>
        <source> 关于Kolvenar </source>
        <translation> About Kolvenar </translation>
    </message>
    <message>
        <source>初始化失败，程序可能无法正常工作！</source>
        <translation>Start-up failed: the program may not work properly!</translation>
    </message>
</context>
<context>
    <name>kolvenar::Aria2Actions</name>
    <message>
        <source>没有可以交给 aria2 的真实地址。</source>
        <translation>There is no real address to give to aria2.</translation>
    </message>
    <message>
        <source>网络初始化失败，无法连接 aria2。</source>
        <translation>The network could not be set up: cannot reach aria2.</translation>
    </message>
    <message>
        <source>已交给 aria2 下载</source>
        <translation>Handed to aria2</translation>
    </message>
</context>
<context>
    <name>kolvenar::BackgroundPortal</name>
    <message>
        <source>登录桌面时自动启动，在托盘中监视剪贴板</source>
        <translation>Starts at desktop login and watches the clipboard from the tray</translation>
    </message>
    <message>
        <source>没有会话总线，无法请求自动启动。</source>
        <translation>No session bus: cannot ask for autostart.</translation>
    </message>
    <message>
        <source>桌面的后台门户（xdg-desktop-portal）没有回答，无法设置自动启动。</source>
        <translation>The desktop&apos;s background portal (xdg-desktop-portal) did not answer: cannot set up autostart.</translation>
    </message>
    <message>
        <source>自动启动的请求被拒绝或取消了。</source>
        <translation>The autostart request was refused or cancelled.</translation>
    </message>
    <message>
        <source>桌面没有按要求设置自动启动。</source>
        <translation>The desktop did not set up autostart as asked.</translation>
    </message>
</context>
<context>
    <name>kolvenar::BatchListModel</name>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>迅雷</source>
        <translation>Thunder</translation>
    </message>
    <message>
        <source>快车</source>
        <translation>FlashGet</translation>
    </message>
    <message>
        <source>旋风</source>
        <translation>Xuanfeng</translation>
    </message>
    <message>
        <source>（无法解码）</source>
        <translation>(cannot decode)</translation>
    </message>
    <message>
        <source>%1 字节</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>链接</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>真实地址</source>
        <translation>Real address</translation>
    </message>
</context>
<context>
    <name>kolvenar::BatchOffer</name>
    <message>
        <source>批量链接</source>
        <translation>Batch links</translation>
    </message>
    <message>
        <source>批量链接：%1</source>
        <translation>Batch links: %1</translation>
    </message>
</context>
<context>
    <name>kolvenar::BatchView</name>
    <message>
        <source>批量链接</source>
        <translation>Batch links</translation>
    </message>
    <message>
        <source>粘贴或输入含有链接的文本(&amp;T)：</source>
        <translation>Paste or type a &amp;text with links:</translation>
    </message>
    <message>
        <source>例如下载页面上的链接列表；列表随即改为这里的链接</source>
        <translation>e.g. the link list of a download page; the list changes to the links here</translation>
    </message>
    <message>
        <source>复制所选真实地址</source>
        <translation>Copy the selected real addresses</translation>
    </message>
    <message>
        <source>复制全部真实地址(&amp;C)</source>
        <translation>&amp;Copy all real addresses</translation>
    </message>
    <message>
        <source>复制该格式链接(&amp;L)</source>
        <translation>Copy &amp;links of this format</translation>
    </message>
    <message>
        <source>保存真实地址(&amp;S)...</source>
        <translation>&amp;Save real addresses...</translation>
    </message>
    <message>
        <source>发送全部到 aria2(&amp;R)</source>
        <translation>Send all to a&amp;ria2</translation>
    </message>
    <message>
        <source>正在发送到 aria2：%1 / %2</source>
        <translation>Sending to aria2: %1 / %2</translation>
    </message>
    <message>
        <source>检查链接(&amp;K)</source>
        <translation>Chec&amp;k links</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>只保留可下载的</source>
        <translation>Keep the downloadable</translation>
    </message>
    <message>
        <source>发送可下载的到 aria2</source>
        <translation>Send the downloadable to aria2</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>找到 %1 个链接</source>
        <translation>%1 links found</translation>
    </message>
    <message>
        <source>，其中 %1 个无法解码</source>
        <translation>, %1 of them undecodable</translation>
    </message>
    <message>
        <source>迅雷链接</source>
        <translation>Thunder links</translation>
    </message>
    <message>
        <source>快车链接</source>
        <translation>FlashGet links</translation>
    </message>
    <message>
        <source>旋风链接</source>
        <translation>Xuanfeng links</translation>
    </message>
    <message>
        <source>RayFile链接</source>
        <translation>RayFile links</translation>
    </message>
    <message>
        <source>普通地址</source>
        <translation>Plain addresses</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>已复制 %1 个真实地址到剪贴板</source>
        <translation>Copied %1 real addresses to the clipboard</translation>
    </message>
    <message>
        <source>已复制 %1 个链接到剪贴板</source>
        <translation>Copied %1 links to the clipboard</translation>
    </message>
    <message>
        <source>无法保存文件：%1</source>
        <translation>Cannot save the file: %1</translation>
    </message>
    <message>
        <source>已将 %1 个真实地址保存到 %2</source>
        <translation>Saved %1 real addresses to %2</translation>
    </message>
    <message>
        <source>无法发送到 aria2</source>
        <translation>Cannot send to aria2</translation>
    </message>
    <message>
        <source>正在发送到 aria2：0 / %1</source>
        <translation>Sending to aria2: 0 / %1</translation>
    </message>
    <message>
        <source>无法检查链接：网络不可用</source>
        <translation>Cannot check the links: no network</translation>
    </message>
    <message>
        <source>正在检查链接：0 / %1</source>
        <translation>Checking links: 0 / %1</translation>
    </message>
    <message>
        <source>正在检查链接：%1 / %2</source>
        <translation>Checking links: %1 / %2</translation>
    </message>
    <message>
        <source>已停止检查：已检查 %1 / %2 个地址</source>
        <translation>Check stopped: %1 / %2 addresses checked</translation>
    </message>
    <message>
        <source>已检查 %1 个地址，%2 个链接可下载</source>
        <translation>%1 addresses checked, %2 links downloadable</translation>
    </message>
    <message>
        <source>已发送 %1 个地址到 aria2</source>
        <translation>Sent %1 addresses to aria2</translation>
    </message>
    <message>
        <source>，%1 个未被接受</source>
        <translation>, %1 not accepted</translation>
    </message>
    <message>
        <source>，%1 个未发送</source>
        <translation>, %1 not sent</translation>
    </message>
    <message>
        <source>保存真实地址</source>
        <translation>Save real addresses</translation>
    </message>
    <message>
        <source>文本文件 (*.txt);;所有文件 (*)</source>
        <translation>Text files (*.txt);;All files (*)</translation>
    </message>
</context>
<context>
    <name>kolvenar::Form1</name>
    <message>
        <source>下载地址自动转换器</source>
        <translation>Link Converter</translation>
    </message>
    <message>
        <source>版本号</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>意见建议反馈</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>监视剪贴板</source>
        <translation>Watch clip</translation>
    </message>
    <message>
        <source>清空剪贴板</source>
        <translation>Clear clip</translation>
    </message>
    <message>
        <source>清空地址栏</source>
        <translation>Clear boxes</translation>
    </message>
    <message>
        <source>真实地址:</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>智能分析</source>
        <translation>Analyse</translation>
    </message>
    <message>
        <source>迅雷地址:</source>
        <translation>Thunder:</translation>
    </message>
    <message>
        <source>迅雷下载</source>
        <translation>Thunder</translation>
    </message>
    <message>
        <source>快车地址</source>
        <translation>FlashGet</translation>
    </message>
    <message>
        <source>快车下载</source>
        <translation>FlashGet</translation>
    </message>
    <message>
        <source>旋风地址</source>
        <translation>Xuanfeng</translation>
    </message>
    <message>
        <source>旋风下载</source>
        <translation>Xuanfeng</translation>
    </message>
    <message>
        <source>RayFile</source>
        <translation>RayFile</translation>
    </message>
    <message>
        <source>RayFile下载</source>
        <translation>RayFile</translation>
    </message>
    <message>
        <source>纳米地址</source>
        <translation>Nami</translation>
    </message>
    <message>
        <source>提取地址</source>
        <translation>Extract</translation>
    </message>
    <message>
        <source>115地址:</source>
        <translation>115:</translation>
    </message>
    <message>
        <source>提取电信地址</source>
        <translation>Telecom</translation>
    </message>
    <message>
        <source>提取联通地址</source>
        <translation>Unicom</translation>
    </message>
    <message>
        <source>提取备份地址</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>使用说明</source>
        <translation>How to</translation>
    </message>
    <message>
        <source>   本工具开启后自动监测剪贴板内迅雷、快车、旋风、RayFile的下载地址，并进行转换，监测到下载地址后请点击地址后方对应按钮即可使用该下载工具进行下载，如果您没有安装相关下载工具，则点击无效，最新添加115网盘(U蛋)，纳米盘地址提取功能，其他功能后续将逐步完善....</source>
        <translation>   This tool watches the clipboard for Thunder, FlashGet, Xuanfeng and RayFile addresses and converts them; click the button after an address to download it with that tool (if installed). New: 115 and Nami extraction; more to come....</translation>
    </message>
    <message>
        <source>显示主程序</source>
        <translation>Show the window</translation>
    </message>
    <message>
        <source>发送剪贴板链接到 aria2</source>
        <translation>Send clipboard link to aria2</translation>
    </message>
    <message>
        <source>关于Kolvenar...</source>
        <translation>About Kolvenar...</translation>
    </message>
    <message>
        <source>设置…</source>
        <translation>Settings…</translation>
    </message>
    <message>
        <source>退出程序</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>剪贴板中没有链接</source>
        <translation>No link on the clipboard</translation>
    </message>
</context>
<context>
    <name>kolvenar::SettingsWindow</name>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>该地址不在本机，也不是 https：密钥将以明文传输。</source>
        <translation>This address is neither on this machine nor https: the secret goes in plain text.</translation>
    </message>
    <message>
        <source>aria2 RPC 地址：</source>
        <translation>aria2 RPC address:</translation>
    </message>
    <message>
        <source>RPC 密钥：</source>
        <translation>RPC secret:</translation>
    </message>
    <message>
        <source>测试连接</source>
        <translation>Test connection</translation>
    </message>
    <message>
        <source>更改代码页在下次启动时生效。</source>
        <translation>A new code page takes effect at the next start.</translation>
    </message>
    <message>
        <source>代码页：</source>
        <translation>Code page:</translation>
    </message>
    <message>
        <source>启动时检查网络和新版本</source>
        <translation>Check the network and for a new version at start</translation>
    </message>
    <message>
        <source>启动时监视剪贴板</source>
        <translation>Watch the clipboard at start</translation>
    </message>
    <message>
        <source>启动时最小化到托盘</source>
        <translation>Start minimized to the tray</translation>
    </message>
    <message>
        <source>登录桌面时自动启动</source>
        <translation>Start at desktop login</translation>
    </message>
    <message>
        <source>识别到链接时显示通知</source>
        <translation>Notify when a link is recognized</translation>
    </message>
    <message>
        <source>转换后检查链接</source>
        <translation>Check the link after converting</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>设置已保存。</source>
        <translation>Settings saved.</translation>
    </message>
    <message>
        <source>设置已保存，但</source>
        <translation>Settings saved, but </translation>
    </message>
    <message>
        <source>正在连接…</source>
        <translation>Connecting…</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>System default</translation>
    </message>
    <message>
        <source>更改语言在下次启动时生效。</source>
        <translation>A new language takes effect at the next start.</translation>
    </message>
    <message>
        <source>语言：</source>
        <translation>Language:</translation>
    </message>
</context>
</TS>
