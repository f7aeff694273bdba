<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CImport</name>
    <message>
        <source>Import project data</source>
        <translation>导入工程数据</translation>
    </message>
    <message>
        <source>Export project data</source>
        <translation>导出工程数据</translation>
    </message>
    <message>
        <source>Import the project data folder</source>
        <translation>导入工程数据的文件夹</translation>
    </message>
    <message>
        <source>Export the project data folder</source>
        <translation>导出工程数据的文件夹</translation>
    </message>
    <message>
        <source>Choose the import data folder</source>
        <translation>选择导入数据的文件夹</translation>
    </message>
    <message>
        <source>Choose the export data folder</source>
        <translation>选择导出数据的文件夹</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>浏览...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Can't get the selected folder!</source>
        <translation>无法获取所选文件夹！</translation>
    </message>
    <message>
        <source>Please select a valid folder!</source>
        <translation>请选择一个有效的文件夹！</translation>
    </message>
    <message>
        <source>Import file failure !</source>
        <translation>导入文件失败！</translation>
    </message>
    <message>
        <source>Import file %1 failure !</source>
        <translation>导入文件 %1 失败！</translation>
    </message>
    <message>
        <source>Export file failure !</source>
        <translation>导出文件失败！</translation>
    </message>
    <message>
        <source>Export file %1 failure !</source>
        <translation>导出文件 %1 失败！</translation>
    </message>
    <message>
        <source>Import project data OK,after reboot software take effect.<byte value="xd"/>
</source>
        <translation>导入工程数据成功，重启软件后生效。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Import project data OK,after reboot software take effect.</source>
        <translation>导入工程数据成功，重启软件后生效。</translation>
    </message>
    <message>
        <source>Export project data OK!<byte value="xd"/>
</source>
        <translation>导出工程数据成功！<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Export project data OK!</source>
        <translation>导出工程数据成功！</translation>
    </message>
    <message>
        <source>The imported project could not yet replace %1 (%2); it takes effect at the next start.<byte value="xd"/>
</source>
        <translation>导入的工程暂时无法替换 %1（%2）；将在下次启动时生效。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>The imported project could not yet replace %1 (%2); it takes effect at the next start.</source>
        <translation>导入的工程暂时无法替换 %1（%2）；将在下次启动时生效。</translation>
    </message>
</context>
<context>
    <name>CAddGateway</name>
    <message>
        <source>Add Gateway</source>
        <translation>添加网关</translation>
    </message>
    <message>
        <source>Edit Gateway</source>
        <translation>编辑网关</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Searching for device </source>
        <translation>正在搜索设备 </translation>
    </message>
    <message>
        <source>Failure.<byte value="xd"/>
</source>
        <translation>失败。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Add failure.</source>
        <translation>添加失败。</translation>
    </message>
    <message>
        <source>Success.<byte value="xd"/>
</source>
        <translation>成功。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Time-out.<byte value="xd"/>
</source>
        <translation>超时。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Search Timeout, add failure.</source>
        <translation>搜索超时，添加失败。</translation>
    </message>
    <message>
        <source>Device type error,add failure.</source>
        <translation>设备类型错误，添加失败。</translation>
    </message>
    <message>
        <source>Add RS485 extension interface DALI gateway</source>
        <translation>添加 RS485 扩展接口 DALI 网关</translation>
    </message>
    <message>
        <source>Gateway ID:</source>
        <translation>网关地址：</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>Connect to:</source>
        <translation>连接到：</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>位置：</translation>
    </message>
</context>
<context>
    <name>CAddId</name>
    <message>
        <source>Add ID</source>
        <translation>添加ID</translation>
    </message>
    <message>
        <source>ID:</source>
        <translation>ID：</translation>
    </message>
    <message>
        <source>Device type:</source>
        <translation>设备类型：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>The project import that was interrupted has been finished.<byte value="xd"/>
</source>
        <translation>被中断的工程导入已完成。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>An unfinished project import was discarded; the project is unchanged.<byte value="xd"/>
</source>
        <translation>未完成的工程导入已被丢弃，工程保持不变。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>The interrupted project import cannot be finished: %1 (%2).</source>
        <translation>被中断的工程导入无法完成：%1（%2）。</translation>
    </message>
    <message>
        <source>Saving project data , please wait...</source>
        <translation>正在保存工程数据，请稍候...</translation>
    </message>
    <message>
        <source>finish.<byte value="xd"/>
</source>
        <translation>完成。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Lumaro software close success.<byte value="xd"/>
</source>
        <translation>Lumaro 软件关闭成功。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Lumaro</source>
        <translation>Lumaro</translation>
    </message>
    <message>
        <source>db.ctt was changed by another program since Lumaro read it. That version is kept as %1; db.ctt now holds this program&apos;s project.</source>
        <translation>db.ctt 在 Lumaro 读取之后被其他程序修改过。该版本已保存为 %1；db.ctt 现在保存的是本程序的工程数据。</translation>
    </message>
    <message>
        <source>Failure,The project data could not be saved to %1: %2.</source>
        <translation>失败，工程数据无法保存到 %1：%2。</translation>
    </message>
    <message>
        <source>Failure.<byte value="xd"/>
</source>
        <translation>失败。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Failure,Cannot write the log file %1: %2.</source>
        <translation>失败，无法写入日志文件 %1：%2。</translation>
    </message>
</context>
<context>
    <name>CMyGatewayView</name>
    <message>
        <source>Check status</source>
        <translation>检测状态</translation>
    </message>
    <message>
        <source>Read version</source>
        <translation>读取版本</translation>
    </message>
    <message>
        <source>Read network parameters</source>
        <translation>读取网络参数</translation>
    </message>
    <message>
        <source>Read controller time</source>
        <translation>读取控制器时间</translation>
    </message>
    <message>
        <source>Read time control status</source>
        <translation>读取定时控制状态</translation>
    </message>
    <message>
        <source>Reboot device</source>
        <translation>重启设备</translation>
    </message>
    <message>
        <source>Calibration time</source>
        <translation>校准时间</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Net Connect</source>
        <translation>网络连接</translation>
    </message>
    <message>
        <source>Slave total</source>
        <translation>从机总数</translation>
    </message>
    <message>
        <source>Group total</source>
        <translation>组总数</translation>
    </message>
    <message>
        <source>DEV</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Gateway Device</source>
        <translation>网关设备</translation>
    </message>
    <message>
        <source>Remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source> /Busy</source>
        <translation> /忙</translation>
    </message>
    <message>
        <source> /Debug</source>
        <translation> /调试</translation>
    </message>
    <message>
        <source> /Scan DALI gears</source>
        <translation> /搜索 DALI 设备</translation>
    </message>
    <message>
        <source> /Lock DALI bus</source>
        <translation> /锁定 DALI 总线</translation>
    </message>
    <message>
        <source> /Fire fighting linkage</source>
        <translation> /消防联动</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Failure/Off line</source>
        <translation>故障/离线</translation>
    </message>
    <message>
        <source>Failure</source>
        <translation>故障</translation>
    </message>
    <message>
        <source>The software function upgrade, please upgrade %s gateway firmware(or above)!</source>
        <translation>软件功能已升级，请将 %s 网关固件升级（或更高版本）！</translation>
    </message>
    <message>
        <source> Check ... </source>
        <translation> 检测 ... </translation>
    </message>
    <message>
        <source> Failure,Abnormal number=%d.<byte value="xd"/>
</source>
        <translation> 失败，异常码=%d。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source> OK.</source>
        <translation> 成功。</translation>
    </message>
    <message>
        <source> Time-out.<byte value="xd"/>
</source>
        <translation> 超时。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source> Failure/Off line.<byte value="xd"/>
</source>
        <translation> 故障/离线。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>M%d Check status,</source>
        <translation>M%d 检测状态，</translation>
    </message>
    <message>
        <source>M%d Read version,</source>
        <translation>M%d 读取版本，</translation>
    </message>
    <message>
        <source>M%d Read network parameters,</source>
        <translation>M%d 读取网络参数，</translation>
    </message>
    <message>
        <source>M%dReboot device ... </source>
        <translation>M%d重启设备 ... </translation>
    </message>
    <message>
        <source>M%d Read controller time,</source>
        <translation>M%d 读取控制器时间，</translation>
    </message>
    <message>
        <source>M%d Calibration time %d-%d-%d %d:%d:%d W=%d,</source>
        <translation>M%d 校准时间 %d-%d-%d %d:%d:%d 星期=%d，</translation>
    </message>
    <message>
        <source>M%d Read time control status,</source>
        <translation>M%d 读取定时控制状态，</translation>
    </message>
    <message>
        <source>Response failure.<byte value="xd"/>
</source>
        <translation>响应失败。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source> OK.Version=</source>
        <translation> 成功。版本=</translation>
    </message>
    <message>
        <source> OK.Please wait 1 minutes，device is being restarted</source>
        <translation> 成功。请等待1分钟，设备正在重启</translation>
    </message>
    <message>
        <source>Timing:</source>
        <translation>定时：</translation>
    </message>
    <message>
        <source>ON;  </source>
        <translation>开；  </translation>
    </message>
    <message>
        <source>OFF; </source>
        <translation>关； </translation>
    </message>
    <message>
        <source>Sequence</source>
        <translation>序列</translation>
    </message>
    <message>
        <source>ON; </source>
        <translation>开； </translation>
    </message>
