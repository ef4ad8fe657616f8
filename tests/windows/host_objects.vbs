' Host objects for the VBScript clients of Vextrane.cad, and a small check harness. The test
' suite puts this file in front of each client script. Every script ends by printing "END":
' cscript under Wine reports no script errors, so a missing END means the script stopped early.

Dim Passed, Failed
Passed = 0 : Failed = 0

Sub Check(ok, what, detail)
  If ok Then
    Passed = Passed + 1
    WScript.Echo "ok - " & what
  Else
    Failed = Failed + 1
    WScript.Echo "FAIL - " & what & ": " & detail
  End If
End Sub

Sub Finish(name)
  WScript.Echo name & ": " & Passed & " passed, " & Failed & " failed"
  WScript.Echo "END"
  WScript.Quit Failed
End Sub

' The loader of LoadEntities: keeps one line of text per call, as `vextrane import` prints them.
Class Loader
  ' One Public statement a field: Wine's VBScript takes no list here.
  Public Received
  Public Lines
  Public Arcs
  Public Cleared
  Public Types
  Sub Clear()
    Received = "Clear" & vbLf : Lines = 0 : Arcs = 0 : Cleared = Cleared + 1
  End Sub
  Sub AddLine(layer, x1, y1, x2, y2)
    Lines = Lines + 1
    Types = TypeName(layer) & " " & TypeName(x1) & " " & TypeName(y1)
    Received = Received & "AddLine """ & layer & """ " & Num(x1) & " " & Num(y1) & " " & Num(x2) & " " & Num(y2) & vbLf
  End Sub
  Sub AddArc(layer, cx, cy, r, a1, a2)
    Arcs = Arcs + 1
    Received = Received & "AddArc """ & layer & """ " & Num(cx) & " " & Num(cy) & " " & Num(r) & " " & Num(a1) & " " & Num(a2) & vbLf
  End Sub
  Private Function Num(v)
    Num = Replace(CStr(CDbl(v)), ",", ".")
  End Function
End Class

' A loader whose every call raises an error.
Class RaisingLoader
  Public Calls
  Sub Clear()
    Calls = Calls + 1
    Err.Raise 1000, "RaisingLoader", "the store is full"
  End Sub
End Class

' A loader that knows none of the loader's members.
Class NotALoader
  Public Name
End Class

' The template store: templates by upper-case name, empty for an unknown name.
Class TemplateStore
  Private items
  Sub Class_Initialize()
    Set items = CreateObject("Scripting.Dictionary")
  End Sub
  Sub Define(name, text)
    items(UCase(name)) = text
  End Sub
  Function Var(name)
    If items.Exists(UCase(name)) Then Var = items(UCase(name)) Else Var = ""
  End Function
End Class

' The variable set "NEWVAR": texts by name; ValutaAll replaces every {expression} by its
' value, the expression's variable names by their values.
Class VariableSet
  Private items
  Sub Class_Initialize()
    Set items = CreateObject("Scripting.Dictionary")
  End Sub
  Sub Add(name, value)
    items(UCase(name)) = CStr(value)
  End Sub
  Function Var(name)
    If items.Exists(UCase(name)) Then Var = items(UCase(name)) Else Var = ""
  End Function
  Function ValutaAll(text)
    Dim result, i, j
    result = "" : i = 1
    Do While i <= Len(text)
      j = InStr(i, text, "{")
      If j = 0 Then
        result = result & Mid(text, i) : Exit Do
      End If
      result = result & Mid(text, i, j - i)
      i = InStr(j, text, "}")
      result = result & Evaluate(Mid(text, j + 1, i - j - 1))
      i = i + 1
    Loop
    ValutaAll = result
  End Function
  ' Arithmetic with + - * / and parentheses over numbers and variable names (Wine's VBScript
  ' has no Eval).
  Private src
  Private pos
  Private Function Evaluate(expression)
    src = Replace(expression, " ", "") : pos = 1
    Evaluate = Replace(CStr(Sum()), ",", ".")
  End Function
  Private Function Peek()
    Peek = Mid(src, pos, 1)
  End Function
  Private Function Sum()
    Dim v : v = Product()
    Do While Peek() = "+" Or Peek() = "-"
      If Peek() = "+" Then pos = pos + 1 : v = v + Product() Else pos = pos + 1 : v = v - Product()
    Loop
    Sum = v
  End Function
  Private Function Product()
    Dim v : v = Factor()
    Do While Peek() = "*" Or Peek() = "/"
      If Peek() = "*" Then pos = pos + 1 : v = v * Factor() Else pos = pos + 1 : v = v / Factor()
    Loop
    Product = v
  End Function
  Private Function Factor()
    Dim c, start : c = Peek()
    If c = "-" Then
      pos = pos + 1 : Factor = -Factor()
    ElseIf c = "(" Then
      pos = pos + 1 : Factor = Sum() : pos = pos + 1
    ElseIf InStr("0123456789.", c) > 0 Then
      start = pos
      Do While Peek() <> "" And InStr("0123456789.", Peek()) > 0 : pos = pos + 1 : Loop
      Factor = CDbl(Replace(Mid(src, start, pos - start), ".", Mid(CStr(0.5), 2, 1)))
    Else
      start = pos
      Do While Peek() <> "" And InStr("ABCDEFGHIJKLMNOPQRSTUVWXYZ_", UCase(Peek())) > 0 : pos = pos + 1 : Loop
      Factor = CDbl(Replace(Trim(Var(Mid(src, start, pos - start))), ".", Mid(CStr(0.5), 2, 1)))
    End If
  End Function
End Class

' The environment (amb): hands out the variable set for "NEWVAR".
Class Environment
  Private vars
  Sub Class_Initialize()
    Set vars = New VariableSet
  End Sub
  Function GetObject(name)
    If UCase(name) = "NEWVAR" Then Set GetObject = vars Else Set GetObject = Nothing
  End Function
End Class

' An environment whose variable set request raises an error.
Class FailingEnvironment
  Function GetObject(name)
    Err.Raise 5, "FailingEnvironment", "no variables here"
  End Function
End Class

Function FileExists(path)
  FileExists = CreateObject("Scripting.FileSystemObject").FileExists(path)
End Function

Sub WriteText(path, text)
  Dim stream
  Set stream = CreateObject("Scripting.FileSystemObject").CreateTextFile(path, True)
  stream.Write text
  stream.Close
End Sub

Function FileStart(path, count)
  Dim stream
  Set stream = CreateObject("Scripting.FileSystemObject").OpenTextFile(path, 1)
  FileStart = stream.Read(count)
  stream.Close
End Function
