' Vextrane quick start: drawing calls, then the export window, from which the user saves the
' drawing as a DWG file (menu &Save). Run: cscript //nologo draw_and_save.vbs [FOLDER]
Dim folder, cad, name
folder = CreateObject("Scripting.FileSystemObject").GetParentFolderName(WScript.ScriptFullName)
If WScript.Arguments.Count > 0 Then folder = WScript.Arguments(0)

Set cad = CreateVextrane()
cad.Init "", 1                                   ' 1 host unit (mm) = 1 drawing unit
cad.SetCurrentLayer "Outline"
cad.DrawRectangle 0, 0, 600, 400, RGB(0, 0, 0), 0, 1
cad.SetCurrentLayer "Bores"
cad.DrawEllipse 95, 95, 10, 10, RGB(255, 0, 0), 0, 1          ' a 10 mm bore at (100, 100)
cad.DrawLine 0, 200, 600, 200, RGB(0, 0, 255), 1, 1            ' a dashed line
cad.DrawString2 "Side panel 600 x 400", 20, 380, 12, 0, RGB(0, 0, 0)

name = folder & "\panel"
cad.Save name           ' shows the preview with the name proposed; the user saves panel.DWG
cad.Termina
WScript.Echo "END"

' CreateObject fails with error 429 when the DLL of this host's bitness is not registered.
Function CreateVextrane()
  On Error Resume Next
  Set CreateVextrane = CreateObject("Vextrane.cad")
  If Err.Number <> 0 Then
    WScript.Echo "cannot create Vextrane.cad: error " & Err.Number & " (0x" & Hex(Err.Number) & "): " & _
                 Err.Description & "; register the Vextrane.dll of this host's bitness (docs/com.md)"
    WScript.Quit 1
  End If
End Function
