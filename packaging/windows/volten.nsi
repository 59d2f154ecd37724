; The Windows installer of 沃腾星 (Volten), made by scripts/package-windows.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0 -DEXE=path\volten.exe -DOUTFILE=volten-setup.exe volten.nsi
; Installs volten.exe for every user (Program Files, needs the administrator's
; rights) or for the one installing (their own programs folder, no rights
; needed), with a Start menu entry, an entry in "Apps & features" and, when
; ticked, the autostart value. The uninstaller removes the program, its
; autostart value and its Start menu entry; the user's config.dll and Task.dat
; stay (beside the program, or in %APPDATA%\Volten, where the program keeps
; them when its own folder cannot be written).
; Silent: volten-setup.exe /S [/AllUsers | /CurrentUser] [/autostart]
; A 64-bit installer for the 64-bit program (Unicode).
Target amd64-unicode
!ifndef VERSION
  !define VERSION "1.0"
!endif
!ifndef EXE
  !error "EXE: the path of volten.exe"
!endif
!ifndef OUTFILE
  !define OUTFILE "volten-setup.exe"
!endif

!define APPNAME "沃腾星"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Volten"
; The program's own autostart value (its general settings box writes the same).
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Volten"

Name "${APPNAME}"
OutFile "${OUTFILE}"
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "Volten"
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh

!define MUI_ICON "${NSISDIR}\Contrib\Graphics\Icons\modern-install.ico"
!define MUI_UNICON "${NSISDIR}\Contrib\Graphics\Icons\modern-uninstall.ico"
!define MUI_ABORTWARNING

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\volten.exe"
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "卸载程序将删除 ${APPNAME} 的程序文件、开始菜单项和开机自动运行设置。您的设置文件 config.dll 和定时任务文件 Task.dat 将被保留。"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"

Section "${APPNAME}" SecProgram
    SectionIn RO
    SetOutPath "$INSTDIR"
    File "/oname=volten.exe" "${EXE}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortCut "$SMPROGRAMS\${APPNAME}.lnk" "$INSTDIR\volten.exe"
    ; "Apps & features", in the install mode's own hive (SHCTX).
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${APPNAME} (Volten)"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Volten"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\volten.exe"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The autostart value of the user installing, as the program's own box writes it.
Section /o "开机后自动运行本软件" SecAutostart
    WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\volten.exe"'
SectionEnd

Function .onInit
    !insertmacro MULTIUSER_INIT
    ; /autostart ticks the autostart section (for silent installs).
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/autostart" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${SecAutostart}
    ${EndIf}
FunctionEnd

Section "Uninstall"
    Delete "$INSTDIR\volten.exe"
    Delete "$INSTDIR\uninstall.exe"
    ; The folder goes only when empty: config.dll and Task.dat beside the program stay.
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${APPNAME}.lnk"
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd

Function un.onInit
    !insertmacro MULTIUSER_UNINIT
FunctionEnd
