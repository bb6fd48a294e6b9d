<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="zh_CN">
<context>
    <name>CommandLine</name>
    <message>
        <source>--screenshot 需要一个文件名</source>
        <translation>--screenshot 需要一個檔名</translation>
    </message>
    <message>
        <source>未知选项：%1</source>
        <translation>未知選項：%1</translation>
    </message>
    <message>
        <source>只能给出一个链接或地址</source>
        <translation>只能給出一個連結或位址</translation>
    </message>
    <message>
        <source>文本过长：最多 %1 个字符</source>
        <translation>文字過長：最多 %1 個字元</translation>
    </message>
    <message>
        <source>用法：kolvenar [链接或地址]
把迅雷、快车、旋风、RayFile 链接或真实地址放进窗口并立即转换；程序已在运行时，交给正在运行的窗口。
  --minimized  启动时最小化到托盘（没有托盘时最小化窗口）
  --help       显示本帮助
  --version    显示版本
</source>
        <translation>用法：kolvenar [連結或位址]
把迅雷、快車、旋風、RayFile 連結或真實位址放進視窗並立即轉換；程式已在執行時，交給正在執行的視窗。
  --minimized  啟動時最小化到系統匣（沒有系統匣時最小化視窗）
  --help       顯示本說明
  --version    顯示版本
</translation>
    </message>
</context>
<context>
    <name>LinkCheckNote</name>
    <message>
        <source>链接%1</source>
        <translation>連結%1</translation>
    </message>
    <message>
        <source>%1 字节</source>
        <translation>%1 位元組</translation>
    </message>
    <message>
        <source>，大小 %1</source>
        <translation>，大小 %1</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>kolvenar: %1
用法：kolvenar [链接或地址]
</source>
        <translation>kolvenar: %1
用法：kolvenar [連結或位址]
</translation>
    </message>
    <message>
        <source>kolvenar: 正在运行的窗口没有接受这段文本：最多 %1 个字符
</source>
        <translation>kolvenar: 正在執行的視窗沒有接受這段文字：最多 %1 個字元
</translation>
    </message>
    <message>
        <source>Kolvenar 正在运行，但没有响应
</source>
        <translation>Kolvenar 正在執行，但沒有回應
</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>kolvenar: /tmp/kolvenar-%1 不是只属于当前用户的文件夹，程序不与其他启动共用窗口
</source>
        <translation>kolvenar: /tmp/kolvenar-%1 不是只屬於當前使用者的資料夾，程式不與其他啟動共用視窗
</translation>
    </message>
</context>
<context>
    <name>WindowTexts</name>
    <message>
        <source>你可以复制下载地址到此处，自动转换为适用各下载工具的链接。。。。</source>
        <translation>你可以複製下載位址到此處，自動轉換為適用各下載工具的連結。。。。</translation>
    </message>
    <message>
        <source>请输入提取码或者完整下载地址如:%1</source>
        <translation>請輸入提取碼或者完整下載位址如:%1</translation>
    </message>
    <message>
        <source>请输入纳米盘分享链接如:%1</source>
        <translation>請輸入納米盤分享連結如:%1</translation>
    </message>
    <message>
        <source>双击复制到剪贴板...</source>
        <translation>雙擊複製到剪貼簿...</translation>
    </message>
    <message>
        <source>本下载地址自动转换工具为测试版本，后续逐步完善，更多问题，请访问%1  </source>
        <translation>本下載位址自動轉換工具為測試版本，後續逐步完善，更多問題，請造訪%1  </translation>
    </message>
    <message>
        <source> 关于Kolvenar </source>
        <translation> 關於Kolvenar </translation>
    </message>
    <message>
        <source>初始化失败，程序可能无法正常工作！</source>
        <translation>初始化失敗，程式可能無法正常工作！</translation>
    </message>
</context>
<context>
    <name>kolvenar::Aria2Actions</name>
    <message>
        <source>没有可以交给 aria2 的真实地址。</source>
        <translation>沒有可以交給 aria2 的真實位址。</translation>
    </message>
    <message>
        <source>网络初始化失败，无法连接 aria2。</source>
        <translation>網路初始化失敗，無法連線 aria2。</translation>
    </message>
    <message>
        <source>已交给 aria2 下载</source>
        <translation>已交給 aria2 下載</translation>
    </message>
