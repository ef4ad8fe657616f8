' The environment variable VEXTRANE_DWG_VERSION, which the suite sets for this client, chooses
' the DWG version over the registry value (set here to 2013); a value that is no version written
' fails ElaboraJob with a description naming the variable, and nothing is saved.
' usage: dwg_version.vbs OUTDIR EXPECTED (a file's first six characters, or "invalid")
Dim out : out = WScript.Arguments(0)
Dim expected : expected = WScript.Arguments(1)
Dim shell : Set shell = CreateObject("WScript.Shell")
Const settingKey = "HKCU\Software\Vextrane\Vextrane.cad\"
shell.RegWrite settingKey & "DwgVersion", "2013", "REG_SZ"
Dim store : Set store = New TemplateStore
store.Define "CUT", "LI,7,{X},{Y},{A},{B}"
Dim job : job = "I,PANEL,600,400,18,S" & vbCrLf & "S,CUT,X=0,Y=200,A=600,B=200"
Dim file : file = out & "\env_" & expected & ".dwg"
Dim cad : Set cad = CreateObject("Vextrane.cad")
On Error Resume Next
cad.ElaboraJob False, job, file, Nothing, store, New Environment
Dim number : number = Err.Number
Dim description : description = Err.Description
Err.Clear
On Error GoTo 0
If expected = "invalid" Then
  Check number <> 0 And InStr(description, "VEXTRANE_DWG_VERSION") > 0, "an invalid version fails and names the variable", description
  Check Not FileExists(file), "nothing is saved for an invalid version", file
Else
  Check number = 0, "ElaboraJob saves", description
  Check FileExists(file), "the job saved " & file, ""
  If FileExists(file) Then Check FileStart(file, 6) = expected, "the environment variable chooses " & expected & " over the registry", FileStart(file, 6)
End If
shell.RegWrite settingKey & "DwgVersion", "", "REG_SZ"
Set cad = Nothing
Finish "dwg_version"
