' Vextrane quick start in VBA (Excel, Access, any Office host) or VB6: early bound with a
' reference to the type library "Vextrane" (Tools > References), or late bound with
' CreateObject. A 64-bit Office needs the 64-bit DLL registered, a 32-bit Office the 32-bit one.
Sub DrawAndSave()
    Dim cad As Object
    Set cad = CreateVextrane()
    If cad Is Nothing Then Exit Sub
    cad.Init "", 1
    cad.SetCurrentLayer "Outline"
    cad.DrawRectangle 0, 0, 600, 400, RGB(0, 0, 0), 0, 1
    cad.SetCurrentLayer "Bores"
    cad.DrawEllipse 95, 95, 10, 10, RGB(255, 0, 0), 0, 1
    cad.DrawString2 "Side panel 600 x 400", 20, 380, 12, 0, RGB(0, 0, 0)
    Dim name As String
    name = Environ("TEMP") & "\panel"
    cad.Save name            ' the preview: the user saves panel.DWG from the window
    cad.Termina
End Sub

' LoadEntities with a loader: a class module named "Loader" with these three members.
'   Public Lines As Long, Arcs As Long
'   Public Sub Clear(): Lines = 0: Arcs = 0: End Sub
'   Public Sub AddLine(layer As String, x1 As Single, ByVal y1 As Single, x2 As Single, ByVal y2 As Single)
'       Lines = Lines + 1
'   End Sub
'   Public Sub AddArc(layer As String, cx As Single, ByVal cy As Single, radius As Single, _
'                     ByVal startAngle As Variant, ByVal endAngle As Single)
'       Arcs = Arcs + 1
'   End Sub
Sub ImportDrawing()
    Dim cad As Object, entities As New Loader
    Set cad = CreateObject("Vextrane.cad")
    If cad.LoadEntities("C:\drawings\panel.dwg", entities) Then
        Debug.Print entities.Lines & " lines, " & entities.Arcs & " arcs"
    Else
        Debug.Print "cannot read the file: vextrane info C:\drawings\panel.dwg says why"
    End If
End Sub

' A panel job: Templates and Variables are class modules with the members of panel_job.vbs
' (Var; Add, Var, ValutaAll), Environment one whose GetObject returns the Variables object.
Sub RunPanelJob()
    Dim cad As Object
    Set cad = CreateVextrane()
    If cad Is Nothing Then Exit Sub
    On Error GoTo Failed
    cad.ElaboraJob False, "I,SIDE,600,400,18" & vbCrLf & "S,HOLE,L=95,B=95,R=105,T=105", _
                   "C:\drawings\side.dwg", Nothing, New Templates, New Environment
    Exit Sub
Failed:
    MsgBox "Vextrane error " & (Err.Number And &HFFFF&) & ": " & Err.Description
End Sub

' CreateObject fails with error 429 when the DLL of the Office's (or VB6's) bitness is not
' registered: say so, with the error's description, instead of stopping without a word.
Function CreateVextrane() As Object
    On Error GoTo Failed
    Set CreateVextrane = CreateObject("Vextrane.cad")
    Exit Function
Failed:
    MsgBox "Cannot create Vextrane.cad: error " & Err.Number & ": " & Err.Description & vbCrLf & _
           "Register the Vextrane.dll of this host's bitness (docs/com.md)."
    Set CreateVextrane = Nothing
End Function