</context>
<context>
    <name>CMyTreeCtrlDevice</name>
    <message>
        <source>Loading,Please wait...</source>
        <translation>正在加载，请稍候...</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>ExpandControl</source>
        <translation>扩展控制</translation>
    </message>
    <message>
        <source>TimingControl</source>
        <translation>定时控制</translation>
    </message>
    <message>
        <source>Add Expand Control</source>
        <translation>添加扩展控制</translation>
    </message>
    <message>
        <source>&amp;Edit...</source>
        <translation>编辑(&amp;E)...</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>删除(&amp;D)</translation>
    </message>
    <message>
        <source>Add &amp;Sequence</source>
        <translation>添加序列(&amp;S)</translation>
    </message>
    <message>
        <source>Send To...</source>
        <translation>发送到...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Add Device...</source>
        <translation>添加设备...</translation>
    </message>
    <message>
        <source>Store Actual Level As Scene</source>
        <translation>将当前亮度存为场景</translation>
    </message>
    <message>
        <source>Remove From Scene</source>
        <translation>从场景中移除</translation>
    </message>
    <message>
        <source>&amp;Edit ...</source>
        <translation>编辑(&amp;E) ...</translation>
    </message>
    <message>
        <source>Add Gatewa&amp;y ...</source>
        <translation>添加网关(&amp;Y) ...</translation>
    </message>
    <message>
        <source>&amp;Scan Slave Gear ...</source>
        <translation>搜索从机设备(&amp;S) ...</translation>
    </message>
    <message>
        <source>Add &amp;Group</source>
        <translation>添加组(&amp;G)</translation>
    </message>
    <message>
        <source>Scene %d Store</source>
        <translation>场景 %d 存储</translation>
    </message>
    <message>
        <source>Remove Level From Scene</source>
        <translation>从场景中移除亮度</translation>
    </message>
    <message>
        <source>Scene %d Remove</source>
        <translation>场景 %d 移除</translation>
    </message>
    <message>
        <source>Di&amp;mming ...</source>
        <translation>调光(&amp;M) ...</translation>
    </message>
    <message>
        <source>&amp;Off</source>
        <translation>关闭(&amp;O)</translation>
    </message>
    <message>
        <source>Recall M&amp;in Level</source>
        <translation>调用最小亮度(&amp;I)</translation>
    </message>
    <message>
        <source>Recall M&amp;ax Level</source>
        <translation>调用最大亮度(&amp;A)</translation>
    </message>
    <message>
        <source>Recall Scene</source>
        <translation>调用场景</translation>
    </message>
    <message>
        <source>Scene %d</source>
        <translation>场景 %d</translation>
    </message>
    <message>
        <source>Restore factory settings</source>
        <translation>恢复出厂设置</translation>
    </message>
    <message>
        <source>Test Addressing</source>
        <translation>地址测试</translation>
    </message>
    <message>
        <source>&amp;Properties ...</source>
        <translation>属性(&amp;P) ...</translation>
    </message>
    <message>
        <source>Turn Off Sequence</source>
        <translation>关闭序列</translation>
    </message>
    <message>
        <source>Turn On Sequence</source>
        <translation>开启序列</translation>
    </message>
    <message>
        <source>Sequence %d Off</source>
        <translation>序列 %d 关闭</translation>
    </message>
    <message>
        <source>Sequence %d On</source>
        <translation>序列 %d 开启</translation>
    </message>
    <message>
        <source>Are you sure to delete?</source>
        <translation>确定要删除吗？</translation>
    </message>
    <message>
        <source>Please,Delete child node first.</source>
        <translation>请先删除子节点。</translation>
    </message>
    <message>
        <source>Delete device address at the same time?</source>
        <translation>是否同时删除设备地址？</translation>
    </message>
    <message>
        <source>Delete group at the same time?</source>
        <translation>是否同时删除组？</translation>
    </message>
    <message>
        <source>Failure,Allowed only 16 group.</source>
        <translation>失败，最多只允许 16 个组。</translation>
    </message>
    <message>
        <source> OFF ... </source>
        <translation> 关闭 ... </translation>
    </message>
    <message>
        <source> Recall Min level... </source>
        <translation> 调用最小亮度... </translation>
    </message>
    <message>
        <source> Recall max level ... </source>
        <translation> 调用最大亮度 ... </translation>
    </message>
    <message>
        <source> Recall scene%d ... </source>
        <translation> 调用场景%d ... </translation>
    </message>
    <message>
        <source> Store actual level as scene%d ... </source>
        <translation> 将当前亮度存为场景%d ... </translation>
    </message>
    <message>
        <source> Remove scene13... </source>
        <translation> 移除场景13... </translation>
    </message>
    <message>
        <source> Remove scene%d ... </source>
        <translation> 移除场景%d ... </translation>
    </message>
    <message>
        <source> Restore default parameters ... </source>
        <translation> 恢复默认参数 ... </translation>
    </message>
    <message>
        <source> Delete short address ... </source>
        <translation> 删除短地址 ... </translation>
    </message>
    <message>
        <source> delete short address gear ... </source>
        <translation> 删除短地址设备 ... </translation>
    </message>
    <message>
        <source> Delete group %d ... </source>
        <translation> 删除组 %d ... </translation>
    </message>
    <message>
        <source>Turn On Sequence %d...</source>
        <translation>开启序列 %d...</translation>
    </message>
    <message>
        <source>Turn Off Sequence %d...</source>
        <translation>关闭序列 %d...</translation>
    </message>
    <message>
        <source>Are you sure to restore factory settings?</source>
        <translation>确定要恢复出厂设置吗？</translation>
    </message>
    <message>
        <source>Open the scan window, need to pause time control, are you sure to do?</source>
        <translation>打开搜索窗口需要暂停时间控制，确定要执行吗？</translation>
    </message>
    <message>
        <source>PC Time Control</source>
        <translation>电脑时间控制</translation>
    </message>
</context>
<context>
    <name>CPortSetting</name>
    <message>
        <source>AUTO/USB</source>
        <translation>自动/USB</translation>
    </message>
    <message>
        <source>Connecting %1, please wait......</source>
        <translation>正在连接 %1，请稍候......</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>奇校验</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>偶校验</translation>
    </message>
    <message>
        <source>Please select the COM port number  ... %1 Second</source>
        <translation>请选择串口号  ... %1 秒</translation>
    </message>
    <message>
        <source>Please select the COM port number</source>
        <translation>请选择串口号</translation>
    </message>
    <message>
        <source>Connect M1 GatewayUnit Timeout! please check the connection and try again.</source>
        <translation>连接 M1 网关超时！请检查连接后重试。</translation>
    </message>
    <message>
        <source>Time-out.<byte value="xd"/>
</source>
        <translation>超时。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Connect M1 GatewayUnit time-out! please check the connection and try again.</source>
        <translation>连接 M1 网关超时！请检查连接后重试。</translation>
    </message>
    <message>
        <source>Read M1 gatewayunit data ...  </source>
        <translation>读取 M1 网关数据 ...  </translation>
    </message>
    <message>
        <source>Failure.<byte value="xd"/>
</source>
        <translation>失败。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Connect M1 GatewayUnit failure! please check the connection and try again.</source>
        <translation>连接 M1 网关失败！请检查连接后重试。</translation>
    </message>
    <message>
        <source>Success.<byte value="xd"/>
</source>
        <translation>成功。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Port setting</source>
        <translation>串口设置</translation>
    </message>
    <message>
        <source>Open Port</source>
        <translation>打开串口</translation>
    </message>
    <message>
        <source>Close Port</source>
        <translation>关闭串口</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>串口：</translation>
    </message>
    <message>
        <source>Baud rate:</source>
        <translation>波特率：</translation>
    </message>
    <message>
        <source>Parity:</source>
        <translation>校验位：</translation>
    </message>
    <message>
        <source>Stop Bit:</source>
        <translation>停止位：</translation>
    </message>
</context>
<context>
    <name>CScanSlave</name>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Scan Slave Gear</source>
        <translation>搜索从机设备</translation>
    </message>
    <message>
        <source>Scan mode</source>
        <translation>搜索模式</translation>
    </message>
    <message>
        <source>Expand</source>
        <translation>扩展</translation>
    </message>
    <message>
        <source>Anew</source>
        <translation>重新</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>定位</translation>
    </message>
    <message>
        <source>(Safe)</source>
        <translation>（安全）</translation>
    </message>
    <message>
        <source>(Devastating)</source>
        <translation>（破坏性）</translation>
    </message>
    <message>
        <source>(Dangerous)</source>
        <translation>（危险）</translation>
    </message>
    <message>
        <source>Known danger, still operate</source>
        <translation>已知危险，仍然操作</translation>
    </message>
    <message>
        <source>Manual add ID</source>
        <translation>手动添加ID</translation>
    </message>
    <message>
        <source>Test installation</source>
        <translation>安装测试</translation>
    </message>
    <message>
        <source>OFF + Max level</source>
        <translation>关闭 + 最大亮度</translation>
    </message>
    <message>
        <source>Min level + Max level</source>
        <translation>最小亮度 + 最大亮度</translation>
    </message>
    <message>
        <source>Interval [S]</source>
        <translation>间隔 [秒]</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>Select ID</source>
        <translation>选择ID</translation>
    </message>
    <message>
        <source>Read the last scan results</source>
        <translation>读取上次搜索结果</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Change ID</source>
        <translation>修改ID</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Gateway ID:</source>
        <translation>网关地址：</translation>
    </message>
    <message>
        <source>Exist</source>
        <translation>已存在</translation>
    </message>
    <message>
        <source>The mode is only missing short address of device addigned address.</source>
        <translation>此模式只给缺少短地址的设备分配地址。</translation>
    </message>
    <message>
        <source>This Anew mode is generally used during the first debug of the project. It is recommended not to use it later. Do you want to continue ?</source>
        <translation>重新模式一般用于项目的首次调试，建议以后不要使用。是否继续？</translation>
    </message>
    <message>
        <source>This is a very devastating operation. This Anew mode will delete the addresses and parameters of all slave devices, and then reassign the new addresses. Do you want to continue?</source>
        <translation>这是一个破坏性很大的操作。重新模式将删除所有从机设备的地址和参数，然后重新分配新地址。是否继续？</translation>
    </message>
    <message>
        <source>This Location mode is generally used when the slave device has duplicate addresses. Do you want to continue?</source>
        <translation>定位模式一般用于从机设备地址重复的情况。是否继续？</translation>
    </message>
    <message>
        <source>This Location will delete the parameters and address of the slave that specifies this address, and then reassign a new address for it. Do you want to continue?</source>
        <translation>定位模式将删除指定地址的从机的参数和地址，然后为其重新分配新地址。是否继续？</translation>
    </message>
    <message>
        <source>It will take several minutes, but not more than 15 minutes,Are you sure to scan?</source>
        <translation>搜索需要几分钟，但不超过15分钟，确定要搜索吗？</translation>
    </message>
    <message>
        <source>The mode is only missing short address of device addigned address, Do you want to continue?</source>
        <translation>此模式只给缺少短地址的设备分配地址，是否继续？</translation>
    </message>
    <message>
        <source> Start scan slave  ...  </source>
        <translation> 开始搜索从机  ...  </translation>
    </message>
    <message>
        <source>Success. It takes a few minutes to wait </source>
        <translation>成功。需要等待几分钟 </translation>
    </message>
    <message>
        <source>Scan timeout,please check the communication.<byte value="xd"/>
</source>
        <translation>搜索超时，请检查通讯。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Scan timeout,please check the communication.</source>
        <translation>搜索超时，请检查通讯。</translation>
    </message>
    <message>
        <source>Read scan results ...</source>
        <translation>读取搜索结果 ...</translation>
    </message>
    <message>
        <source>Check scan results ...</source>
        <translation>检查搜索结果 ...</translation>
    </message>
    <message>
        <source>It is detected that the  %s may an address conflict or communication failure,please check.</source>
        <translation>检测到 %s 可能地址冲突或通讯故障，请检查。</translation>
    </message>
    <message>
        <source>It is detected that the red ID may off line or address conflict or communication failure,red Model inconsistent device types. please check.</source>
        <translation>检测到红色ID可能离线、地址冲突或通讯故障，红色型号为设备类型不一致，请检查。</translation>
    </message>
    <message>
        <source>Please select one slave.</source>
        <translation>请选择一个从机。</translation>
    </message>
    <message>
        <source>The device already exists.</source>
        <translation>该设备已存在。</translation>
    </message>
    <message>
        <source>Adding the ID manually is not the slave searched by the gateway, which may cause confusion of the slave id conflict. are you sure want to add it</source>
        <translation>手动添加的ID不是网关搜索到的从机，可能造成从机ID冲突混乱，确定要添加吗？</translation>
    </message>
    <message>
        <source>It is detected that the %s slave may off line or address conflict or communication failure,please check.</source>
        <translation>检测到从机 %s 可能离线、地址冲突或通讯故障，请检查。</translation>
    </message>
    <message>
        <source>It is detected that the %s slave inconsistent device types ,please check.</source>
        <translation>检测到从机 %s 设备类型不一致，请检查。</translation>
    </message>
    <message>
        <source>OK.<byte value="xd"/>
</source>
        <translation>成功。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Scan complete.<byte value="xd"/>
</source>
        <translation>搜索完成。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Find %dpcs slave.<byte value="xd"/>
</source>
        <translation>找到 %d 个从机。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Response failure.<byte value="xd"/>
</source>
        <translation>响应失败。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Time-out, Scan failure.<byte value="xd"/>
