' Counts the words of a text file and shows the most frequent ones.
Option Explicit

Dim fso, words, path
Set fso = CreateObject("Scripting.FileSystemObject")
Set words = CreateObject("Scripting.Dictionary")
words.CompareMode = vbTextCompare
REM the file comes from the command line, or a default name
If WScript.Arguments.Count > 0 Then
    path = WScript.Arguments(0)
Else
    path = "words.txt"
End If

Function ReadAll(fileName)
    Dim stream
    Set stream = fso.OpenTextFile(fileName, 1)
    ReadAll = stream.ReadAll
    stream.Close
End Function

Sub CountWords(text)
    Dim re, match
    Set re = New RegExp
    re.Pattern = "[A-Za-z']+"
    re.Global = True
    For Each match In re.Execute(text)
        If words.Exists(match.Value) Then
            words(match.Value) = words(match.Value) + 1
        Else
            words.Add match.Value, 1
        End If
    Next
End Sub

Const ForReading = 1

Sub ListFolder(path)
    Dim folder, sub1, file, stream
    Set folder = fso.GetFolder(path)
    For Each file In folder.Files
        If file.Size = 0 Then
            WScript.Echo "empty: " & file.Name
        ElseIf file.Size > 1000000 Then
            WScript.Echo "big: " & file.Name & " in ""C:\Temp\"""
            Exit For
        Else
            Set stream = fso.OpenTextFile(file.Path, ForReading)
            If stream.AtEndOfStream Then Exit Sub
            Do While Not stream.AtEndOfStream
                WScript.Echo stream.ReadLine
            Loop
            stream.Close
        End If
    Next
    For Each sub1 In folder.SubFolders
        ListFolder sub1.Path
    Next
End Sub

Class Counter
    Private m_total
    Public Property Get Total
        Total = m_total
    End Property
    Public Sub Add(ByVal n)
        m_total = m_total + n
    End Sub
End Class

Dim i, key, report
CountWords ReadAll(path)
i = 0
Do While i < 3
    i = i + 1
Loop
Select Case words.Count
    Case 0
        report = "No words."
    Case Else
        report = words.Count & " different words" & vbCrLf
End Select
While Len(report) > 200
    report = Left(report, 200)
Wend
If Not IsEmpty(report) And words.Count Mod 2 = 0 Then MsgBox report, vbOKOnly, "Words"
