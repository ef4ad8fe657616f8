' The host's side of the window scenario: draws a small drawing, calls Save twice (the user,
' played by gui_driver, saves, loads and closes the preview each time) and reads the two
' saved files back, then previews a panel job (ElaboraJob with Preview true), which the user
' saves too. Run as host_objects.vbs followed by this file in one script.
' Usage: cscript session.vbs PROPOSED1 PROPOSED2 FILE1 FILE2 PROPOSED3 FILE3 MARKER_DIR
Dim proposed1, proposed2, file1, file2, proposed3, file3, markers
proposed1 = WScript.Arguments(0) : proposed2 = WScript.Arguments(1)
file1 = WScript.Arguments(2) : file2 = WScript.Arguments(3)
proposed3 = WScript.Arguments(4) : file3 = WScript.Arguments(5) : markers = WScript.Arguments(6)

' Waits (at most a minute) until the driver has written its mark. Wine's cscript has no
' WScript.Sleep, so this polls.
Sub WaitForMark(name)
  Dim deadline : deadline = Timer + 60
  Do While Not FileExists(markers & "\" & name) And Timer < deadline
  Loop
End Sub

Dim cad : Set cad = CreateObject("Vextrane.cad")
Check cad.Init("", 1) = True, "Init", ""
cad.SetCurrentLayer "Contorno"
cad.DrawRectangle 0, 0, 600, 400, 0, 0, 1
cad.DrawLine 0, 0, 600, 400, 255, 0, 2
cad.DrawLine 0, 400, 600, 0, 16711680, 1, 1
cad.SetCurrentLayer "Fori"
cad.DrawArc 300, 200, 150, 0, 3.14159265, 32768, 0, 2
cad.DrawEllipse 50, 50, 100, 60, 8421376, 0, 1
cad.FillRectangle 450, 300, 100, 60, 65280, 0
cad.DrawPolygon Array(350, 50, 550, 50, 450, 150), 16711935, 0, 1
cad.DrawString2 "Vextrane", 20, 380, 30, 0, 0

Dim name, r
name = proposed1
r = cad.Save(name)
Check r = True, "the first Save returns True once the preview is closed", r
WaitForMark "closed1"
name = proposed2
r = cad.Save(name)
Check r = True, "the second Save returns True", r
WaitForMark "closed2"

Check FileExists(file1) And FileExists(file2), "both saved files exist", file1 & " " & file2
If FileExists(file1) And FileExists(file2) Then
  Dim first, second
  Set first = New Loader
  Set second = New Loader
  Check cad.LoadEntities(file1, first) = True And cad.LoadEntities(file2, second) = True, "LoadEntities reads both files", ""
  Check first.Lines > 0 And first.Arcs > 0, "the first file holds the drawing", first.Lines & " lines, " & first.Arcs & " arcs"
  Check first.Received = second.Received, "the second preview showed the same drawing (the loaded file)", ""
End If
' A job preview: the window shows the job's drawing with the job's file name proposed, and
' ElaboraJob returns once the user has closed it.
Dim store : Set store = New TemplateStore
store.Define "HOLE", "FO,9,{X-D/2},{Y-D/2},{X+D/2},{Y+D/2}"
cad.ElaboraJob True, "I,PREVIEW,500,300,18,S" & vbCrLf & "S,HOLE,X=250,Y=150,D=35", proposed3, _
               Nothing, store, New Environment
WaitForMark "closed3"
Dim job : Set job = New Loader
Check FileExists(file3), "the previewed job was saved from the window", file3
If FileExists(file3) Then
  Check cad.LoadEntities(file3, job) = True And job.Arcs >= 2 And job.Lines >= 24, _
        "the saved preview holds the job's outlines and its bore", job.Lines & " lines, " & job.Arcs & " arcs"
End If
Finish "gui_session"
