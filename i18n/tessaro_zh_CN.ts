<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <comment>Translate this string to the string &apos;LTR&apos; in left-to-right languages or to &apos;RTL&apos; in right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.</comment>
        <translation>LTR</translation>
    </message>
</context>
<context>
    <name>Tessaro</name>
    <message>
        <source>unknown-MODEL</source>
        <translation>未知型号</translation>
    </message>
    <message>
        <source>Network port parameter error or disconnect, please check and re-open the software.</source>
        <translation>网络端口参数错误或已断开，请检查后重新打开软件。</translation>
    </message>
    <message>
        <source>Net Name</source>
        <translation>网络名称</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Software IP</source>
        <translation>软件IP</translation>
    </message>
    <message>
        <source>Modbus ID</source>
        <translation>Modbus ID</translation>
    </message>
    <message>
        <source>Net Gateway</source>
        <translation>网关</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP：</translation>
    </message>
    <message>
        <source>Net Gateway:</source>
        <translation>网关：</translation>
    </message>
    <message>
        <source>Subnet Mask:</source>
        <translation>子网掩码：</translation>
    </message>
    <message>
        <source>Software IP:</source>
        <translation>软件IP：</translation>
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
    <name>tessaro::CFinderDlg</name>
    <message>
        <source>Scan</source>
        <translation>扫描</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Specify scan IP</source>
        <translation>指定扫描IP</translation>
    </message>
    <message>
        <source>Port:%d</source>
        <translation>端口：%d</translation>
    </message>
    <message>
        <source>The network port is open.</source>
        <translation>网络端口已打开。</translation>
    </message>
    <message>
        <source>The network port could not be opened: scans are not possible.</source>
        <translation>网络端口无法打开：不能扫描。</translation>
    </message>
    <message>
        <source>Find:%d</source>
        <translation>找到：%d</translation>
    </message>
</context>
<context>
    <name>tessaro::CSettingDlg</name>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Enable Edit MAC</source>
        <translation>允许修改MAC</translation>
    </message>
    <message>
        <source>Net Name:</source>
        <translation>网络名称：</translation>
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
        <source>Net Gateway:</source>
        <translation>网关：</translation>
    </message>
    <message>
        <source>Subnet Mask:</source>
        <translation>子网掩码：</translation>
    </message>
    <message>
        <source>MAC:</source>
        <translation>MAC：</translation>
    </message>
    <message>
        <source>Modbus ID:</source>
        <translation>Modbus ID：</translation>
    </message>
    <message>
        <source>Software IP:</source>
        <translation>软件IP：</translation>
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
    <name>tessaro::CUnitUpdateDlg</name>
    <message>
        <source>Update</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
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
    <name>tessaro::UnitFinder</name>
    <message>
        <source>Send data failed ! %d</source>
        <translation>发送数据失败！%d</translation>
    </message>
    <message>
        <source>Please select the device you want to set.</source>
        <translation>请选择要设置的设备。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; needs an IP address such as 192.168.1.20.</source>
        <translation>“%1”需要填写IP地址，例如 192.168.1.20。</translation>
    </message>
    <message>
        <source>Parameter error , IP is not the same.</source>
        <translation>参数错误，IP不能相同。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; needs twelve hexadecimal digits.</source>
        <translation>“%1”需要填写十二位十六进制数字。</translation>
    </message>
    <message>
        <source>MAC:</source>
        <translation>MAC：</translation>
    </message>
    <message>
        <source>Each network device must be unique MAC , Are you sure to edit MAC ?</source>
        <translation>每个网络设备的MAC必须唯一，确定要修改MAC吗？</translation>
    </message>
    <message>
        <source>Settings , wait two seconds , then scan again, to confirm whether successfully.</source>
        <translation>设置完成，请等待两秒后重新扫描，以确认是否设置成功。</translation>
    </message>
</context>
<context>
    <name>tessaro::UnitUpgrade</name>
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
        <source>Upgrade is complete!</source>
        <translation>升级完成！</translation>
    </message>
    <message>
        <source>Device is not responding, timeout!</source>
        <translation>设备无响应，超时！</translation>
    </message>
    <message>
        <source>Upgrade complete!</source>
        <translation>升级完成！</translation>
    </message>
    <message>
        <source>Upgrade  fails!</source>
        <translation>升级失败！</translation>
    </message>
</context>
</TS>
