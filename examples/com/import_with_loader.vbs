' Vextrane quick start: reading a DWG or DXF file into the host through a loader object.
' Run: cscript //nologo import_with_loader.vbs FILE
' LoadEntities hands every line, arc, circle, ellipse and polyline of the drawing to the
' loader (y pointing down, as the host draws); it answers False when the file cannot be read:
' "vextrane info FILE" says why.

' The loader: the component calls Clear once, then AddLine and AddArc.
Class Loader
  Public Lines
  Public Arcs
  Sub Clear()
    Lines = 0
    Arcs = 0
  End Sub
  Sub AddLine(layer, x1, y1, x2, y2)
    Lines = Lines + 1
    WScript.Echo "line " & layer & " " & x1 & " " & y1 & " " & x2 & " " & y2
  End Sub
  Sub AddArc(layer, cx, cy, radius, startAngle, endAngle)
    Arcs = Arcs + 1
    WScript.Echo "arc " & layer & " " & cx & " " & cy & " " & radius & " " & startAngle & " " & endAngle
  End Sub
End Class

Dim cad, entities
Set cad = CreateVextrane()
Set entities = New Loader
If cad.LoadEntities(WScript.Arguments(0), entities) Then
  WScript.Echo entities.Lines & " lines, " & entities.Arcs & " arcs"
Else
  WScript.Echo "cannot read " & WScript.Arguments(0)
End If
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
