; The Windows installer, made by scripts/package-windows-installer.sh with
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DSTAGE=<the zip's folder>
;            -DMARK=<the mark's text> -DUNINSTALL=<its files' Delete and RMDir lines>
;            -DOUTFILE=<the installer> gadak.nsi
; It installs for this user alone, with no administrator's rights: the files
; of the zip in %LOCALAPPDATA%\Programs\GADAK, a Start-menu entry, and the
; entry of the list of installed programs, all under the user's own folders
; and HKCU. The knowledge is never the installer's: the mark it leaves beside
; the program sends it to %APPDATA%\GADAK, which nothing here touches.
;
; A 64-bit installer for a 64-bit program: a 32-bit Windows refuses it before
; it starts, and Wine without its 32-bit half can run it.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include MUI2.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\GADAK"
!define UNINSTALLER "odinstaluj.exe"
!define PUBLISHER "The GADAK authors"
!define DESCRIPTION "Mały program do rozmowy po polsku, który uczy się mówić z samej rozmowy"

Name "GADAK"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\GADAK"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "GADAK ${VERSION}"

!define MUI_ICON "gadak.ico"
!define MUI_UNICON "gadak.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\gadak.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\CZYTAJ.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Pokaż CZYTAJ.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Polish"
!insertmacro MUI_LANGUAGE "English"

; What Explorer shows in the installer's properties, in Polish and in English.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_POLISH} "ProductName" "GADAK"
VIAddVersionKey /LANG=${LANG_POLISH} "FileDescription" "Instalator programu GADAK, małego programu do rozmowy po polsku"
VIAddVersionKey /LANG=${LANG_POLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_POLISH} "LegalCopyright" "© 2026 ${PUBLISHER}, licencja MIT"
VIAddVersionKey /LANG=${LANG_POLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_POLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "GADAK"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Installer of GADAK, a small Polish chat program"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "© 2026 ${PUBLISHER}, MIT License"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"

Function .onInit
  ; Polish whatever the system's language: the program speaks nothing else.
  StrCpy $LANGUAGE ${LANG_POLISH}
FunctionEnd

Function un.onInit
  StrCpy $LANGUAGE ${LANG_POLISH}
FunctionEnd

; Windows refuses to open a running program's file for writing: while GADAK
; runs from $INSTDIR, nothing may be replaced or removed, or the user would be
; left with half a program. Silent, the answer is "Anuluj" and the exit status 2.
!macro WaitWhileGadakRuns
  ${If} ${FileExists} "$INSTDIR\gadak.exe"
    ${Do}
      ClearErrors
      FileOpen $0 "$INSTDIR\gadak.exe" a
      ${IfNot} ${Errors}
        FileClose $0
        ${Break}
      ${EndIf}
      ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
          "GADAK jest uruchomiony. Zamknij go i spróbuj ponownie." /SD IDCANCEL IDCANCEL`
        Abort
      ${EndIf}
    ${Loop}
  ${EndIf}
!macroend

Section
  !insertmacro WaitWhileGadakRuns
  ; An older version goes first, by its own uninstaller, so that no file it
  ; had and this one has not is left behind. "_?=" makes it run in place and
  ; be waited for.
  ${If} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    ExecWait '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR'
    Delete "$INSTDIR\${UNINSTALLER}"
  ${EndIf}

  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*"
  File "/oname=zainstalowany.txt" "${MARK}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortCut "$SMPROGRAMS\GADAK.lnk" "$INSTDIR\gadak.exe" "" "$INSTDIR\gadak.exe" 0 \
    SW_SHOWNORMAL "" "${DESCRIPTION}"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "GADAK"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Comments" "${DESCRIPTION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\gadak.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "https://github.com/gadak/gadak"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  !insertmacro WaitWhileGadakRuns
  ; Only the files this version installed, by name: whatever else the folder
  ; holds stays, and so does the folder then.
  !include "${UNINSTALL}"
  Delete "$INSTDIR\zainstalowany.txt"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\GADAK.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