</context>
<context>
    <name>kolvenar::BackgroundPortal</name>
    <message>
        <source>登录桌面时自动启动，在托盘中监视剪贴板</source>
        <translation>登入桌面時自動啟動，在系統匣中監視剪貼簿</translation>
    </message>
    <message>
        <source>没有会话总线，无法请求自动启动。</source>
        <translation>沒有工作階段匯流排，無法請求自動啟動。</translation>
    </message>
    <message>
        <source>桌面的后台门户（xdg-desktop-portal）没有回答，无法设置自动启动。</source>
        <translation>桌面的背景入口（xdg-desktop-portal）沒有回答，無法設定自動啟動。</translation>
    </message>
    <message>
        <source>自动启动的请求被拒绝或取消了。</source>
        <translation>自動啟動的請求被拒絕或取消了。</translation>
    </message>
    <message>
        <source>桌面没有按要求设置自动启动。</source>
        <translation>桌面沒有按要求設定自動啟動。</translation>
    </message>
</context>
<context>
    <name>kolvenar::BatchListModel</name>
    <message>
        <source>地址</source>
        <translation>位址</translation>
    </message>
    <message>
        <source>迅雷</source>
        <translation>迅雷</translation>
    </message>
    <message>
        <source>快车</source>
        <translation>快車</translation>
    </message>
    <message>
        <source>旋风</source>
        <translation>旋風</translation>
    </message>
    <message>
        <source>（无法解码）</source>
        <translation>（無法解碼）</translation>
    </message>
    <message>
        <source>%1 字节</source>
        <translation>%1 位元組</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>狀態</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>檔名</translation>
    </message>
    <message>
        <source>链接</source>
        <translation>連結</translation>
    </message>
    <message>
        <source>真实地址</source>
        <translation>真實位址</translation>
    </message>
</context>
<context>
    <name>kolvenar::BatchOffer</name>
    <message>
        <source>批量链接</source>
        <translation>批次連結</translation>
    </message>
    <message>
        <source>批量链接：%1</source>
        <translation>批次連結：%1</translation>
    </message>