</source>
        <translation>超时，搜索失败。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Gateway not response,Scan failure.Please check the communication.</source>
        <translation>网关无响应，搜索失败。请检查通讯。</translation>
    </message>
    <message>
        <source>Installation test</source>
        <translation>安装测试</translation>
    </message>
    <message>
        <source>Addressing test</source>
        <translation>寻址测试</translation>
    </message>
    <message>
        <source>Flowing light</source>
        <translation>流水灯</translation>
    </message>
    <message>
        <source>Running light</source>
        <translation>跑马灯</translation>
    </message>
    <message>
        <source>Test select ID</source>
        <translation>测试选择ID</translation>
    </message>
    <message>
        <source>Broadcast mode controls all slaves have obvious brightness changes to indicate that the signal has been transmitted to the slave</source>
        <translation>广播方式控制所有从机产生明显的亮度变化，表示信号已传送到从机</translation>
    </message>
    <message>
        <source>Manually select a slave in the list, and the slave has obvious brightness change to indicate the slave position corresponding to the address ID</source>
        <translation>在列表中手动选择一个从机，该从机产生明显的亮度变化，指示该地址ID对应的从机位置</translation>
    </message>
    <message>
        <source>The display in the list repeats the flowing brightness change from top to bottom to indicate that these address ID have been scanned and displayed</source>
        <translation>列表中显示的从机从上到下重复流水式亮度变化，表示这些地址ID已被搜索到并显示</translation>
    </message>
    <message>
        <source>The slave devices displayed in the list will repeat the runaway brightness change from top to bottom in order to indicate that these address ID have been scanned and displayed</source>
        <translation>列表中显示的从机设备将从上到下依次重复跑马式亮度变化，表示这些地址ID已被搜索到并显示</translation>
    </message>
    <message>
        <source>Select the ID in the select id box. The slave of the ID has obvious brightness change to indicate the slave position.</source>
        <translation>在选择ID框中选择ID，该ID的从机产生明显的亮度变化，指示从机位置。</translation>
    </message>
    <message>
        <source>Please scan the slave first or read the scanning results and display them in the list</source>
        <translation>请先搜索从机或读取搜索结果并显示在列表中</translation>
    </message>
    <message>
        <source>M%d OFF ... </source>
        <translation>M%d 关闭 ... </translation>
    </message>
    <message>
        <source>M%d Recall Max level... </source>
        <translation>M%d 调用最大亮度... </translation>
    </message>
    <message>
        <source>M%dA%d Recall Max level... </source>
        <translation>M%dA%d 调用最大亮度... </translation>
    </message>
    <message>
        <source>M%d Recall Min level... </source>
        <translation>M%d 调用最小亮度... </translation>
    </message>
    <message>
        <source>M%dA%d Recall Min level... </source>
        <translation>M%dA%d 调用最小亮度... </translation>
    </message>
    <message>
        <source>M%dA%d OFF ... </source>
        <translation>M%dA%d 关闭 ... </translation>
    </message>
    <message>
        <source>Stop scan.</source>
        <translation>停止搜索。</translation>
    </message>
</context>
<context>
    <name>CTestAdressing</name>
    <message>
        <source>%s Recall Max level... </source>
        <translation>%s 调用最大亮度... </translation>
    </message>
    <message>
        <source>Recall Max level</source>
        <translation>调用最大亮度</translation>
    </message>
    <message>
        <source>M%d OFF ... </source>
        <translation>M%d 关闭 ... </translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>M%d Recall Min level... </source>
        <translation>M%d 调用最小亮度... </translation>
    </message>
    <message>
        <source>Recall Min level</source>
        <translation>调用最小亮度</translation>
    </message>
    <message>
        <source>Test addressing - </source>
        <translation>地址测试 - </translation>
    </message>
    <message>
        <source>Select the following action mode, then belong to the ID </source>
        <translation>选择下面的动作方式，则属于地址 </translation>
    </message>
    <message>
        <source> slave will show obvious brightness changes to indicate its installation position.</source>
        <translation> 的从机将出现明显的亮度变化，以指示其安装位置。</translation>
    </message>
    <message>
        <source>OFF + Max level</source>
        <translation>关闭 + 最大亮度</translation>
    </message>
    <message>
        <source>Min level + Max level</source>
        <translation>最小亮度 + 最大亮度</translation>
    </message>
    <message>
        <source>Action mode:</source>
        <translation>动作方式：</translation>
    </message>
    <message>
        <source>Interval [S]</source>
        <translation>间隔 [秒]</translation>
    </message>
</context>
<context>
    <name>GatewayLink</name>
    <message>
        <source>Failure,Please open the serial port first.</source>
        <translation>失败，请先打开串口。</translation>
    </message>
    <message>
        <source>Failure,Abnormal number=%d.<byte value="xd"/>
</source>
        <translation>失败，异常码=%d。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>OK.<byte value="xd"/>
</source>
        <translation>成功。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Time-out.<byte value="xd"/>
</source>
        <translation>超时。<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>GearList</name>
    <message>
        <source>Check status</source>
        <translation>检测状态</translation>
    </message>
    <message>
        <source>Read Version</source>
        <translation>读取版本</translation>
    </message>
    <message>
        <source> /Ballast faulure</source>
        <translation> /镇流器故障</translation>
    </message>
    <message>
        <source> /Lamp failure</source>
        <translation> /灯具故障</translation>
    </message>
    <message>
        <source> /Lamp arc power on</source>
        <translation> /灯具已点亮</translation>
    </message>
    <message>
        <source> /Limit error</source>
        <translation> /限值错误</translation>
    </message>
    <message>
        <source> /Fade is runnig</source>
        <translation> /渐变进行中</translation>
    </message>
    <message>
        <source> /Reset state</source>
        <translation> /复位状态</translation>
    </message>
    <message>
        <source> /Missing short address</source>
        <translation> /缺少短地址</translation>
    </message>
    <message>
        <source> /Power failure</source>
        <translation> /电源故障</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>PhysicalMinLevel</source>
        <translation>物理最小亮度</translation>
    </message>
    <message>
        <source>Join Group</source>
        <translation>所属组</translation>
    </message>
    <message>
        <source>Phy Min</source>
        <translation>物理最小</translation>
    </message>
    <message>
        <source> Check ... </source>
        <translation> 检测 ... </translation>
    </message>
    <message>
        <source> Query ... </source>
        <translation> 查询 ... </translation>
    </message>
    <message>
        <source> Query colour ... </source>
        <translation> 查询颜色 ... </translation>
    </message>
    <message>
        <source> Volue=%d</source>
        <translation> 亮度=%d</translation>
    </message>
    <message>
        <source> Tc=%dK</source>
        <translation> 色温=%dK</translation>
    </message>
    <message>
        <source>M%dA%d Check grear,</source>
        <translation>M%dA%d 检测设备，</translation>
    </message>
    <message>
        <source>M%dA%d Query status,</source>
        <translation>M%dA%d 查询状态，</translation>
    </message>
    <message>
        <source>M%dA%d Query colour,</source>
        <translation>M%dA%d 查询颜色，</translation>
    </message>
    <message>
        <source>M%dA%d Read version,</source>
        <translation>M%dA%d 读取版本，</translation>
    </message>
    <message>
        <source> Gateway response time-out.<byte value="xd"/>
</source>
        <translation> 网关响应超时。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source> OK.<byte value="xd"/>
</source>
        <translation> 成功。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source> Slave time-out.<byte value="xd"/>
</source>
        <translation> 从机超时。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source> Failure/Off line.<byte value="xd"/>
</source>
        <translation> 故障/离线。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source> Failure.<byte value="xd"/>
</source>
        <translation> 失败。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Response error.<byte value="xd"/>
</source>
        <translation>响应错误。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source> success.</source>
        <translation> 成功。</translation>
    </message>
    <message>
        <source>, Status=Faulure.</source>
        <translation>，状态=故障。</translation>
    </message>
    <message>
        <source>, Status=OK.</source>
        <translation>，状态=正常。</translation>
    </message>
    <message>
        <source> success.Version=</source>
        <translation> 成功。版本=</translation>
    </message>
    <message>
        <source>ON:%d%%</source>
        <translation>开:%d%%</translation>
    </message>
    <message>
        <source>,TC:%dK</source>
        <translation>,色温:%dK</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Not OK or lamp faulure</source>
        <translation>异常或灯具故障</translation>
    </message>
    <message>
        <source>Failure</source>
        <translation>故障</translation>
    </message>
    <message>
        <source>Failure/Off line</source>
        <translation>故障/离线</translation>
    </message>
    <message>
        <source>0 (OFF)</source>
        <translation>0（关）</translation>
    </message>
</context>
<context>
    <name>NameCheck</name>
    <message>
        <source>Please input the Name.</source>
        <translation>请输入名称。</translation>
    </message>
    <message>
        <source>The Name has error symbol #</source>
        <translation>名称中含有错误符号 #</translation>
    </message>
</context>
<context>
    <name>ProjectData</name>
    <message>
        <source>ControlGear</source>
        <translation>控制装置</translation>
    </message>
</context>
<context>
    <name>ProjectLock</name>
    <message>
        <source>This project is already open in another Lumaro (process %1 on %2). If that program no longer runs, delete %3 and start again.</source>
        <translation>此工程已在另一个 Lumaro 中打开（%2 上的进程 %1）。如果该程序已不再运行，请删除 %3 后重新启动。</translation>
    </message>
    <message>
        <source>Cannot create the lock file %1; the project folder may be read-only.</source>
        <translation>无法创建锁文件 %1，工程文件夹可能是只读的。</translation>
    </message>
</context>
<context>
    <name>ProjectStore</name>
    <message>
        <source>Missing files, failure!</source>
        <translation>缺少文件，启动失败！</translation>
    </message>
    <message>
        <source>Project data loss or damage, open failed!</source>
        <translation>工程数据丢失或损坏，打开失败！</translation>
    </message>
    <message>
        <source>Failure,Cannot read %1: %2.<byte value="xd"/>
</source>
        <translation>失败，无法读取 %1：%2。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Failure,Cannot write %1: %2.<byte value="xd"/>
</source>
        <translation>失败，无法写入 %1：%2。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>it is not a text file of a project</source>
        <translation>它不是工程的文本文件</translation>
    </message>
    <message>
        <source>%1 holds text that the program does not keep (comments, a last line without a line end); the file as it was is kept as %2.<byte value="xd"/>
</source>
        <translation>%1 含有程序不会保留的内容（注释、没有行结束符的最后一行）；原文件已另存为 %2。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Failure,Allowed only %1 expand group.</source>
        <translation>失败，最多只允许 %1 个扩展组。</translation>
    </message>
    <message>
        <source>Failure,Allowed only %1 sequence tables.</source>
        <translation>失败，最多只允许 %1 个序列表。</translation>
    </message>
    <message>
        <source>Failure,Cannot keep the changed %1 as %2: %3.<byte value="xd"/>
</source>
        <translation>失败，无法将被修改的 %1 保存为 %2：%3。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>%1 was changed by another program; that version is kept as %2.<byte value="xd"/>
</source>
        <translation>%1 已被其他程序修改；该版本已保存为 %2。<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <comment>Translate this string to the string &apos;LTR&apos; in left-to-right languages or to &apos;RTL&apos; in right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.</comment>
        <translation>LTR</translation>
    </message>
</context>
<context>
    <name>SerialLine</name>
    <message>
        <source>%1 Open Failed.<byte value="xd"/>
</source>
        <translation>%1 打开失败。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source> Open Failed.<byte value="xd"/>
</source>
        <translation> 打开失败。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>%1 Close</source>
        <translation>%1 已关闭</translation>
    </message>
    <message>
        <source>%1 Open  success.<byte value="xd"/>
</source>
        <translation>%1 打开  成功。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>%1 Open,</source>
        <translation>%1 已打开，</translation>
    </message>
    <message>
        <source>COM close Failed.<byte value="xd"/>
</source>
        <translation>串口关闭失败。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>%1 close success.<byte value="xd"/>
</source>
        <translation>%1 关闭成功。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>%1 line error: %2<byte value="xd"/>
</source>
        <translation>%1 线路错误：%2<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>StatusPoll</name>
    <message>
        <source> Check gear ... </source>
        <translation> 检测设备 ... </translation>
    </message>
    <message>
        <source> Query volue and status... </source>
        <translation> 查询亮度和状态... </translation>
    </message>
    <message>
        <source> Gateway response time-out.<byte value="xd"/>
</source>
        <translation> 网关响应超时。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source> OK.<byte value="xd"/>
</source>
        <translation> 成功。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source> success.</source>
        <translation> 成功。</translation>
    </message>
    <message>
        <source> Volue=%d</source>
        <translation> 亮度=%d</translation>
    </message>
    <message>
        <source>, Status=Failure.</source>
        <translation>，状态=故障。</translation>
    </message>
    <message>
        <source>, Status=OK.</source>
        <translation>，状态=正常。</translation>
    </message>
    <message>
        <source> Slave time-out.<byte value="xd"/>
</source>
        <translation> 从机超时。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source> Failure.<byte value="xd"/>
</source>
        <translation> 失败。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Response error.<byte value="xd"/>
</source>
        <translation>响应错误。<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>TerminationSignals</name>
    <message>
        <source>pipe failed: %1</source>
        <translation>创建管道失败：%1</translation>
    </message>
    <message>
        <source>sigaction failed: %1</source>
        <translation>安装信号处理失败：%1</translation>
    </message>
