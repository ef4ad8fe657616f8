' Calls every method of Vextrane.cad by name, as a scripting host does, with VBScript class
' instances as loader, template store and environment. No desktop: Save must fail.
' Run as host_objects.vbs followed by this file in one script (cscript includes nothing).
' Usage: cscript client.vbs OUTPUT_FOLDER
Dim out : out = WScript.Arguments(0)

Dim cad : Set cad = CreateObject("Vextrane.cad")
Check TypeName(cad) = "_cad", "CreateObject(""Vextrane.cad"") gives a _cad", TypeName(cad)

Dim r
r = cad.Init("", 10)
Check r = True And CInt(r) = -1 And TypeName(r) = "Boolean", "Init returns True as -1", TypeName(r) & " " & CInt(r)
Check cad.Init("ignored.dwg", 2.5) = True, "a second Init returns True", ""

Dim layer : layer = "Fori"
r = cad.SetCurrentLayer(layer)
Check r = False And layer = "Fori", "SetCurrentLayer returns False and leaves the variable", r & " " & layer
r = cad.SetCurrentLayer("Contorno")
Check r = False, "SetCurrentLayer takes a literal where a variable is declared", ""

' Every drawing call by name: none of them may raise an error.
Dim calls, failedCalls : failedCalls = ""
On Error Resume Next
cad.DrawLine 0, 0, 100, 50, 255, 0, 1 : If Err.Number <> 0 Then failedCalls = failedCalls & " DrawLine " & Err.Description : Err.Clear
cad.DrawRectangle 10, 10, 80, 40, 65280, 1, 1 : If Err.Number <> 0 Then failedCalls = failedCalls & " DrawRectangle" : Err.Clear
cad.DrawEllipse 20, 20, 60, 30, 16711680, 0, 1 : If Err.Number <> 0 Then failedCalls = failedCalls & " DrawEllipse" : Err.Clear
cad.DrawArc 50, 50, 20, 0, 1.5, 0, 0, 1 : If Err.Number <> 0 Then failedCalls = failedCalls & " DrawArc" : Err.Clear
cad.DrawPie 50, 50, 10, 0, 3, 255, 1 : If Err.Number <> 0 Then failedCalls = failedCalls & " DrawPie" : Err.Clear
cad.DrawString2 "Vextrane", 10, 90, 5, 0, 0 : If Err.Number <> 0 Then failedCalls = failedCalls & " DrawString2" : Err.Clear
Dim filled : filled = cad.FillRectangle(0, 0, 10, 10, 255, 0) : If Err.Number <> 0 Then failedCalls = failedCalls & " FillRectangle" : Err.Clear
On Error GoTo 0
Check failedCalls = "", "every drawing call by name succeeds", failedCalls
Check TypeName(filled) = "Long", "FillRectangle returns a Long", TypeName(filled)

' Polygons: VBScript arrays hold VARIANTs; the component takes them where doubles are declared.
Dim pts : pts = Array(0, 0, 100, 0, 100, 50, 0, 50)
On Error Resume Next
cad.DrawPolygon pts, 255, 0, 1
Check Err.Number = 0, "DrawPolygon takes a VBScript array", Err.Description : Err.Clear
cad.FillPolygon pts, 65280, 0
Check Err.Number = 0, "FillPolygon takes a VBScript array", Err.Description : Err.Clear
cad.DrawPolygon Array(0, 0.5, "10", 20, CSng(30), CLng(40)), 255, 0, 1
Check Err.Number = 0, "an array of mixed numbers and numeric texts is accepted", Err.Description : Err.Clear
Dim sized(5) : sized(0) = 1 : sized(1) = 2 : sized(2) = 3 : sized(3) = 4
cad.DrawPolygon sized, 255, 0, 1
Check Err.Number = 0, "a fixed array with empty elements is accepted", Err.Description : Err.Clear
cad.DrawPolygon Array(0, 0, "abc", 1), 255, 0, 1
Check Err.Number = 13, "an array with a text that is no number is a type mismatch", Err.Number & " " & Err.Description : Err.Clear
On Error GoTo 0

' DrawString with no font: the window's font comes back through the variable.
Dim font : Set font = Nothing
cad.DrawString "Testo", 10, 20, font, 0, 0
Check IsObject(font), "DrawString hands the window's font back", TypeName(font)
If IsObject(font) Then
  If Not font Is Nothing Then
    Check font.Size > 0, "the font has a size", font.Size
    Dim before : Set before = font
    cad.DrawString "Testo", 10, 40, font, 0.5, 255
    Check font Is before, "a second call with that font keeps it", ""
  End If
End If
Dim unset
cad.DrawString "Testo", 10, 60, unset, 0, 0
Check IsObject(unset), "an Empty variable receives the font too", TypeName(unset)

' Save cannot show the window without a desktop: a failed call with a description.
On Error Resume Next
r = Empty
r = cad.Save(out & "\nowhere.dwg")
Check Err.Number <> 0 And InStr(Err.Description, "cannot be shown") > 0, "Save fails when the window cannot be shown", Err.Number & " " & Err.Description
Err.Clear
cad.Termina
Check Err.Number = 0, "Termina", Err.Description : Err.Clear
On Error GoTo 0

' A panel job straight to a DWG file, through the host's template store and environment,
' on a fresh object (so that the layer set above plays no part). The job and its templates
' are also written out for the suite, which runs the same job through the command line and
' compares the two drawings.
Dim store : Set store = New TemplateStore
Dim templates : templates = Array("HOLE", "FO,9,{X-D/2},{Y-D/2},{X+D/2},{Y+D/2}", _
                                  "CUT", "LI,7,{X},{Y},{A},{B}", _
                                  "SLOT", "BV,4,{X},{Y},{X+L},{Y+W}")
