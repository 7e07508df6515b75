; Project Zint setup: a per-user install without administrator rights. The data files
; live beside the program, so the default folder is one the user may write to.
; makensis -DVERSION=<v> -DPROGRAM_DIR=<folder with ProjectZint.exe and Updater.exe>
;          -DOUTFILE=<setup program> ProjectZint.nsi

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define APPNAME "Project Zint"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ProjectZint"
!define SETTINGS_KEY "Software\Project Zint"

Name "${APPNAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APPNAME}"
InstallDirRegKey HKCU "${SETTINGS_KEY}" "InstallDir"
BrandingText "${APPNAME} ${VERSION}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "${APPNAME}"
VIAddVersionKey "FileDescription" "${APPNAME} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright Project Zint"

!include "MUI2.nsh"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\ProjectZint.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${APPNAME}"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "${APPNAME}" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  ; A program file that cannot be replaced (the program still running) ends the setup
  ; with an error instead of leaving a mix of versions.
  AllowSkipFiles off
  File "${PROGRAM_DIR}/ProjectZint.exe"
  File "${PROGRAM_DIR}/Updater.exe"
  ; The data files ("categories.dat", "projects.dat", "Hours.dat") and the
  ; distributor's files are never written by the setup: installing over an older
  ; version keeps them as they are.
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKCU "${SETTINGS_KEY}" "InstallDir" "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\${APPNAME}"
  CreateShortcut "$SMPROGRAMS\${APPNAME}\${APPNAME}.lnk" "$INSTDIR\ProjectZint.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APPNAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${APPNAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ProjectZint.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Unchecked by default: uninstalling keeps the user's work unless asked.
Section /o "un.My projects" SecUnData
  Delete "$INSTDIR\categories.dat"
  Delete "$INSTDIR\projects.dat"
  Delete "$INSTDIR\Hours.dat"
SectionEnd

Section /o "un.Branding files" SecUnBranding
  Delete "$INSTDIR\dbconfig.dat"
  Delete "$INSTDIR\dbimg1.dat"
  Delete "$INSTDIR\dbimg2.dat"
  Delete "$INSTDIR\dbimg3.dat"
  Delete "$INSTDIR\dbskin.dat"
SectionEnd

Section "un.Program files" SecUnProgram
  SectionIn RO
  Delete "$INSTDIR\ProjectZint.exe"
  Delete "$INSTDIR\Updater.exe"
  Delete "$INSTDIR\ProjectZint.vlf"
  Delete "$INSTDIR\VelkorLog.ini"
  Delete "$INSTDIR\Uninstall.exe"
  Delete "$SMPROGRAMS\${APPNAME}\${APPNAME}.lnk"
  RMDir "$SMPROGRAMS\${APPNAME}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  ; Removed only when nothing of the user's is left in it.
  RMDir "$INSTDIR"
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecUnData} "Also delete your categories, projects, tasks and day plans. Leave this unchecked to keep them for a later install."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecUnBranding} "Also delete the distributor's settings, banners and skin."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecUnProgram} "The program, the updater and the crash log."
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END
