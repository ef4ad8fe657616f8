' Vextrane quick start: a panel job with the host's own objects, saved straight to a DWG file.
' Run: cscript //nologo panel_job.vbs [FOLDER]
' The job text names the panel (I,name,length,width,thickness) and its operations (face,
' template, values). The component asks the template store for each template's text and the
' variable set for its value with the job's variables filled in; each resulting line is one
' operation record (FO a bore from corner to corner, BX a rectangle, TX a text ...).
Dim folder
folder = CreateObject("Scripting.FileSystemObject").GetParentFolderName(WScript.ScriptFullName)
If WScript.Arguments.Count > 0 Then folder = WScript.Arguments(0)

' The template store (vSag): a template's text by its name, empty for an unknown one.
Class Templates
  Function Var(name)
    Select Case UCase(name)
      Case "HOLE" : Var = "FO,9,{L},{B},{R},{T}"
      Case "LABEL" : Var = "TX,0,{X},{Y},10,0,{NOME}"
      Case Else : Var = ""
    End Select
  End Function
End Class

' The variable set "NEWVAR": Add keeps a value, Var reads it, ValutaAll fills every {NAME}
' of a template with its value (a real host evaluates expressions here).
Class Variables
  Private values
  Sub Class_Initialize()
    Set values = CreateObject("Scripting.Dictionary")
  End Sub
  Sub Add(name, value)
    values(UCase(name)) = value
  End Sub
  Function Var(name)
    If values.Exists(UCase(name)) Then Var = values(UCase(name)) Else Var = ""
  End Function
  Function ValutaAll(text)
    Dim result, open, close
    result = text
    open = InStr(result, "{")
    Do While open > 0
      close = InStr(open, result, "}")
      result = Left(result, open - 1) & Var(Mid(result, open + 1, close - open - 1)) & Mid(result, close + 1)
      open = InStr(result, "{")
    Loop
    ValutaAll = result
  End Function
End Class

' The environment (amb): hands out the variable set.
Class Environment
  Private vars
  Sub Class_Initialize()
    Set vars = New Variables
  End Sub
  Function GetObject(name)
    Set GetObject = vars
  End Function
End Class

Dim cad, job
job = "I,SIDE,600,400,18" & vbCrLf & _
      "S,HOLE,L=95,B=95,R=105,T=105" & vbCrLf & _
      "S,HOLE,L=495,B=95,R=505,T=105" & vbCrLf & _
      "S,LABEL,X=20,Y=360"
Set cad = CreateVextrane()
cad.ElaboraJob False, job, folder & "\side.dwg", Nothing, New Templates, New Environment
WScript.Echo "wrote " & folder & "\side.dwg"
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
