// Resource identifiers of Vantrel.exe (shared by the resource script and
// the C++ sources).
#pragma once

// Dialog templates
#define IDD_ABOUTBOX        100
#define IDD_VANTREL_DIALOG  102
#define IDD_SETTINGS        136

// Strings
#define IDS_ABOUTBOX        101

// System menu command of the About box
#define IDM_ABOUTBOX        0x0010

// Icons and the map
#define IDR_MAINFRAME       128
#define IDB_MAP             129
#define IDI_SETTINGS        135
#define IDI_EDU             137
#define IDI_AUTO            138
#define IDI_ENTER           139
#define IDI_FINANCE         140
#define IDI_INTER           141
#define IDI_GAME            142
#define IDI_HOUSE           143
#define IDI_CIVIL           144
#define IDI_MILITARY        145
#define IDI_INTERNET        146
#define IDI_TECH            147
#define IDI_SOCIAL          148
#define IDI_SPORT           149
#define IDI_TRAY            155

// The region list, custom resource type "txt"
#define IDR_REGIONLIST      153

// Controls of the main window
#define IDC_MAP             1000
#define IDC_REGION_SICHUAN      1003
#define IDC_REGION_NEIMENGGU    1004
#define IDC_REGION_XINJIANG     1005
#define IDC_REGION_XIZANG       1006
#define IDC_REGION_QINGHAI      1007
#define IDC_REGION_YUNNAN       1008
#define IDC_REGION_NINGXIA      1009
#define IDC_REGION_GANSU        1010
#define IDC_REGION_CHONGQING    1011
#define IDC_REGION_GUIZHOU      1012
#define IDC_REGION_GUANGXI      1013
#define IDC_REGION_SHANXI       1014
#define IDC_REGION_SHAANXI      1015
#define IDC_REGION_HUBEI        1016
#define IDC_REGION_HUNAN        1017
#define IDC_REGION_GUANGDONG    1018
#define IDC_REGION_XIANGGANG    1019
#define IDC_REGION_AOMEN        1020
#define IDC_REGION_HAINAN       1021
#define IDC_REGION_JIANGXI      1022
#define IDC_REGION_ANHUI        1023
#define IDC_REGION_HEBEI        1024
#define IDC_REGION_HENAN        1025
#define IDC_REGION_SHANDONG     1026
#define IDC_REGION_JIANGSU      1027
#define IDC_REGION_BEIJING      1028
#define IDC_REGION_TIANJIN      1029
#define IDC_REGION_SHANGHAI     1030
#define IDC_REGION_FUJIAN       1031
#define IDC_REGION_HEILONGJIANG 1032
#define IDC_REGION_JILIN        1033
#define IDC_REGION_LIAONING     1034
#define IDC_REGION_TAIWAN       1035
#define IDC_REGION_ZHEJIANG     1036
#define IDC_REGION_FIRST        IDC_REGION_SICHUAN
#define IDC_REGION_LAST         IDC_REGION_ZHEJIANG
#define IDC_CITY_LIST       1037
#define IDC_MAIN_PANE       1040
#define IDC_KEYWORD         1043
#define IDC_SEARCH          1044
#define IDC_HEADLINE        1045
#define IDC_WEATHER1        1047
#define IDC_WEATHER2        1048
#define IDC_WEATHER3        1049
#define IDC_WEATHER4        1050
#define IDC_AREACODE        1051
#define IDC_PORTAL_SINA     1054
#define IDC_PORTAL_TENCENT  1055
#define IDC_PORTAL_PHOENIX  1056
#define IDC_PORTAL_NETEASE  1057
#define IDC_CAPTION_CIVIL   1058
#define IDC_SETTINGS        1059
#define IDC_CAT_INTER       1060
#define IDC_CAT_CIVIL       1061
#define IDC_CAT_FINANCE     1062
#define IDC_CAT_MILITARY    1063
#define IDC_CAT_HOUSE       1064
#define IDC_CAT_INTERNET    1065
#define IDC_CAT_SPORT       1066
#define IDC_CAT_AUTO        1067
#define IDC_CAT_GAME        1068
#define IDC_CAT_ENTER       1069
#define IDC_CAT_TECH        1070
#define IDC_CAT_EDU         1071
#define IDC_CAT_SOCIAL      1072
#define IDC_CAT_FIRST       IDC_CAT_INTER
#define IDC_CAT_LAST        IDC_CAT_SOCIAL
#define IDC_CAPTION_INTER   1073
#define IDC_TICKER_PANE     1074
#define IDC_TICKER_TOP      1075
#define IDC_TICKER_BOTTOM   1076
#define IDC_FEEDBACK        1077
#define IDC_CAPTION_MILITARY 1078
#define IDC_CAPTION_FINANCE 1079
#define IDC_CAPTION_INTERNET 1080
#define IDC_CAPTION_HOUSE   1081
#define IDC_TICKER_RIGHT    1082
#define IDC_CAPTION_AUTO    1088
#define IDC_CAPTION_SPORT   1089
#define IDC_CAPTION_ENTER   1090
#define IDC_CAPTION_GAME    1091
#define IDC_CAPTION_EDU     1092
#define IDC_CAPTION_TECH    1093
#define IDC_CAPTION_SOCIAL  1094
#define IDC_CAPTION_SETTINGS 1095

// The main window's busy sign, made at run time (not in the template)
#define IDC_BUSY_SIGN       1200

// Controls of the settings dialog
#define IDC_SET_SORTPINYIN  1060
#define IDC_SET_AUTOSTART   1078
#define IDC_SET_COUNT       1079
#define IDC_SET_SPIN        1082

// Tray icon message and its menu commands
#define WM_TRAYNOTIFY       3010
#define IDM_TRAY_FEEDBACK   3011
#define IDM_TRAY_SHOW       3012
