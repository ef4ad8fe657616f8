' The errors a COM host meets, as docs/com.md's table lists them: each call that fails is made
' once and its error printed as "row|Err.Number|description" (the number in hex when it is an
' HRESULT rather than an error number); check_error_table.py compares those rows with the table. The calls that must not fail (a scale factor of 0, coordinates
' beyond a 32-bit real, host objects that are Nothing) are checked here too.
' Run as host_objects.vbs followed by this file (no desktop: Save cannot show its window).
' Usage: cscript errors.vbs OUTPUT_FOLDER
Dim out : out = WScript.Arguments(0)
Dim cad : Set cad = CreateObject("Vextrane.cad")

' Err.Number as the table shows it: 13, or 0x80004005 for an HRESULT.
Function NumberText(n)
  If n < 0 Then NumberText = "0x" & Right("0000000" & Hex(n), 8) Else NumberText = CStr(n)
End Function

' The error of the last call, then cleared: one row of the table.
Sub Row(what)
  If Err.Number = 0 Then
    Check False, what & " fails", "no error"
  Else
    WScript.Echo "row|" & NumberText(Err.Number) & "|" & Err.Description
    Check True, what & " fails: " & Err.Number & " " & Err.Description, ""
  End If
  Err.Clear
End Sub

Sub NoError(what)
  Check Err.Number = 0, what & " raises no error", Err.Number & " " & Err.Description
  Err.Clear
End Sub

On Error Resume Next
' Failures of the automation call itself: arguments the declared types cannot take.
cad.DrawLine "abc", 0, 1, 1, 0, 0, 1 : Row "a text where DrawLine takes a number"
cad.DrawPolygon Array(0, 0, "abc", 1), 0, 0, 1 : Row "a text in the vertex array"
cad.DrawLine 0, 0, 1, 1, 3000000000, 0, 1 : Row "a colour beyond a 32-bit integer"
cad.Init "", 1E+39 : Row "a scale factor beyond a 32-bit real"
cad.DrawLine 0, 0 : Row "too few arguments"
cad.Frobnicate : Row "a method cad does not have"
' The component's own failure: the preview cannot be shown (no desktop here).
cad.Save out & "\nowhere" : Row "Save without a desktop"

' What does not fail towards the host: the drawing calls skip a step that fails.
Dim r
r = cad.Init("", 0) : NoError "Init with a scale factor of 0"
Check r = True, "Init with a scale factor of 0 answers True", r
cad.DrawLine 0, 0, 100, 50, 0, 0, 1 : NoError "DrawLine with a scale factor of 0"
cad.Termina : Err.Clear
cad.Init "", 1
cad.DrawPolygon Array(1E+300, 0, 1, 1, 2, 2), 0, 0, 1 : NoError "DrawPolygon with a vertex beyond a 32-bit real"
cad.Init "", 1E-30
cad.DrawLine 1E+300, 0, 1, 1, 0, 0, 1 : NoError "DrawLine with a coordinate beyond a 64-bit real once divided"
cad.DrawArc 0, 0, 1E+300, 0, 1, 0, 0, 1 : NoError "DrawArc with a radius beyond a 64-bit real once divided"
r = cad.LoadEntities(out & "\missing.dwg", Nothing) : NoError "LoadEntities of a missing file"
Check r = False, "LoadEntities of a missing file answers False", r
cad.ElaboraJob False, "I,P,100,100,18", out & "\nothing.dwg", Nothing, Nothing, Nothing : NoError "ElaboraJob without host objects"
On Error GoTo 0

Set cad = Nothing
Finish "errors"