Dim library, t : library = ""
For t = 0 To UBound(templates) Step 2
  store.Define templates(t), templates(t + 1)
  library = library & "[" & templates(t) & "]" & vbLf & templates(t + 1) & vbLf
Next
Dim job : job = "I,PANEL,600,400,18,S" & vbCrLf & "S,HOLE,X=100,Y=100,D=8" & vbCrLf & _
                "S,CUT,X=0,Y=200,A=600,B=200" & vbCrLf & "D,HOLE,X=300,Y=50,D=35" & vbCrLf & _
                "3,SLOT,X=50,Y=5,L=100,W=8"
WriteText out & "\panel.lib", library
WriteText out & "\panel.job", job
Dim jobFile : jobFile = out & "\panel.dwg"
Dim jobCad : Set jobCad = CreateObject("Vextrane.cad")
On Error Resume Next
jobCad.ElaboraJob False, job, jobFile, Nothing, store, New Environment
Check Err.Number = 0, "ElaboraJob with VBScript host objects", Err.Description : Err.Clear
On Error GoTo 0
Check FileExists(jobFile), "ElaboraJob wrote the DWG file", jobFile
If FileExists(jobFile) Then Check FileStart(jobFile, 6) = "AC1015", "the file is a DWG R2000", FileStart(jobFile, 6)

' LoadEntities reads it back into the loader; the suite compares what it received with the
' command line's import of the same file.
Dim loaded : Set loaded = New Loader
r = jobCad.LoadEntities(jobFile, loaded)
Check r = True, "LoadEntities of the job's DWG returns True", r
Check loaded.Cleared = 1 And loaded.Lines > 0, "the loader was cleared and received lines", loaded.Cleared & " " & loaded.Lines
Check loaded.Types = "String Single Single", "layer names as strings, coordinates as 32-bit reals", loaded.Types
Check loaded.Arcs >= 4, "the two bores reach the loader as arcs", loaded.Arcs
WriteText out & "\panel.loader.txt", loaded.Received
Set jobCad = Nothing

'' Real drawings of other programs, put in the output folder by the suite as read_*.dwg (its
' 2004 to 2018 files, an empty drawing among them): LoadEntities reads each; the suite compares
' what the loader received, call by call, with the command line's import.
Dim file, readCount : readCount = 0
For Each file In CreateObject("Scripting.FileSystemObject").GetFolder(out).Files
  If LCase(Left(file.Name, 5)) = "read_" And LCase(Right(file.Name, 4)) = ".dwg" Then
    Set loaded = New Loader
    r = cad.LoadEntities(file.Path, loaded)
    Check r = True And loaded.Cleared = 1, "LoadEntities of " & file.Name, r & " " & loaded.Lines
    WriteText out & "\" & file.Name & ".loader.txt", loaded.Received
    readCount = readCount + 1
  End If
Next
Check readCount > 0, "the real drawings to read are there", readCount

' A DXF of ten MINSERTs of 1000 x 1000 cells of a block of points (which the import skips), put
' in the output folder of the x86 DLL by the suite: the expansion stops at the caps of the
' 32-bit build, which fit its address space, and LoadEntities returns True instead of ending
' the host's process.
If FileExists(out & "\minserts.dxf") Then
  Set loaded = New Loader
  r = cad.LoadEntities(out & "\minserts.dxf", loaded)
  Check r = True And loaded.Cleared = 1, "LoadEntities of ten MINSERTs of a million cells each ends at the caps", r
End If

r = cad.LoadEntities(out & "\missing.dwg", New Loader)
Check r = False, "LoadEntities of a missing file returns False", r
r = cad.LoadEntities(jobFile, New NotALoader)
Check r = False, "a loader without the loader's members gives False", r

Dim raising : Set raising = New RaisingLoader
r = cad.LoadEntities(jobFile, raising)
Check r = False And raising.Calls = 1, "a loader that raises an error ends the import with False", r & " " & raising.Calls

' A host error inside the job is no failure of ElaboraJob: the drawing is still saved.
On Error Resume Next
cad.ElaboraJob False, job, out & "\failing.dwg", Nothing, store, New FailingEnvironment
Check Err.Number = 0, "ElaboraJob reports no failure when the environment raises an error", Err.Description
Err.Clear
On Error GoTo 0
Check FileExists(out & "\failing.dwg"), "the job's drawing is still saved", ""

' The user's DWG version: the registry value under the component's key (dwg_version.vbs checks
' the environment variable that overrides it); DWG 2000 when nothing is set.
Dim shell : Set shell = CreateObject("WScript.Shell")
Const settingValue = "HKCU\Software\Vextrane\Vextrane.cad\DwgVersion"
shell.RegWrite settingValue, "2013", "REG_SZ"
cad.ElaboraJob False, job, out & "\v2013.dwg", Nothing, store, New Environment
Check FileExists(out & "\v2013.dwg"), "the job saved v2013.dwg", ""
If FileExists(out & "\v2013.dwg") Then Check FileStart(out & "\v2013.dwg", 6) = "AC1027", "the registry value chooses DWG 2013", FileStart(out & "\v2013.dwg", 6)
' An empty value is no setting (the suite removes the key when the clients are done).
shell.RegWrite settingValue, "", "REG_SZ"
cad.ElaboraJob False, job, out & "\v2000.dwg", Nothing, store, New Environment
Check FileExists(out & "\v2000.dwg"), "the job saved v2000.dwg", ""
If FileExists(out & "\v2000.dwg") Then Check FileStart(out & "\v2000.dwg", 6) = "AC1015", "DWG 2000 when the value is empty", FileStart(out & "\v2000.dwg", 6)

Set cad = Nothing
Finish "api_client"
