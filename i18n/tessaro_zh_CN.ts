<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <comment>Translate this string to the string &apos;LTR&apos; in left-to-right languages or to &apos;RTL&apos; in right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tessaro</name>
    <message>
        <source>unknown-MODEL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network port parameter error or disconnect, please check and re-open the software.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Net Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modbus ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Net Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Net Gateway:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Mask:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software IP:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpgradeFile</name>
    <message>
        <source>File error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File read error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error ! File is not the device.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tessaro::CFinderDlg</name>
    <message>
        <source>Scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specify scan IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port:%d</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The network port is open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The network port could not be opened: scans are not possible.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find:%d</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tessaro::CSettingDlg</name>
    <message>
        <source>Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Edit MAC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Net Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Net Gateway:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Mask:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modbus ID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software IP:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tessaro::CUnitUpdateDlg</name>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Files(*.upda)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tessaro::UnitFinder</name>
    <message>
        <source>Send data failed ! %d</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the device you want to set.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; needs an IP address such as 192.168.1.20.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameter error , IP is not the same.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; needs twelve hexadecimal digits.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each network device must be unique MAC , Are you sure to edit MAC ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings , wait two seconds , then scan again, to confirm whether successfully.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tessaro::UnitUpgrade</name>
    <message>
        <source>Device update process, do not disconnect the power!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready to upgrade...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Upgrading, please wait...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device is self check, please wait...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade is complete!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device is not responding, timeout!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade complete!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade  fails!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