</context>
<context>
    <name>kolvenar::BatchView</name>
    <message>
        <source>批量链接</source>
        <translation>批次連結</translation>
    </message>
    <message>
        <source>粘贴或输入含有链接的文本(&amp;T)：</source>
        <translation>貼上或輸入含有連結的文字(&amp;T)：</translation>
    </message>
    <message>
        <source>例如下载页面上的链接列表；列表随即改为这里的链接</source>
        <translation>例如下載頁面上的連結列表；列表隨即改為這裡的連結</translation>
    </message>
    <message>
        <source>复制所选真实地址</source>
        <translation>複製所選真實位址</translation>
    </message>
    <message>
        <source>复制全部真实地址(&amp;C)</source>
        <translation>複製全部真實位址(&amp;C)</translation>
    </message>
    <message>
        <source>复制该格式链接(&amp;L)</source>
        <translation>複製該格式連結(&amp;L)</translation>
    </message>
    <message>
        <source>保存真实地址(&amp;S)...</source>
        <translation>儲存真實位址(&amp;S)...</translation>
    </message>
    <message>
        <source>发送全部到 aria2(&amp;R)</source>
        <translation>傳送全部到 aria2(&amp;R)</translation>
    </message>
    <message>
        <source>正在发送到 aria2：%1 / %2</source>
        <translation>正在傳送到 aria2：%1 / %2</translation>
    </message>
    <message>
        <source>检查链接(&amp;K)</source>
        <translation>檢查連結(&amp;K)</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>只保留可下载的</source>
        <translation>只保留可下載的</translation>
    </message>
    <message>
        <source>发送可下载的到 aria2</source>
        <translation>傳送可下載的到 aria2</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>找到 %1 个链接</source>
        <translation>找到 %1 個連結</translation>
    </message>
    <message>
        <source>，其中 %1 个无法解码</source>
        <translation>，其中 %1 個無法解碼</translation>
    </message>
    <message>
        <source>迅雷链接</source>
        <translation>迅雷連結</translation>
    </message>
    <message>
        <source>快车链接</source>
        <translation>快車連結</translation>
    </message>
    <message>
        <source>旋风链接</source>
        <translation>旋風連結</translation>
    </message>
    <message>
        <source>RayFile链接</source>
        <translation>RayFile連結</translation>
    </message>
    <message>
        <source>普通地址</source>
        <translation>普通位址</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation>（%1）</translation>
    </message>
    <message>
        <source>已复制 %1 个真实地址到剪贴板</source>
        <translation>已複製 %1 個真實位址到剪貼簿</translation>
    </message>
    <message>
        <source>已复制 %1 个链接到剪贴板</source>
        <translation>已複製 %1 個連結到剪貼簿</translation>
    </message>
    <message>
        <source>无法保存文件：%1</source>
        <translation>無法儲存檔案：%1</translation>
    </message>
    <message>
        <source>已将 %1 个真实地址保存到 %2</source>
        <translation>已將 %1 個真實位址儲存到 %2</translation>
    </message>
    <message>
        <source>无法发送到 aria2</source>
        <translation>無法傳送到 aria2</translation>
    </message>
    <message>
        <source>正在发送到 aria2：0 / %1</source>
        <translation>正在傳送到 aria2：0 / %1</translation>
    </message>
    <message>
        <source>无法检查链接：网络不可用</source>
        <translation>無法檢查連結：網路不可用</translation>
    </message>
    <message>
        <source>正在检查链接：0 / %1</source>
        <translation>正在檢查連結：0 / %1</translation>
    </message>
    <message>
        <source>正在检查链接：%1 / %2</source>
        <translation>正在檢查連結：%1 / %2</translation>
    </message>
    <message>
        <source>已停止检查：已检查 %1 / %2 个地址</source>
        <translation>已停止檢查：已檢查 %1 / %2 個位址</translation>
    </message>
    <message>
        <source>已检查 %1 个地址，%2 个链接可下载</source>
        <translation>已檢查 %1 個位址，%2 個連結可下載</translation>
    </message>
    <message>
        <source>已发送 %1 个地址到 aria2</source>
        <translation>已傳送 %1 個位址到 aria2</translation>
    </message>
    <message>
        <source>，%1 个未被接受</source>
        <translation>，%1 個未被接受</translation>
    </message>
    <message>
        <source>，%1 个未发送</source>
        <translation>，%1 個未傳送</translation>
    </message>
    <message>
        <source>保存真实地址</source>
        <translation>儲存真實位址</translation>
    </message>
    <message>
        <source>文本文件 (*.txt);;所有文件 (*)</source>
        <translation>文字檔案 (*.txt);;所有檔案 (*)</translation>
    </message>