</context>
<context>
    <name>lumaro::CMainFrame</name>
    <message>
        <source>Lumaro Com control software</source>
        <translation>Lumaro 串口控制软件</translation>
    </message>
    <message>
        <source>&amp;User...</source>
        <translation>用户(&amp;U)...</translation>
    </message>
    <message>
        <source>&amp;Import...</source>
        <translation>导入(&amp;I)...</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>导出(&amp;E)...</translation>
    </message>
    <message>
        <source>Print ...</source>
        <translation>打印 ...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Scan Setting</source>
        <translation>搜索设置(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Add Gateway...</source>
        <translation>添加网关(&amp;A)...</translation>
    </message>
    <message>
        <source>Open Port</source>
        <translation>打开串口</translation>
    </message>
    <message>
        <source>Close Port</source>
        <translation>关闭串口</translation>
    </message>
    <message>
        <source>&amp;Port Setting...</source>
        <translation>串口设置(&amp;P)...</translation>
    </message>
    <message>
        <source>Upgrade firmware</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>ToolBar</source>
        <translation>工具栏</translation>
    </message>
    <message>
        <source>&amp;DeviceView</source>
        <translation>设备视图(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;LogView</source>
        <translation>日志视图(&amp;L)</translation>
    </message>
    <message>
        <source>StatusBar</source>
        <translation>状态栏</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Close Dimming Dialog</source>
        <translation>关闭调光对话框</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>关于(&amp;A)...</translation>
    </message>
    <message>
        <source>Add Gateway</source>
        <translation>添加网关</translation>
    </message>
    <message>
        <source>Setting serial port</source>
        <translation>设置串口</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Outport</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Close dimming dialog</source>
        <translation>关闭调光对话框</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>&amp;Project</source>
        <translation>工程(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>工具(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>控制</translation>
    </message>
    <message>
        <source>DeviceView</source>
        <translation>设备视图</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>LogView</source>
        <translation>日志视图</translation>
    </message>
    <message>
        <source>Lumaro software open success.<byte value="xd"/>
</source>
        <translation>Lumaro 软件打开成功。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Loading data,Please wait ... </source>
        <translation>正在加载数据，请稍候 ... </translation>
    </message>
    <message>
        <source>Finish.<byte value="xd"/>
</source>
        <translation>完成。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Settings have been changed , please take effect after restarting the software.</source>
        <translation>设置已更改，请重新启动软件后生效。</translation>
    </message>
    <message>
        <source>Are you sure to exit?</source>
        <translation>确定要退出吗？</translation>
    </message>
    <message>
        <source>The network finder tool cannot be started: %1</source>
        <translation>无法启动网络搜索工具：%1</translation>
    </message>
</context>
<context>
    <name>lumaro::COutputList</name>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Lumaro cannot start again; start it by hand to load the imported project.</source>
        <translation>Lumaro 无法重新启动；请手动启动以载入导入的工程。</translation>
    </message>
    <message>
        <source>--wait-lock takes a number of seconds from 0 to %1.</source>
        <translation>--wait-lock 需要 0 到 %1 之间的秒数。</translation>
    </message>
</context>
<context>
    <name>CAddGroup</name>
    <message>
        <source>Edit Group</source>
        <translation>编辑组</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>组</translation>
    </message>
    <message>
        <source>Please select one slave.</source>
        <translation>请选择一个从机。</translation>
    </message>
    <message>
        <source>Add </source>
        <translation>添加 </translation>
    </message>
    <message>
        <source> to </source>
        <translation> 到 </translation>
    </message>
    <message>
        <source>Remove </source>
        <translation>移除 </translation>
    </message>
    <message>
        <source> from </source>
        <translation> 从 </translation>
    </message>
    <message>
        <source>OK.<byte value="xd"/>
</source>
        <translation>成功。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Response error, failure.<byte value="xd"/>
</source>
        <translation>响应错误，失败。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Response error, failure</source>
        <translation>响应错误，失败</translation>
    </message>
    <message>
        <source>Time-out, failure.<byte value="xd"/>
</source>
        <translation>超时，失败。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Response time-out,failure.</source>
        <translation>响应超时，失败。</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Group Name:</source>
        <translation>组名称：</translation>
    </message>
    <message>
        <source>Control Gear</source>
        <translation>控制设备</translation>
    </message>
</context>
<context>
    <name>CAddSlave</name>
    <message>
        <source>Add Slave</source>
        <translation>添加从机</translation>
    </message>
    <message>
        <source>Change Slave</source>
        <translation>修改从机</translation>
    </message>
    <message>
        <source>Edit Slave</source>
        <translation>编辑从机</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Mandatory</source>
        <translation>强制</translation>
    </message>
    <message>
        <source>All add (</source>
        <translation>全部添加 (</translation>
    </message>
    <message>
        <source>Searching for DT8 colour type </source>
        <translation>正在查询DT8色彩类型 </translation>
    </message>
    <message>
        <source>DT8 supply colour type </source>
        <translation>DT8支持的色彩类型 </translation>
    </message>
    <message>
        <source>Searching for device </source>
        <translation>正在搜索设备 </translation>
    </message>
    <message>
        <source>Fail.This gateway may not support this type of lamp.<byte value="xd"/>
</source>
        <translation>失败。此网关可能不支持这种灯具。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Success.<byte value="xd"/>
</source>
        <translation>成功。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Failure.<byte value="xd"/>
</source>
        <translation>失败。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Return timeout, set as the default TC type.<byte value="xd"/>
</source>
        <translation>返回超时，设为默认的色温类型。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Success.Return</source>
        <translation>成功。返回</translation>
    </message>
    <message>
        <source>Changed ID Failure</source>
        <translation>修改地址失败</translation>
    </message>
    <message>
        <source> Get dali cmd query ...  </source>
        <translation> 读取DALI指令查询结果 ...  </translation>
    </message>
    <message>
        <source> Send dali cmd  ...  </source>
        <translation> 发送DALI指令  ...  </translation>
    </message>
    <message>
        <source>OK.<byte value="xd"/>
</source>
        <translation>成功。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Success.Address=</source>
        <translation>成功。地址=</translation>
    </message>
    <message>
        <source>Slave time-out.<byte value="xd"/>
</source>
        <translation>从机超时。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Changed ID Success</source>
        <translation>修改地址成功</translation>
    </message>
    <message>
        <source>Time-out.<byte value="xd"/>
</source>
        <translation>超时。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>ID:</source>
        <translation>地址：</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>位置：</translation>
    </message>
    <message>
        <source>Remark:</source>
        <translation>备注：</translation>
    </message>
</context>
<context>
    <name>CProperties</name>
    <message>
        <source> Send dali cmd  ...  </source>
        <translation> 发送DALI指令  ...  </translation>
    </message>
    <message>
        <source> Get dali cmd query ...  </source>
        <translation> 读取DALI指令查询结果 ...  </translation>
    </message>
    <message>
        <source>Slave time-out.<byte value="xd"/>
</source>
        <translation>从机超时。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Max level:</source>
        <translation>最大亮度：</translation>
    </message>
    <message>
        <source>Min level:</source>
        <translation>最小亮度：</translation>
    </message>
    <message>
        <source>Power on level:</source>
        <translation>上电亮度：</translation>
    </message>
    <message>
        <source>System failure level:</source>
        <translation>系统故障亮度：</translation>
    </message>
    <message>
        <source>Fade time:</source>
        <translation>渐变时间：</translation>
    </message>
    <message>
        <source>Fade rate:</source>
        <translation>渐变速率：</translation>
    </message>
    <message>
        <source>Set CDS values:</source>
        <translation>设定光感值：</translation>
    </message>
    <message>
        <source>?:</source>
        <translation>？：</translation>
    </message>
    <message>
        <source>Come brightness value:</source>
        <translation>有人亮度值：</translation>
    </message>
    <message>
        <source>Leave brightness value:</source>
        <translation>无人亮度值：</translation>
    </message>
    <message>
        <source>Delay time:</source>
        <translation>延时时间：</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>检测</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Current CDS measured value:</source>
        <translation>当前光感测量值：</translation>
    </message>
    <message>
        <source>Current PIR measured status:</source>
        <translation>当前人体感应状态：</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>组 %1</translation>
    </message>
    <message>
        <source>Scene %1:</source>
        <translation>场景 %1：</translation>
    </message>
    <message>
        <source>The properties of this device are not available in this version yet.</source>
        <translation>此版本尚不提供该设备的属性。</translation>
    </message>
    <message>
        <source>Properties - </source>
        <translation>属性 - </translation>
    </message>
    <message>
        <source>Variables</source>
        <translation>变量</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>组</translation>
    </message>
    <message>
        <source>Sence</source>
        <translation>场景</translation>
    </message>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>0 (OFF)</source>
        <translation>0（关）</translation>
    </message>
    <message>
        <source>255 (MASK)</source>
        <translation>255（屏蔽）</translation>
    </message>
    <message>
        <source>0 (No fade)</source>
        <translation>0（无渐变）</translation>
    </message>
    <message>
        <source>0 (No Delay)</source>
        <translation>0（无延时）</translation>
    </message>
    <message>
        <source>%1 (Delay %2S)</source>
        <translation>%1（延时%2秒）</translation>
    </message>
    <message>
        <source>%1 (%2steps/s)</source>
        <translation>%1（%2步/秒）</translation>
    </message>
    <message>
        <source>Success.<byte value="xd"/>
</source>
        <translation>成功。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Failure.<byte value="xd"/>
</source>
        <translation>失败。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Time-out.<byte value="xd"/>
</source>
        <translation>超时。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source> Read group  ...  </source>
        <translation> 读取组  ...  </translation>
    </message>
    <message>
        <source> Save group%d ... </source>
        <translation> 保存组%d ... </translation>
    </message>
    <message>
        <source> Read scene  ...  </source>
        <translation> 读取场景  ...  </translation>
    </message>
    <message>
        <source> Save scene  ...  </source>
        <translation> 保存场景  ...  </translation>
    </message>
    <message>
        <source> Read variables  ...  </source>
        <translation> 读取变量  ...  </translation>
    </message>
    <message>
        <source> Save variables  ...  </source>
        <translation> 保存变量  ...  </translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Out of range</source>
        <translation>超出范围</translation>
    </message>
</context>
<context>
    <name>SettingComVariable</name>
    <message>
        <source> setting variables</source>
        <translation> 设置变量</translation>
    </message>
    <message>
        <source>(None)</source>
        <translation>（无）</translation>
    </message>
    <message>
        <source>MASK</source>
        <translation>屏蔽</translation>
    </message>
    <message>
        <source>TC Value:</source>
        <translation>色温值：</translation>
    </message>
    <message>
        <source>Red Value:</source>
        <translation>红色值：</translation>
    </message>
    <message>
        <source>Green Value:</source>
        <translation>绿色值：</translation>
    </message>
    <message>
        <source>Blue Value:</source>
        <translation>蓝色值：</translation>
    </message>
    <message>
        <source>White Value:</source>
        <translation>白色值：</translation>
    </message>
    <message>
        <source>Control type:</source>
        <translation>控制类型：</translation>
    </message>
    <message>
        <source>Value range error!</source>
        <translation>数值范围错误！</translation>
    </message>
    <message>
        <source>Colour type:</source>
        <translation>颜色类型：</translation>
    </message>
    <message>
        <source>Get Colour Value</source>
        <translation>获取颜色值</translation>
    </message>
    <message>
        <source>Value:</source>
        <translation>数值：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>ProperSlaveDt8Ver</name>
    <message>
        <source>RGBWAF Control</source>
        <translation>RGBWAF 控制</translation>
    </message>
    <message>
        <source>Tc Coolest</source>
        <translation>最冷色温</translation>
    </message>
    <message>
        <source>Tc Physical Coolest</source>
        <translation>物理最冷色温</translation>
    </message>
    <message>
        <source>Tc Warmest</source>
        <translation>最暖色温</translation>
    </message>
    <message>
        <source>Tc Physical Warmest</source>
        <translation>物理最暖色温</translation>
    </message>
    <message>
        <source>Gear Features/Status</source>
        <translation>设备特性/状态</translation>
    </message>
    <message>
        <source>Colour Status</source>
        <translation>颜色状态</translation>
    </message>
    <message>
        <source>Colour Type Features</source>
        <translation>颜色类型特性</translation>
    </message>
    <message>
        <source>Assigned Colour Channel 0</source>
        <translation>通道 0 分配颜色</translation>
    </message>
    <message>
        <source>Assigned Colour Channel 1</source>
        <translation>通道 1 分配颜色</translation>
    </message>
    <message>
        <source>Assigned Colour Channel 2</source>
        <translation>通道 2 分配颜色</translation>
    </message>
    <message>
        <source>Assigned Colour Channel 3</source>
        <translation>通道 3 分配颜色</translation>
    </message>
    <message>
        <source>Not colour</source>
        <translation>无颜色</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白</translation>
    </message>
    <message>
        <source>Amber</source>
        <translation>琥珀</translation>
    </message>
    <message>
        <source>Freecolour</source>
        <translation>自由色</translation>
    </message>
    <message>
        <source>control:Chnannel control</source>
        <translation>控制:通道控制</translation>
    </message>
    <message>
        <source>control:Colour control</source>
        <translation>控制:颜色控制</translation>
    </message>
    <message>
        <source>control:Normalised colour control</source>
        <translation>控制:归一化颜色控制</translation>
    </message>
    <message>
        <source>control:reserved</source>
        <translation>控制:保留</translation>
    </message>
    <message>
        <source>chn0:%d,chn1:%d,chn2:%d,chn3:%d,chn4:%d,chn 5:%d</source>
        <translation>通道0:%d,通道1:%d,通道2:%d,通道3:%d,通道4:%d,通道5:%d</translation>
    </message>
    <message>
        <source>Auto active:%d,calib suppor:%d,calib recovery suppor:%d</source>
        <translation>自动激活:%d,支持校准:%d,支持校准恢复:%d</translation>
    </message>
    <message>
        <source>xy out:%d,Tc out:%d,calib run:%d,calib OK:%d, xy:%d,Tc:%d,primaryN:%d,RGBWAF:%d</source>
        <translation>xy 越界:%d,Tc 越界:%d,校准中:%d,校准成功:%d, xy:%d,Tc:%d,primaryN:%d,RGBWAF:%d</translation>
    </message>
    <message>
        <source>xy:%d,Tc:%d,primaryN:%d,RGBWAF:%d</source>
        <translation>xy:%d,Tc:%d,primaryN:%d,RGBWAF:%d</translation>
    </message>
    <message>
        <source> Setting </source>
        <translation> 设置 </translation>
    </message>
    <message>
        <source>Read DT8 variable </source>
        <translation>读取 DT8 变量 </translation>
    </message>
    <message>
        <source>Success.</source>
        <translation>成功。</translation>
    </message>
    <message>
        <source>Variable</source>
        <translation>变量</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>值</translation>
    </message>
    <message>
        <source>Remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Right menu operation,or double click to read</source>
        <translation>右键菜单操作，或双击读取</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>RemoveColourScene</source>
        <translation>删除颜色场景</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>TcKelvinToMirek</name>
    <message>
        <source> Mirek and Kelvin conversion</source>
        <translation> 米勒德与开尔文换算</translation>
    </message>
    <message>
        <source>Kelvin</source>
        <translation>开尔文</translation>
    </message>
    <message>
        <source>Mirek</source>
        <translation>米勒德</translation>
    </message>
    <message>
        <source>Value out of range,range is 15.26 - 1000000</source>
        <translation>数值超出范围，范围为 15.26 - 1000000</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CSetDt8AutoActive</name>
    <message>
        <source>Setting Auto Active </source>
        <translation>设置自动激活 </translation>
    </message>
    <message>
        <source>Please select the Auto Active function:</source>
        <translation>请选择自动激活功能：</translation>
    </message>
    <message>
        <source>0 (Disable)</source>
        <translation>0 (禁用)</translation>
    </message>
    <message>
        <source>1 (Enable)</source>
        <translation>1 (启用)</translation>
    </message>
</context>
<context>
    <name>CSetRGBWColour</name>
    <message>
        <source>Setting RGBW cnannel colour</source>
        <translation>设置 RGBW 通道颜色</translation>
    </message>
    <message>
        <source>Please select the colour:</source>
        <translation>请选择颜色：</translation>
    </message>
    <message>
        <source>0 (No colour)</source>
        <translation>0 (无颜色)</translation>
    </message>
    <message>
        <source>1 (Red)</source>
        <translation>1 (红)</translation>
    </message>
    <message>
        <source>2 (Green)</source>
        <translation>2 (绿)</translation>
    </message>
    <message>
        <source>3 (Blue)</source>
        <translation>3 (蓝)</translation>
    </message>
    <message>
        <source>4 (White)</source>
        <translation>4 (白)</translation>
    </message>
    <message>
        <source>5 (Amber)</source>
        <translation>5 (琥珀)</translation>
    </message>
    <message>
        <source>6 (Freecolour)</source>
        <translation>6 (自由色)</translation>
    </message>
</context>
<context>
    <name>CDaliDimming</name>
    <message>
        <source>DT8 colour control</source>
        <translation>DT8 颜色控制</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>调亮</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>调暗</translation>
    </message>
    <message>
        <source>Min.</source>
        <translation>最小</translation>
    </message>
    <message>
        <source>Max.</source>
        <translation>最大</translation>
    </message>
    <message>
        <source>TC</source>
        <translation>色温</translation>
    </message>
    <message>
        <source>RGB/W</source>
        <translation>RGB/W</translation>
    </message>
    <message>
        <source>0% ... </source>
        <translation>0% ... </translation>
    </message>
    <message>
        <source>25% ... </source>
        <translation>25% ... </translation>
    </message>
    <message>
        <source>50% ... </source>
        <translation>50% ... </translation>
    </message>
    <message>
        <source>75% ... </source>
        <translation>75% ... </translation>
    </message>
    <message>
        <source>100% ... </source>
        <translation>100% ... </translation>
    </message>
    <message>
        <source>Dimming brightness to %d ... </source>
        <translation>调光亮度至 %d ... </translation>
    </message>
    <message>
        <source>Up ... </source>
        <translation>调亮 ... </translation>
    </message>
    <message>
        <source>Off ... </source>
        <translation>关 ... </translation>
    </message>
    <message>
        <source>Down ... </source>
        <translation>调暗 ... </translation>
    </message>
    <message>
        <source>Recall min level ... </source>
        <translation>调用最小亮度 ... </translation>
    </message>
    <message>
        <source>Recall max level ... </source>
        <translation>调用最大亮度 ... </translation>
    </message>
</context>
<context>
    <name>CDT8Tc</name>
    <message>
        <source>Tc</source>
        <translation>色温</translation>
    </message>
    <message>
        <source>Tc Brightness</source>
        <translation>色温亮度</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source> Dimming colour temperature Tc to %dK ...  </source>
        <translation> 调节色温 Tc 至 %dK ...  </translation>
    </message>
    <message>
        <source>-DT8 TC get colour variables</source>
        <translation>-DT8 色温 获取颜色变量</translation>
    </message>
    <message>
        <source>-DT8 TC -</source>
        <translation>-DT8 色温 -</translation>
    </message>
</context>
<context>
    <name>CColorPickerDlg</name>
    <message>
        <source>RGB Brightness</source>
        <translation>RGB 亮度</translation>
    </message>
    <message>
        <source>W Brightness</source>
        <translation>W 亮度</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>-DT8 RGBWAF get colour variables</source>
        <translation>-DT8 RGBWAF 获取颜色变量</translation>
    </message>
    <message>
        <source>-DT8 RGBW colour control type -</source>
        <translation>-DT8 RGBW 颜色控制类型 -</translation>
    </message>
    <message>
        <source>Channel...</source>
        <translation>通道...</translation>
    </message>
    <message>
        <source>Colour...</source>
        <translation>颜色...</translation>
    </message>
    <message>
        <source>Normali...</source>
        <translation>归一...</translation>
    </message>
    <message>
        <source>Reserve...</source>
        <translation>保留...</translation>
    </message>
    <message>
        <source> Dimming colour to %d,%d,%d,%d,Control %d ...  </source>
        <translation> 调节颜色至 %d,%d,%d,%d,控制 %d ...  </translation>
    </message>
</context>
<context>
    <name>CRGBWAF_ControlType</name>
    <message>
        <source>Setting rgbwaf control type</source>
        <translation>设置 RGBWAF 控制类型</translation>
    </message>
    <message>
        <source>Output channel 0 /Red</source>
        <translation>输出通道 0 /红</translation>
    </message>
    <message>
        <source>Output channel 1 /Green</source>
        <translation>输出通道 1 /绿</translation>
    </message>
    <message>
        <source>Output channel 2 /Blue</source>
        <translation>输出通道 2 /蓝</translation>
    </message>
    <message>
        <source>Output channel 3 /White</source>
        <translation>输出通道 3 /白</translation>
    </message>
    <message>
        <source>Output channel 4 /Amber</source>
        <translation>输出通道 4 /琥珀</translation>
    </message>
    <message>
        <source>Output channel 5 /Freecolour</source>
        <translation>输出通道 5 /自由色</translation>
    </message>
    <message>
        <source>Select as linked</source>
        <translation>选择为关联</translation>
    </message>
    <message>
        <source>ChannelControl</source>
        <translation>通道控制</translation>
    </message>
    <message>
        <source>ColourControl</source>
        <translation>颜色控制</translation>
    </message>
    <message>
        <source>NormalisedControl</source>
        <translation>归一化控制</translation>
    </message>
    <message>
        <source>(Reserved)</source>
        <translation>(保留)</translation>
    </message>
    <message>
        <source>Control type:</source>
        <translation>控制类型：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CDaliCmdDebug</name>
    <message>
        <source>Enable device type</source>
        <translation>使能设备类型</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>协议</translation>
    </message>
    <message>
        <source>DALI</source>
        <translation>DALI</translation>
    </message>
    <message>
        <source>dDALI</source>
        <translation>dDALI</translation>
    </message>
    <message>
        <source>eDALI</source>
        <translation>eDALI</translation>
    </message>
    <message>
        <source>Cmd type</source>
        <translation>命令类型</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>控制</translation>
    </message>
    <message>
        <source>Setting(100ms send twice)</source>
        <translation>设置(100ms内发两次)</translation>
    </message>
    <message>
        <source>Query(Request data return)</source>
        <translation>查询(要求返回数据)</translation>
    </message>
    <message>
        <source>Query(Request YES/NO return)</source>
        <translation>查询(要求返回是/否)</translation>
    </message>
    <message>
        <source>Hex</source>
        <translation>十六进制</translation>
    </message>
    <message>
        <source>Code 1</source>
        <translation>代码 1</translation>
    </message>
    <message>
        <source>Code 2</source>
        <translation>代码 2</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Fill in data error.</source>
        <translation>填写数据错误。</translation>
    </message>
    <message>
        <source> command debug ... </source>
        <translation> 命令调试 ... </translation>
    </message>
    <message>
        <source> Query result ... </source>
        <translation> 查询结果 ... </translation>
    </message>
    <message>
        <source>Response failure.<byte value="xd"/>
</source>
        <translation>响应失败。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source> OK.</source>
        <translation> 成功。</translation>
    </message>
    <message>
        <source> <byte value="xd"/>
</source>
        <translation> <byte value="xd"/>
</translation>
    </message>
    <message>
        <source>No Response</source>
        <translation>无响应</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>等待中</translation>
    </message>
</context>
<context>
    <name>CGateProperties</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Use status checking function</source>
        <translation>使用状态检测功能</translation>
    </message>
    <message>
        <source>Communication wait timeout</source>
        <translation>通讯等待超时</translation>
    </message>
    <message>
        <source>Current query interval</source>
        <translation>当前查询间隔</translation>
    </message>
    <message>
        <source>S(1~300)</source>
        <translation>秒(1~300)</translation>
    </message>
    <message>
        <source>Global query interval</source>
        <translation>全局查询间隔</translation>
    </message>
    <message>
        <source>M(1~60)</source>
        <translation>分(1~60)</translation>
    </message>
    <message>
        <source>Output log file is saved in days</source>
        <translation>输出日志文件保存天数</translation>
    </message>
    <message>
        <source> Read control password ... </source>
        <translation> 读取控制密码 ... </translation>
    </message>
    <message>
        <source>Input error! The contorl password is 6 bit</source>
        <translation>输入错误！控制密码为6位</translation>
    </message>
    <message>
        <source> Setting control password ... </source>
        <translation> 设置控制密码 ... </translation>
    </message>
    <message>
        <source>Old control password error!</source>
        <translation>旧控制密码错误！</translation>
    </message>
    <message>
        <source>OK.Please wait 1 minutes，device is being reconnect</source>
        <translation>成功。请等待1分钟，设备正在重新连接</translation>
    </message>
    <message>
        <source> Read group cross control ... </source>
        <translation> 读取组跨总线控制 ... </translation>
    </message>
    <message>
        <source> Setting cross control ... </source>
        <translation> 设置跨总线控制 ... </translation>
    </message>
    <message>
        <source> Read broadcast cross control ... </source>
        <translation> 读取广播跨总线控制 ... </translation>
    </message>
    <message>
        <source>Address %d</source>
        <translation>地址 %d</translation>
    </message>
    <message>
        <source>Group %d</source>
        <translation>组 %d</translation>
    </message>
    <message>
        <source>Broadcast</source>
        <translation>广播</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>无效</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>ON %d%%</source>
        <translation>开 %d%%</translation>
    </message>
    <message>
        <source>Goto Scene %d</source>
        <translation>调用场景 %d</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source> Read fire fighting linkage ... </source>
        <translation> 读取消防联动 ... </translation>
    </message>
    <message>
        <source> Setting fire fighting linkage ... </source>
        <translation> 设置消防联动 ... </translation>
    </message>
    <message>
        <source>Read</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>No voltage is valid</source>
        <translation>无电压时有效</translation>
    </message>
    <message>
        <source>Effective when there is voltage</source>
        <translation>有电压时有效</translation>
    </message>
    <message>
        <source>Target:</source>
        <translation>目标：</translation>
    </message>
    <message>
        <source>Action:</source>
        <translation>动作：</translation>
    </message>
    <message>
        <source>Trigger:</source>
        <translation>触发：</translation>
    </message>
    <message>
        <source>Broadcase:</source>
        <translation>广播：</translation>
    </message>
    <message>
        <source>Check to allow cross bus control</source>
        <translation>勾选以允许跨总线控制</translation>
    </message>
    <message>
        <source>Baud rate:</source>
        <translation>波特率：</translation>
    </message>
    <message>
        <source>Parity:</source>
        <translation>校验位：</translation>
    </message>
    <message>
        <source>Stop Bit:</source>
        <translation>停止位：</translation>
    </message>
    <message>
        <source>Old control password:</source>
        <translation>旧控制密码：</translation>
    </message>
    <message>
        <source>New control password:</source>
        <translation>新控制密码：</translation>
    </message>
    <message>
        <source>(6-bit length,number + upper case letters)</source>
        <translation>(6位长度，数字+大写字母)</translation>
    </message>
    <message>
        <source>%d pcs</source>
        <translation>%d 个</translation>
    </message>
    <message>
        <source>Properties - </source>
        <translation>属性 - </translation>
    </message>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>CrossControl</source>
        <translation>跨总线控制</translation>
    </message>
    <message>
        <source>Linkage</source>
        <translation>联动</translation>
    </message>
    <message>
        <source>RS485</source>
        <translation>RS485</translation>
    </message>
    <message>
        <source>Cmd Debug</source>
        <translation>命令调试</translation>
    </message>
    <message>
        <source>TimeControl</source>
        <translation>时间控制</translation>
    </message>
    <message>
        <source>ControlPassword</source>
        <translation>控制密码</translation>
    </message>
    <message>
        <source>Slave total: </source>
        <translation>从机总数：</translation>
    </message>
    <message>
        <source>Group total: </source>
        <translation>组总数：</translation>
    </message>
    <message>
        <source>Gateway total: </source>
        <translation>网关总数：</translation>
    </message>
    <message>
        <source> OK.</source>
        <translation> 成功。</translation>
    </message>
    <message>
        <source> <byte value="xd"/>
</source>
        <translation> <byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Response failure.<byte value="xd"/>
</source>
        <translation>响应失败。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>奇校验</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>偶校验</translation>
    </message>
    <message>
        <source> Read rs485 parameter ... </source>
        <translation> 读取RS485参数 ... </translation>
    </message>
    <message>
        <source> Setting rs485 parameter ... </source>
        <translation> 设置RS485参数 ... </translation>
    </message>
    <message>
        <source>Separate query interval volue range:1~300</source>
        <translation>单独查询间隔取值范围：1~300</translation>
    </message>
    <message>
        <source>Global query interval volue range:1~60</source>
        <translation>全局查询间隔取值范围：1~60</translation>
    </message>
    <message>
        <source>Log file days volue range:1~9999</source>
        <translation>日志文件天数取值范围：1~9999</translation>
    </message>
</context>
<context>
    <name>CAddTime</name>
    <message>
        <source>Edit timing information</source>
        <translation>编辑定时信息</translation>
    </message>
    <message>
        <source>Add timing information</source>
        <translation>添加定时信息</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Get fadetime</source>
        <translation>获取渐变时间</translation>
    </message>
    <message>
        <source>Get colour value</source>
        <translation>获取颜色值</translation>
    </message>
    <message>
        <source>Please add the colour / value .</source>
        <translation>请添加颜色/数值。</translation>
    </message>
    <message>
        <source>Time setting error, the time range:0.0-6553.0 Second</source>
        <translation>时间设置错误，时间范围：0.0-6553.0 秒</translation>
    </message>
    <message>
        <source>Turn off sequential execution</source>
        <translation>关闭序列时执行</translation>
    </message>
    <message>
        <source>Loading,Please wait...</source>
        <translation>正在加载，请稍候...</translation>
    </message>
    <message>
        <source>Gateway:</source>
        <translation>网关：</translation>
    </message>
    <message>
        <source>Slave:</source>
        <translation>从机：</translation>
    </message>
    <message>
        <source>Time(H:M):</source>
        <translation>时间(时:分)：</translation>
    </message>
    <message>
        <source>Time(S):</source>
        <translation>时间(秒)：</translation>
    </message>
    <message>
        <source>(Accurate to 0.1 second)</source>
        <translation>(精确到 0.1 秒)</translation>
    </message>
    <message>
        <source>Sum</source>
        <translation>周日</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>周一</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>周二</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>周三</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>周四</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>周五</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>周六</translation>
    </message>
    <message>
        <source>Week:</source>
        <translation>星期：</translation>
    </message>
    <message>
        <source>Command:</source>
        <translation>命令：</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Timing value</source>
        <translation>定时数值</translation>
    </message>
    <message>
        <source>(Whole seconds)</source>
        <translation>（整秒）</translation>
    </message>
    <message>
        <source>Time setting error, the time control takes whole seconds 0-%1.</source>
        <translation>时间设置错误，时间控制只接受整秒 0-%1。</translation>
    </message>
</context>
<context>
    <name>CTSView</name>
    <message>
        <source>Time(S)</source>
        <translation>时间(秒)</translation>
    </message>
    <message>
        <source>Time(H:M)</source>
        <translation>时间(时:分)</translation>
    </message>
    <message>
        <source>ActiveView </source>
        <translation>当前视图 </translation>
    </message>
    <message>
        <source>Total: %1</source>
        <translation>总数：%1</translation>
    </message>
    <message>
        <source>Please select one list message.</source>
        <translation>请选择一条列表信息。</translation>
    </message>
    <message>
        <source>Are you sure to delete?</source>
        <translation>确定要删除吗？</translation>
    </message>
    <message>
        <source>Failed to write the table file %1: %2<byte value="xd"/>
</source>
        <translation>写入定时表文件 %1 失败：%2<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>The table file %1 could not be written: %2
The change is kept in the list only.</source>
        <translation>无法写入定时表文件 %1：%2
修改只保留在列表中。</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Gateway ID</source>
        <translation>网关 ID</translation>
    </message>
    <message>
        <source>Slave ID</source>
        <translation>从机 ID</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>命令</translation>
    </message>
    <message>
        <source>Week</source>
        <translation>星期</translation>
    </message>
    <message>
        <source>Colour/Value</source>
        <translation>颜色/数值</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>插入</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>网关</translation>
    </message>
    <message>
        <source>Slave</source>
        <translation>从机</translation>
    </message>
</context>
<context>
    <name>CMyTimeChildFrm</name>
    <message>
        <source>Timing</source>
        <translation>定时</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>插入</translation>
    </message>
</context>
<context>
    <name>CSeqEdit</name>
    <message>
        <source>Edit - </source>
        <translation>编辑 - </translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The Name has error symbol #</source>
        <translation>名称中含有错误符号 #</translation>
    </message>
</context>
<context>
    <name>CSlaveVerDT8Sence</name>
    <message>
        <source>Scene %1</source>
        <translation>场景 %1</translation>
    </message>
    <message>
        <source>Power On Level</source>
        <translation>上电亮度</translation>
    </message>
    <message>
        <source>System Failure Level</source>
        <translation>系统故障亮度</translation>
    </message>
    <message>
        <source>Max Level</source>
        <translation>最大亮度</translation>
    </message>
    <message>
        <source>Min Level</source>
        <translation>最小亮度</translation>
    </message>
    <message>
        <source>Fade Time</source>
        <translation>渐变时间</translation>
    </message>
    <message>
        <source>Fade Rate</source>
        <translation>渐变速率</translation>
    </message>
    <message>
        <source> Remove scene%d ... </source>
        <translation> 移除场景%d ... </translation>
    </message>
    <message>
        <source>Read variable </source>
        <translation>读取变量 </translation>
    </message>
    <message>
        <source>Read colour type </source>
        <translation>读取颜色类型 </translation>
    </message>
    <message>
        <source>Read colour level </source>
        <translation>读取颜色值 </translation>
    </message>
    <message>
        <source>Set variable colour </source>
        <translation>设置变量颜色 </translation>
    </message>
    <message>
        <source>Set variable value </source>
        <translation>设置变量值 </translation>
    </message>
    <message>
        <source>Success.</source>
        <translation>成功。</translation>
    </message>
    <message>
        <source> Success.<byte value="xd"/>
</source>
        <translation> 成功。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Right menu operation,or double click to read</source>
        <translation>右键菜单操作，或双击读取</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>Variable</source>
        <translation>变量</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>值</translation>
    </message>
    <message>
        <source>Access</source>
        <translation>访问</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>RemoveColourScene</source>
        <translation>移除颜色场景</translation>
    </message>
</context>
<context>
    <name>CProDimmingKey</name>
    <message>
        <source>Read</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>ON/OFF</source>
        <translation>开/关</translation>
    </message>
    <message>
        <source>UP</source>
        <translation>调亮</translation>
    </message>
    <message>
        <source>DOWN</source>
        <translation>调暗</translation>
    </message>
    <message>
        <source>SWITCH</source>
        <translation>开关</translation>
    </message>
    <message>
        <source>DIMMING</source>
        <translation>调光</translation>
    </message>
    <message>
        <source>DT8_TC</source>
        <translation>DT8_色温</translation>
    </message>
    <message>
        <source>DT8_RGBW</source>
        <translation>DT8_RGBW</translation>
    </message>
    <message>
        <source>MOTOR</source>
        <translation>电机</translation>
    </message>
    <message>
        <source>UP/DOWN</source>
        <translation>调亮/调暗</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>组</translation>
    </message>
    <message>
        <source>Sence</source>
        <translation>场景</translation>
    </message>
    <message>
        <source>Broadcast</source>
        <translation>广播</translation>
    </message>
    <message>
        <source>MASK</source>
        <translation>无效</translation>
    </message>
    <message>
        <source>ON %d%%</source>
        <translation>开 %d%%</translation>
    </message>
    <message>
        <source>Scene%d</source>
        <translation>场景%d</translation>
    </message>
    <message>
        <source>FALSE</source>
        <translation>否</translation>
    </message>
    <message>
        <source>TRUE</source>
        <translation>是</translation>
    </message>
    <message>
        <source>Key%d</source>
        <translation>按键%d</translation>
    </message>
    <message>
        <source>Data error! the Coolest must be less than or equal to Warmest,and not equal to zero.</source>
        <translation>数据错误！最冷色温值必须小于或等于最暖色温值，且不能为零。</translation>
    </message>
    <message>
        <source>Please selese the Variables.</source>
        <translation>请选择参数。</translation>
    </message>
    <message>
        <source>Targer</source>
        <translation>目标</translation>
    </message>
    <message>
        <source>Short</source>
        <translation>短按</translation>
    </message>
    <message>
        <source>Long</source>
        <translation>长按</translation>
    </message>
    <message>
        <source>OnPercent</source>
        <translation>开启亮度</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>上报</translation>
    </message>
    <message>
        <source>TcCoolest</source>
        <translation>最冷色温</translation>
    </message>
    <message>
        <source>TcWarmest</source>
        <translation>最暖色温</translation>
    </message>
    <message>
        <source>TouchKey;</source>
        <translation>触摸按键;</translation>
    </message>
    <message>
        <source>PushSwitch;</source>
        <translation>按压开关;</translation>
    </message>
    <message>
        <source>RotarySwitch;</source>
        <translation>旋转开关;</translation>
    </message>
    <message>
        <source>LcdDimmingPanel;</source>
        <translation>液晶调光面板;</translation>
    </message>
    <message>
        <source>LcdColourPanel;</source>
        <translation>液晶调色面板;</translation>
    </message>
    <message>
        <source>TcRotarySwitch;</source>
        <translation>色温旋转开关;</translation>
    </message>
    <message>
        <source>DaliKey;</source>
        <translation>DALI按键;</translation>
    </message>
    <message>
        <source>Read failure.</source>
        <translation>读取失败。</translation>
    </message>
    <message>
        <source> Key total = %d </source>
        <translation> 按键总数 = %d </translation>
    </message>
</context>
<context>
    <name>CDaliSensor</name>
    <message>
        <source>Mode</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>LuxMin</source>
        <translation>最小照度</translation>
    </message>
    <message>
        <source>LuxMax</source>
        <translation>最大照度</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>触发照度</translation>
    </message>
    <message>
        <source>ReportEn</source>
        <translation>上报使能</translation>
    </message>
    <message>
        <source>TimingReport</source>
        <translation>定时上报</translation>
    </message>
    <message>
        <source>LuxDeviation</source>
        <translation>照度偏差</translation>
    </message>
    <message>
        <source>ControlAddr</source>
        <translation>控制地址</translation>
    </message>
    <message>
        <source>PIRTV</source>
        <translation>感应动作</translation>
    </message>
    <message>
        <source>DT1</source>
        <translation>延时1</translation>
    </message>
    <message>
        <source>DTV1</source>
        <translation>延时1动作</translation>
    </message>
    <message>
        <source>DT2</source>
        <translation>延时2</translation>
    </message>
    <message>
        <source>DTV2</source>
        <translation>延时2动作</translation>
    </message>
    <message>
        <source>LuxConstant</source>
        <translation>恒定照度</translation>
    </message>
    <message>
        <source>Illuminance Calibration</source>
        <translation>照度校准</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Multiple(k)</source>
        <translation>倍数(k)</translation>
    </message>
    <message>
        <source>Offset(b)</source>
        <translation>偏移(b)</translation>
    </message>
    <message>
        <source>LuxValue</source>
        <translation>照度值</translation>
    </message>
    <message>
        <source>HumanMotion</source>
        <translation>人体感应</translation>
    </message>
    <message>
        <source>Please selese the Variables.</source>
        <translation>请选择变量。</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>ON %d%%</source>
        <translation>开 %d%%</translation>
    </message>
    <message>
        <source>Goto Scene %d</source>
        <translation>调用场景 %d</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Mode %d</source>
        <translation>模式 %d</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁止</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>使能</translation>
    </message>
    <message>
        <source>Address %d</source>
        <translation>地址 %d</translation>
    </message>
    <message>
        <source>Group %d</source>
        <translation>组 %d</translation>
    </message>
    <message>
        <source>Broadcast</source>
        <translation>广播</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>无效</translation>
    </message>
    <message>
        <source>Parameters need to comply with the LuxMax &gt; LuxMin, Trigger &gt;= LuxMax .</source>
        <translation>参数需满足：最大照度 &gt; 最小照度，触发照度 &gt;= 最大照度。</translation>
    </message>
    <message>
        <source>Multiple value can not be 0</source>
        <translation>倍数不能为0</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
</context>
<context>
    <name>CAssociatedControl</name>
    <message>
        <source>Link to slave control - Timing</source>
        <translation>关联从机控制 - 定时</translation>
    </message>
    <message>
        <source>Link to slave control - Sequence %1</source>
        <translation>关联从机控制 - 序列 %1</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Scene %1</source>
        <translation>场景 %1</translation>
    </message>
    <message>
        <source>Off,0%</source>
        <translation>关,0%</translation>
    </message>
    <message>
        <source>Max,1%-100%</source>
        <translation>开,1%-100%</translation>
    </message>
    <message>
        <source>%1 Read %2  ...  </source>
        <translation>%1 读取 %2  ...  </translation>
    </message>
    <message>
        <source>%1 Save %2  ...  </source>
        <translation>%1 保存 %2  ...  </translation>
    </message>
    <message>
        <source>Success.<byte value="xd"/>
</source>
        <translation>成功。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Failure.<byte value="xd"/>
</source>
        <translation>失败。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>If you need to use the slave panel switch to control the timing / sequence on and off, you can set it here.</source>
        <translation>如需用从机面板开关控制定时 / 序列的开启和关闭，可在此设置。</translation>
    </message>
    <message>
        <source>Note: The timing and sequence information table should not contain the same commands  which link to slave controlling timing and sequence; the time interval of sequence execution should not be too fast, otherwise the associated control may be invalid or unstable. Gateway are supported after firmware version 12.</source>
        <translation>注意：定时和序列信息表中不应包含与关联从机控制定时和序列相同的命令；序列执行的时间间隔不宜过快，否则关联控制可能无效或不稳定。网关固件版本 12 及以后支持此功能。</translation>
    </message>
    <message>
        <source>Slave Address</source>
        <translation>从机地址</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>命令</translation>
    </message>
    <message>
        <source>Turn On:</source>
        <translation>开启：</translation>
    </message>
    <message>
        <source>Turn Off:</source>
        <translation>关闭：</translation>
    </message>
</context>
<context>
    <name>CTimeSendTo</name>
    <message>
        <source>Send To</source>
        <translation>发送到</translation>
    </message>
    <message>
        <source>Turn On Timing</source>
        <translation>开启定时</translation>
    </message>
    <message>
        <source>Turn Off Timing</source>
        <translation>关闭定时</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Timming</source>
        <translation>定时</translation>
    </message>
    <message>
        <source>Seq %1</source>
        <translation>序列 %1</translation>
    </message>
    <message>
        <source>Remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Info beyond %1 will be ignored.</source>
        <translation>超过 %1 条的信息将被忽略。</translation>
    </message>
    <message>
        <source>M%1 set the timing info %2, </source>
        <translation>M%1 设置定时信息 %2, </translation>
    </message>
    <message>
        <source>M%1 set the sequence %2 info %3, </source>
        <translation>M%1 设置序列 %2 信息 %3, </translation>
    </message>
    <message>
        <source>M%1 delete the timing info %2,</source>
        <translation>M%1 删除定时信息 %2,</translation>
    </message>
    <message>
        <source>M%1 delete the sequence %2 info %3, </source>
        <translation>M%1 删除序列 %2 信息 %3, </translation>
    </message>
    <message>
        <source>M%1 Calibration time,</source>
        <translation>M%1 校准时间,</translation>
    </message>
    <message>
        <source>M%1 Turn on timming,</source>
        <translation>M%1 开启定时,</translation>
    </message>
    <message>
        <source>M%1 Turn off timming,</source>
        <translation>M%1 关闭定时,</translation>
    </message>
    <message>
        <source>OK.<byte value="xd"/>
</source>
        <translation>成功。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Failure.<byte value="xd"/>
</source>
        <translation>失败。<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>CTimeControlSetting</name>
    <message>
        <source>Timing:</source>
        <translation>定时：</translation>
    </message>
    <message>
        <source>Sequence %1:</source>
        <translation>序列 %1：</translation>
    </message>
    <message>
        <source>Link to slave</source>
        <translation>关联从机</translation>
    </message>
</context>
<context>
    <name>lumaro::CTimeControlTables</name>
    <message>
        <source>Time control tables</source>
        <translation>时间控制表</translation>
    </message>
    <message>
        <source>Table:</source>
        <translation>表：</translation>
    </message>
</context>
<context>
    <name>messageView</name>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Gateway ID</source>
        <translation>网关ID</translation>
    </message>
    <message>
        <source>Slave ID</source>
        <translation>从机ID</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>命令</translation>
    </message>
    <message>
        <source>Edit tables...</source>
        <translation>编辑表...</translation>
    </message>
    <message>
        <source>Time(H:M)</source>
        <translation>时间(时:分)</translation>
    </message>
    <message>
        <source>Timing  control</source>
        <translation>定时  控制</translation>
    </message>
    <message>
        <source>CurrentTime:</source>
        <translation>当前时间：</translation>
    </message>
    <message>
        <source>Sequence control</source>
        <translation>序列控制</translation>
    </message>
    <message>
        <source>Time(M:S)</source>
        <translation>时间(分:秒)</translation>
    </message>
    <message>
        <source>Emergency control</source>
        <translation>应急控制</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>启动</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>星期日</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>星期一</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>星期二</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>星期三</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>星期四</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>星期五</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>星期六</translation>
    </message>
    <message>
        <source>Timing Control Start</source>
        <translation>定时控制启动</translation>
    </message>
    <message>
        <source>Timing Control Stop</source>
        <translation>定时控制停止</translation>
    </message>
    <message>
        <source>%1  Total: %2</source>
        <translation>%1  总数：%2</translation>
    </message>
    <message>
        <source>The table is not data,Please add data to the sequence table first!</source>
        <translation>该表没有数据，请先向序列表添加数据！</translation>
    </message>
    <message>
        <source> time control ... OK?<byte value="xd"/>
</source>
        <translation> 时间控制 ... OK?<byte value="xd"/>
</translation>
    </message>
    <message>
        <source> time control ...  </source>
        <translation> 时间控制 ...  </translation>
    </message>
    <message>
        <source> Sequence control ... OK?<byte value="xd"/>
</source>
        <translation> 序列控制 ... OK?<byte value="xd"/>
</translation>
    </message>
    <message>
        <source> Sequence control ...  </source>
        <translation> 序列控制 ...  </translation>
    </message>
    <message>
        <source>ReSend...</source>
        <translation>重发...</translation>
    </message>
    <message>
        <source>Sequential for a week</source>
        <translation>一周时序表</translation>
    </message>
    <message>
        <source>Week</source>
        <translation>星期</translation>
    </message>
    <message>
        <source>Select Time Tab</source>
        <translation>选择时间表</translation>
    </message>
</context>
<context>
    <name>CExtendGroup</name>
    <message>
        <source>Up</source>
        <translation>调亮</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>调暗</translation>
    </message>
    <message>
        <source>Min.</source>
        <translation>最小</translation>
    </message>
    <message>
        <source>Max.</source>
        <translation>最大</translation>
    </message>
    <message>
        <source>Scene</source>
        <translation>场景</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Gateway ID</source>
        <translation>网关 ID</translation>
    </message>
    <message>
        <source>Slave ID</source>
        <translation>从机 ID</translation>
    </message>
    <message>
        <source>CMD</source>
        <translation>命令</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>插入</translation>
    </message>
    <message>
        <source>ActiveView </source>
        <translation>当前视图 </translation>
    </message>
    <message>
        <source>[Select] </source>
        <translation>[选择] </translation>
    </message>
    <message>
        <source>Total: %1</source>
        <translation>总数：%1</translation>
    </message>
    <message>
        <source>The member file %1 could not be written.<byte value="xd"/>
</source>
        <translation>成员文件 %1 无法写入。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Please select one list message.</source>
        <translation>请选择一条列表信息。</translation>
    </message>
    <message>
        <source>Are you sure to delete?</source>
        <translation>确定要删除吗？</translation>
    </message>
    <message>
        <source> OFF ... </source>
        <translation> 关闭 ... </translation>
    </message>
    <message>
        <source> 25% ... </source>
        <translation> 25% ... </translation>
    </message>
    <message>
        <source> 50% ... </source>
        <translation> 50% ... </translation>
    </message>
    <message>
        <source> 75% ... </source>
        <translation> 75% ... </translation>
    </message>
    <message>
        <source> 100% ... </source>
        <translation> 100% ... </translation>
    </message>
    <message>
        <source> Recall scene%1 ... </source>
        <translation> 调用场景%1 ... </translation>
    </message>
    <message>
        <source> Dimming ... </source>
        <translation> 调光 ... </translation>
    </message>
    <message>
        <source> Up ... </source>
        <translation> 调亮 ... </translation>
    </message>
    <message>
        <source> Off ... </source>
        <translation> 关 ... </translation>
    </message>
    <message>
        <source> Down ... </source>
        <translation> 调暗 ... </translation>
    </message>
    <message>
        <source> Recall min level ... </source>
        <translation> 调用最小亮度 ... </translation>
    </message>
    <message>
        <source> Recall max level ... </source>
        <translation> 调用最大亮度 ... </translation>
    </message>
    <message>
        <source>store actual level as scene %1</source>
        <translation>将当前亮度存为场景 %1</translation>
    </message>
    <message>
        <source>Remove scene %1</source>
        <translation>移除场景 %1</translation>
    </message>
    <message>
        <source>No massage to send</source>
        <translation>没有要发送的信息</translation>
    </message>
    <message>
        <source>Please wait, %1 sending ... %2</source>
        <translation>请稍候，%1 正在发送 ... %2</translation>
    </message>
    <message>
        <source>Send finish</source>
        <translation>发送完成</translation>
    </message>
    <message>
        <source>Ok.<byte value="xd"/>
</source>
        <translation>成功。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Time-out.<byte value="xd"/>
</source>
        <translation>超时。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Scene Number</source>
        <translation>场景编号</translation>
    </message>
    <message>
        <source>Scene Name</source>
        <translation>场景名称</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Failed to connect to the printer.</source>
        <translation>连接打印机失败。</translation>
    </message>
    <message>
        <source>Print fail!</source>
        <translation>打印失败！</translation>
    </message>
</context>
<context>
    <name>CAddExpand</name>
    <message>
        <source>Add - </source>
        <translation>添加 - </translation>
    </message>
    <message>
        <source>Loading,Please wait...</source>
        <translation>正在加载，请稍候...</translation>
    </message>
    <message>
        <source>The ID has been added!</source>
        <translation>该ID已添加！</translation>
    </message>
    <message>
        <source>Failure,No select device.</source>
        <translation>失败，未选择设备。</translation>
    </message>
    <message>
        <source>Failure,Allowed only %d devices.</source>
        <translation>失败，最多只允许 %d 个设备。</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>CMyRename</name>
    <message>
        <source>Edit - </source>
        <translation>编辑 - </translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>Scene Name</source>
        <translation>场景名称</translation>
    </message>
    <message>
        <source>Scene %1:</source>
        <translation>场景 %1：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>UpgradeFile</name>
    <message>
        <source>File error!</source>
        <translation>文件错误！</translation>
    </message>
    <message>
        <source>File read error!</source>
        <translation>文件读取错误！</translation>
    </message>
    <message>
        <source>Error ! File is not the device.</source>
        <translation>错误！文件与设备不符。</translation>
    </message>
</context>
<context>
    <name>CUpdataDlg</name>
    <message>
        <source>Please select the model.</source>
        <translation>请选择型号。</translation>
    </message>
    <message>
        <source>Device update process, do not disconnect the power!</source>
        <translation>设备升级过程中，请勿断开电源！</translation>
    </message>
    <message>
        <source>Ready to upgrade...</source>
        <translation>准备升级...</translation>
    </message>
    <message>
        <source> Upgrading, please wait...</source>
        <translation> 正在升级，请稍候...</translation>
    </message>
    <message>
        <source>Checking...</source>
        <translation>正在校验...</translation>
    </message>
    <message>
        <source>Reset...</source>
        <translation>正在复位...</translation>
    </message>
    <message>
        <source>Device is self check, please wait...</source>
        <translation>设备正在自检，请稍候...</translation>
    </message>
    <message>
        <source>Failure,Abnormal number=%d.<byte value="xd"/>
</source>
        <translation>失败，异常码=%d。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>OK.<byte value="xd"/>
</source>
        <translation>成功。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Failure.<byte value="xd"/>
</source>
        <translation>失败。<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>The upgrade file does not match the device!</source>
        <translation>升级文件与设备不匹配！</translation>
    </message>
    <message>
        <source>Upgrade is complete!</source>
        <translation>升级完成！</translation>
    </message>
    <message>
        <source>Device is not responding, timeout!</source>
        <translation>设备无响应，超时！</translation>
    </message>
    <message>
        <source>Upgrade complete! gateway reboot ,please wait for one munute.<byte value="xd"/>
Please re-request the version in the gateway list.</source>
        <translation>升级完成！网关正在重启，请等待一分钟。<byte value="xd"/>
请在网关列表中重新读取版本。</translation>
    </message>
    <message>
        <source>Upgrade  fails!</source>
        <translation>升级失败！</translation>
    </message>
    <message>
        <source>M%1 Upgrade start, </source>
        <translation>M%1 开始升级，</translation>
    </message>
    <message>
        <source>M%1 Upgrade data %2, </source>
        <translation>M%1 升级数据 %2，</translation>
    </message>
    <message>
        <source>M%1 Upgrade check, </source>
        <translation>M%1 升级校验，</translation>
    </message>
    <message>
        <source>M%1 Upgrade reset, </source>
        <translation>M%1 升级复位，</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Update firmware</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>Gateway ID:</source>
        <translation>网关ID：</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>型号：</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>文件：</translation>
    </message>
    <message>
        <source>All Files(*.upda)</source>
        <translation>所有文件(*.upda)</translation>
    </message>
</context>
<context>
    <name>UpdaPack</name>
    <message>
        <source>MODEL must be a number from 0 to 255 (decimal, or hexadecimal with 0x): %1</source>
        <translation>MODEL 必须是 0 到 255 之间的数（十进制，或以 0x 开头的十六进制）：%1</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>%1 has %2 bytes; an image holds at most %3</source>
        <translation>%1 有 %2 字节；映像最多 %3 字节</translation>
    </message>
    <message>
        <source>%1 is empty</source>
        <translation>%1 是空文件</translation>
    </message>
    <message>
        <source>%1 has %2 bytes, not a multiple of %3; use --pad to fill the last block with 0xFF</source>
        <translation>%1 有 %2 字节，不是 %3 的整数倍；可用 --pad 以 0xFF 填满最后一块</translation>
    </message>
    <message>
        <source>the upgrade file&apos;s name must end in .upda: %1</source>
        <translation>升级文件名必须以 .upda 结尾：%1</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>%1: model %2, image %3 bytes (%4 blocks%5), CRC %6</source>
        <translation>%1：型号 %2，映像 %3 字节（%4 块%5），CRC %6</translation>
    </message>
    <message>
        <source>, %1 bytes of 0xFF added</source>
        <translation>，已补 %1 字节 0xFF</translation>
    </message>
    <message>
        <source>the name does not end in .upda</source>
        <translation>文件名不以 .upda 结尾</translation>
    </message>
    <message>
        <source>no image after the four header bytes</source>
        <translation>四个文件头字节之后没有映像</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>无法读取文件</translation>
    </message>
    <message>
        <source>the image is too large</source>
        <translation>映像太大</translation>
    </message>
    <message>
        <source>the image is not a multiple of 32 bytes</source>
        <translation>映像不是 32 字节的整数倍</translation>
    </message>
    <message>
        <source>the checksum does not match the image</source>
        <translation>校验和与映像不符</translation>
    </message>
    <message>
        <source>%1: model %2, image %3 bytes (%4 blocks), CRC %5; image written to %6</source>
        <translation>%1：型号 %2，映像 %3 字节（%4 块），CRC %5；映像已写入 %6</translation>
    </message>
    <message>
        <source>Makes a firmware upgrade file (.upda) for the gateway model MODEL from the plain image IMAGE, or, with --unpack, checks an upgrade file and writes its plain image.

MODEL is the model byte, decimal or hexadecimal with 0x: 120 (0x78) ARVO-LN-B, 121 (0x79) ARVO-LN-BA, 128 (0x80) ARVO-LN-A. The image must be a whole number of 32-byte blocks; --pad fills the last block with 0xFF instead of refusing the image.

gateway-sim reads the new firmware version from the image: an image that begins with the text VER= and one to three digits (1..255), such as VER=17, gives the gateway that version after the upgrade; any other image counts the gateway&apos;s version up by one.</source>
        <translation>由明文映像 IMAGE 为网关型号 MODEL 生成固件升级文件（.upda）；或者用 --unpack 校验升级文件并写出其明文映像。

MODEL 是型号字节，十进制或以 0x 开头的十六进制：120 (0x78) ARVO-LN-B，121 (0x79) ARVO-LN-BA，128 (0x80) ARVO-LN-A。映像必须由整数个 32 字节块组成；--pad 以 0xFF 填满最后一块，而不拒绝该映像。

gateway-sim 从映像中读取新的固件版本：以文本 VER= 加一到三位数字（1..255）开头的映像，例如 VER=17，升级后网关即为该版本；其他映像使网关版本加一。</translation>
    </message>
    <message>
        <source>Fill the last block of the image with 0xFF.</source>
        <translation>以 0xFF 填满映像的最后一块。</translation>
    </message>
    <message>
        <source>Check FILE.upda and write its plain image to OUT.bin.</source>
        <translation>校验 FILE.upda 并将其明文映像写入 OUT.bin。</translation>
    </message>
    <message>
        <source>Model byte (or FILE.upda with --unpack).</source>
        <translation>型号字节（使用 --unpack 时为 FILE.upda）。</translation>
    </message>
    <message>
        <source>Plain image (or OUT.bin with --unpack).</source>
        <translation>明文映像（使用 --unpack 时为 OUT.bin）。</translation>
    </message>
    <message>
        <source>Upgrade file to write.</source>
        <translation>要写入的升级文件。</translation>
    </message>
    <message>
        <source>--pad makes no sense with --unpack</source>
        <translation>--pad 不能与 --unpack 同时使用</translation>
    </message>
    <message>
        <source>usage: upda-pack --unpack FILE.upda OUT.bin</source>
        <translation>用法：upda-pack --unpack FILE.upda OUT.bin</translation>
    </message>
    <message>
        <source>usage: upda-pack [--pad] MODEL IMAGE OUT.upda</source>
        <translation>用法：upda-pack [--pad] MODEL IMAGE OUT.upda</translation>
    </message>
</context>
<context>
    <name>CPreParent</name>
    <message>
        <source>No print data!</source>
        <translation>没有打印数据！</translation>
    </message>
    <message>
        <source>Failed to connect to the printer.</source>
        <translation>连接打印机失败。</translation>
    </message>
    <message>
        <source>Print fail!</source>
        <translation>打印失败！</translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation>打印预览</translation>
    </message>
    <message>
        <source>First page</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>末页</translation>
    </message>
    <message>
        <source>Go to page</source>
        <translation>转到页</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Select page</source>
        <translation>选择页</translation>
    </message>
    <message>
        <source>Page number:</source>
        <translation>页码：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Printer initialization failed!</source>
        <translation>打印机初始化失败!</translation>
    </message>
</context>
</TS>
