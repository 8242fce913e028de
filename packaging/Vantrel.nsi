; The installer of Vantrel (雁鸣快览) for one Windows target. scripts/release.sh
; builds it with
;   makensis -INPUTCHARSET UTF8 -DARCH=win32|win64 -DVERSION=a.b.c.d
;            -DSTAGE=<folder with the program's files> -DICON=<.ico>
;            -DOUTFILE=<installer> packaging/Vantrel.nsi
; Standard switches: /S installs silently, /D=<folder> (last, unquoted) sets
; the folder; the uninstaller takes /S too.

!ifndef ARCH | VERSION | STAGE | ICON | OUTFILE
  !error "ARCH, VERSION, STAGE, ICON and OUTFILE must be defined"
!endif

Unicode true
!if "${ARCH}" == "win64"
  Target amd64-unicode
!else if "${ARCH}" == "win32"
  Target x86-unicode
!else
  !error "ARCH is win32 or win64"
!endif
SetCompressor /SOLID lzma
; Program Files and the machine-wide registry need an administrator.
RequestExecutionLevel admin

!define PRODUCT "雁鸣快览"
!define PUBLISHER "Vantrel 项目"
!define EXE "Vantrel.exe"
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT "${PRODUCT}.lnk"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
; The 32-bit program goes into the 32-bit Program Files on 64-bit Windows.
!if "${ARCH}" == "win64"
  InstallDir "$PROGRAMFILES64\Vantrel"
!else
  InstallDir "$PROGRAMFILES32\Vantrel"
!endif
; A second installation goes where the first one went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
; Where the program writes its page files, which the installer never sees.
!define MUI_FINISHPAGE_TEXT "${PRODUCT}已安装到您的计算机。$\r$\n$\r$\n程序生成的网页文件和地区列表写在您自己的 %LOCALAPPDATA%\Vantrel\ 文件夹中；以管理员身份运行时写在 Windows 目录下的 system32 文件夹中。详见程序文件夹中的 说明.txt。"
!insertmacro MUI_PAGE_FINISH
!define MUI_UNCONFIRMPAGE_TEXT_TOP "将从下面的文件夹卸载${PRODUCT}。程序生成的网页文件（在 %LOCALAPPDATA%\Vantrel\ 或 system32 文件夹中）和设置保留在原处。"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "${PUBLISHER}"

; Each target's installer works in its own registry view, the one its
; program writes its autostart value into.
!macro UseProgramRegistryView
  !if "${ARCH}" == "win64"
    SetRegView 64
  !endif
!macroend

; A running program's files cannot be replaced or removed, and closing the
; window only hides it in the notification area: install and uninstall stop
; before they change anything while it runs (silently: they fail).
!macro RefuseWhileRunning un
  Function ${un}RefuseWhileRunning
    IfFileExists "$INSTDIR\${EXE}" 0 done
    check:
      ClearErrors
      FileOpen $0 "$INSTDIR\${EXE}" a
      IfErrors running
      FileClose $0
      Goto done
    running:
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "${PRODUCT}正在运行。请在通知区域图标的菜单中选择“退出”，然后重试。" /SD IDCANCEL IDRETRY check
      Abort
    done:
  FunctionEnd
!macroend
!insertmacro RefuseWhileRunning ""
!insertmacro RefuseWhileRunning "un."

Function .onInit
  !insertmacro UseProgramRegistryView
  SetShellVarContext all
FunctionEnd

Function un.onInit
  !insertmacro UseProgramRegistryView
  SetShellVarContext all
FunctionEnd

Section "${PRODUCT}（必需）" SectionProgram
  SectionIn RO
  Call RefuseWhileRunning
  SetOutPath "$INSTDIR"
  File "${STAGE}\${EXE}"
  File "${STAGE}\SkinPPWTL.dll"
  File "${STAGE}\Noire.ssk"
  File "${STAGE}\img.html"
  File "${STAGE}\说明.txt"
  File "${STAGE}\sources.ini"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KB, as the installed programs list shows it.
  ${GetSize} "$INSTDIR" "/S=0K /G=0" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "桌面快捷方式" SectionDesktop
  CreateShortcut "$DESKTOP\${SHORTCUT}" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0
SectionEnd

; The autostart value that the settings dialog writes goes only when it
; starts this installation's program: another copy's value stays. The
; program writes the path unquoted; short and long forms of one path count
; as the same (compared while the program file still exists).
Function un.RemoveOwnAutostart
  ReadRegStr $0 HKLM "${RUN_KEY}" "Vantrel"
  ${If} $0 == ""
    Return
  ${EndIf}
  StrCpy $1 $0 1
  ${If} $1 == '"'
    StrCpy $0 $0 -1 1
  ${EndIf}
  ; == is case-insensitive, as Windows paths are.
  ${If} $0 == "$INSTDIR\${EXE}"
    DeleteRegValue HKLM "${RUN_KEY}" "Vantrel"
    Return
  ${EndIf}
  GetFullPathName /SHORT $1 "$0"
  GetFullPathName /SHORT $2 "$INSTDIR\${EXE}"
  ${If} $1 != ""
  ${AndIf} $1 == $2
    DeleteRegValue HKLM "${RUN_KEY}" "Vantrel"
  ${EndIf}
FunctionEnd

; The page files and the settings belong to the user and stay.
Section "Uninstall"
  Call un.RefuseWhileRunning
  Call un.RemoveOwnAutostart
  Delete "$SMPROGRAMS\${SHORTCUT}"
  Delete "$DESKTOP\${SHORTCUT}"
  Delete "$INSTDIR\${EXE}"
  Delete "$INSTDIR\SkinPPWTL.dll"
  Delete "$INSTDIR\Noire.ssk"
  Delete "$INSTDIR\img.html"
  Delete "$INSTDIR\说明.txt"
  ; The program's own news sources; the user's copy in %APPDATA%\Vantrel stays.
  Delete "$INSTDIR\sources.ini"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only when empty: a folder chosen with /D= may hold the user's own files.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
