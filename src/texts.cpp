// The launcher's literal texts. This file is compiled with -fexec-charset=GBK, so the
// Chinese literals below become code page 936 bytes; tests pin every one in hex.
#include "texts.h"

// Each text by its name in texts.h and in that order: the compiler refuses another order,
// and a text left out is a warning, which fails the build.
extern const LauncherTexts kTexts = {
    .caption = "RPG岚翎登陆器—测试v1.0版",
    .windowClass = "LanLingLauncherWindow",
    .buttonClass = "BUTTON",
    .aboutName = "按钮3",
    .aboutCaption = "关于",
    .repairName = "按钮2",
    .repairCaption = "游戏修复（打不开）",
    .loadName = "按钮1",
    .loadCaption = "载入游戏",
    .errorCaption = "错误",
    .fatalHeading = "运行时出错!\r\n\r\n",
    .codeLabel = "错误代码：",
    .messageLabel = "错误信息：",
    .decimalFormat = "%d",
    .lineEnd = "\r\n",
    .paragraphEnd = "\r\n\r\n",
    .windowFailed = "载入启动窗口失败",
    .allocationFailed = "分配 %d 字节内存失败!",
    .playerName = "\\Game.exe",
    .separator = "\\",
    .game = "Game",
    .iniExtension = ".ini",
    .quote = "\"",
    .libraryKey = "Library",
    .libraryValue = "RGSS103J.dll",
    .scriptsKey = "Scripts",
    .scriptsValue = "Data\\Scripts.rxdata",
    .titleKey = "Title",
    .titleValue = "岚翎RPG特别篇",
    .rtp1Key = "RTP1",
    .rtp2Key = "RTP2",
    .rtp3Key = "RTP3",
    .emptyValue = "",
    .aboutBoxCaption = "关于程序",
    .aboutBoxText =
        "本程序由墨柯超无聊，创建。\r\n"
        "上下左右分别为小数键盘↑↓←→   Enter回车键为 确定\r\n"
        "本版本为测试v0.2版只测试人物，技能，攻击 岚翎改剧情\r\n"
        "英语 X 为菜单或者 数字0 也是菜单",
    .startFailedCaption = "载入游戏失败",
    .startFailedIntro = "无法启动游戏：\r\n",
    .reasonLabel = "原因：",
    .unsignedFormat = "%lu",
    .repairFailedCaption = "游戏修复失败",
    .repairFailedIntro = "无法写入游戏设置文件：\r\n",
    .repairLockPrefix = "LanLingLauncher.GameRepair.",
    .replacementExtension = ".new",
    .backgroundResource = "BACKGROUND",
    .iconResource = "DEFAULT_ICON",
};