</context>
<context>
    <name>kolvenar::Form1</name>
    <message>
        <source>下载地址自动转换器</source>
        <translation>下載位址自動轉換器</translation>
    </message>
    <message>
        <source>版本号</source>
        <translation>版本號</translation>
    </message>
    <message>
        <source>意见建议反馈</source>
        <translation>意見建議回饋</translation>
    </message>
    <message>
        <source>监视剪贴板</source>
        <translation>監視剪貼簿</translation>
    </message>
    <message>
        <source>清空剪贴板</source>
        <translation>清空剪貼簿</translation>
    </message>
    <message>
        <source>清空地址栏</source>
        <translation>清空位址列</translation>
    </message>
    <message>
        <source>真实地址:</source>
        <translation>真實位址:</translation>
    </message>
    <message>
        <source>智能分析</source>
        <translation>智慧分析</translation>
    </message>
    <message>
        <source>迅雷地址:</source>
        <translation>迅雷位址:</translation>
    </message>
    <message>
        <source>迅雷下载</source>
        <translation>迅雷下載</translation>
    </message>
    <message>
        <source>快车地址</source>
        <translation>快車位址</translation>
    </message>
    <message>
        <source>快车下载</source>
        <translation>快車下載</translation>
    </message>
    <message>
        <source>旋风地址</source>
        <translation>旋風位址</translation>
    </message>
    <message>
        <source>旋风下载</source>
        <translation>旋風下載</translation>
    </message>
    <message>
        <source>RayFile</source>
        <translation>RayFile</translation>
    </message>
    <message>
        <source>RayFile下载</source>
        <translation>RayFile下載</translation>
    </message>
    <message>
        <source>纳米地址</source>
        <translation>納米位址</translation>
    </message>
    <message>
        <source>提取地址</source>
        <translation>提取位址</translation>
    </message>
    <message>
        <source>115地址:</source>
        <translation>115位址:</translation>
    </message>
    <message>
        <source>提取电信地址</source>
        <translation>提取電信位址</translation>
    </message>
    <message>
        <source>提取联通地址</source>
        <translation>提取聯通位址</translation>
    </message>
    <message>
        <source>提取备份地址</source>
        <translation>提取備份位址</translation>
    </message>
    <message>
        <source>使用说明</source>
        <translation>使用說明</translation>
    </message>
    <message>
        <source>   本工具开启后自动监测剪贴板内迅雷、快车、旋风、RayFile的下载地址，并进行转换，监测到下载地址后请点击地址后方对应按钮即可使用该下载工具进行下载，如果您没有安装相关下载工具，则点击无效，最新添加115网盘(U蛋)，纳米盘地址提取功能，其他功能后续将逐步完善....</source>
        <translation>   本工具開啟後自動監測剪貼簿內迅雷、快車、旋風、RayFile的下載位址，並進行轉換，監測到下載位址後請點選位址後方對應按鈕即可使用該下載工具進行下載，如果您沒有安裝相關下載工具，則點選無效，最新新增115網盤(U蛋)，納米盤位址提取功能，其他功能後續將逐步完善....</translation>
    </message>
    <message>
        <source>显示主程序</source>
        <translation>顯示主程式</translation>
    </message>
    <message>
        <source>发送剪贴板链接到 aria2</source>
        <translation>傳送剪貼簿連結到 aria2</translation>
    </message>
    <message>
        <source>关于Kolvenar...</source>
        <translation>關於Kolvenar...</translation>
    </message>
    <message>
        <source>设置…</source>
        <translation>設定…</translation>
    </message>
    <message>
        <source>退出程序</source>
        <translation>退出程式</translation>
    </message>
    <message>
        <source>剪贴板中没有链接</source>
        <translation>剪貼簿中沒有連結</translation>
    </message>
</context>
<context>
    <name>kolvenar::SettingsWindow</name>
    <message>
        <source>设置</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>该地址不在本机，也不是 https：密钥将以明文传输。</source>
        <translation>該位址不在本機，也不是 https：金鑰將以明文傳輸。</translation>
    </message>
    <message>
        <source>aria2 RPC 地址：</source>
        <translation>aria2 RPC 位址：</translation>
    </message>
    <message>
        <source>RPC 密钥：</source>
        <translation>RPC 金鑰：</translation>
    </message>
    <message>
        <source>测试连接</source>
        <translation>測試連線</translation>
    </message>
    <message>
        <source>更改代码页在下次启动时生效。</source>
        <translation>更改代碼頁在下次啟動時生效。</translation>
    </message>
    <message>
        <source>代码页：</source>
        <translation>代碼頁：</translation>
    </message>
    <message>
        <source>启动时检查网络和新版本</source>
        <translation>啟動時檢查網路和新版本</translation>
    </message>
    <message>
        <source>启动时监视剪贴板</source>
        <translation>啟動時監視剪貼簿</translation>
    </message>
    <message>
        <source>启动时最小化到托盘</source>
        <translation>啟動時最小化到系統匣</translation>
    </message>
    <message>
        <source>登录桌面时自动启动</source>
        <translation>登入桌面時自動啟動</translation>
    </message>
    <message>
        <source>识别到链接时显示通知</source>
        <translation>識別到連結時顯示通知</translation>
    </message>
    <message>
        <source>转换后检查链接</source>
        <translation>轉換後檢查連結</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>套用</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>设置已保存。</source>
        <translation>設定已儲存。</translation>
    </message>
    <message>
        <source>设置已保存，但</source>
        <translation>設定已儲存，但</translation>
    </message>
    <message>
        <source>正在连接…</source>
        <translation>正在連線…</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>跟隨系統</translation>
    </message>
    <message>
        <source>更改语言在下次启动时生效。</source>
        <translation>變更語言在下次啟動時生效。</translation>
    </message>
    <message>
        <source>语言：</source>
        <translation>語言：</translation>
    </message>
</context>
</TS>
