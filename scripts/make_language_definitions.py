#!/usr/bin/env python3
"""Writes the nine built-in language definitions into res/languages/.

The definitions are UTF-16 little-endian with a byte-order mark, which is what the
program embeds and the editor view reads. They are kept here as data so that the
long keyword groups stay readable and their sizes are checked when they are written.
Run it after changing a definition and commit the files it writes:

    python3 scripts/make_language_definitions.py [res/languages]
"""
import os
import sys

# Written in the character-list form: the leading blank needs the quotes, the
# backslash in front of the double quote stays and so is a delimiter as well.
DELIMS = '" \\t\\n,./?LTGT;:\\"\'{[}]~`%^AMP*()-+=!"'
DELIMS_PS = '" \\t\\n,./LTGT;:\\"\'{[}]~^AMP*()+=!"'
DELIMS_VBS = '" \\t\\n,./?LTGT;:\\"{[}]~`%^AMP*()-+=!"'
SPECIAL = ';.{}\\n'
INTELLI = '.GT:'

E1, E2, E3 = '\\"', "\\'", '\\\\'

URL_PREFIXES = ['http://', 'https://', 'ftp://', 'mailto:', 'news://', 'file://', 'telnet://',
                'gopher://', 'prospero://', 'wais://', 'nntp://']


def words(text):
    return text.split()


def keyword_group(color, case_sensitive, kw, size, distinct=None):
    assert len(kw) == size, (color, len(kw), size)
    folded = kw if case_sensitive else [w.upper() for w in kw]
    want = size if distinct is None else distinct
    assert len(set(folded)) == want, (color, len(set(folded)), want)
    return {'color': color, 'case': case_sensitive, 'words': kw}


# ---------------------------------------------------------------- C and C++
CPP_KEYWORDS = words('''
auto bool break case catch char class const const_cast continue default delete do
double dynamic_cast else enum explicit extern false float for friend goto if inline
int long mutable namespace new operator private protected public reinterpret_cast
return short signed sizeof static static_cast struct switch template this throw true
try typedef typeid typename union unsigned using virtual void volatile wchar_t while
''')
CPP_COMPILER = words('''
__declspec __int64 __stdcall __cdecl __fastcall __int8 __int16 __int32 __asm __try
__except __finally __leave __inline __forceinline __based __thiscall __uuidof
__restrict __alignof
''')
CPP_DIRECTIVES = words('''
#define #include #pragma #if #ifdef #ifndef #else #elif #endif #undef #error #line #import
''')
assert len(CPP_KEYWORDS) == 60 and len(CPP_COMPILER) == 20 and len(CPP_DIRECTIVES) == 13

# ---------------------------------------------------------------- C#
CS_KEYWORDS = words('''
abstract as base bool break byte case catch char checked class const continue decimal
default delegate do double else enum event explicit extern false finally fixed float
for foreach goto if implicit in int interface internal is lock long namespace new null
object operator out override params private protected public readonly ref return sbyte
sealed short sizeof stackalloc static string struct switch this throw true try typeof
uint ulong unchecked unsafe ushort using virtual void volatile while
''')
CS_DIRECTIVES = words('''
#if #else #elif #endif #define #undef #warning #error #line #region #endregion #pragma
''')
CS_CONTEXTUAL = words('''
partial yield orderby get set value var where select from group into join let
ascending descending async await
''')
assert (len(CS_KEYWORDS), len(CS_DIRECTIVES), len(CS_CONTEXTUAL)) == (77, 12, 18)

# ---------------------------------------------------------------- JScript
JS_GLOBALS = words('''
ScriptEngine ScriptEngineBuildVersion ScriptEngineMajorVersion ScriptEngineMinorVersion
Infinity NaN undefined decodeURI decodeURIComponent encodeURI encodeURIComponent escape
eval isFinite isNaN parseFloat parseInt unescape GetObject
''')
JS_OBJECTS = words('''
ActiveXObject arguments Array Boolean Date Dictionary Enumerator Error FileSystemObject
Function Math Number Object RegExp String VBArray
''')
JS_STATEMENTS = words('''
break case catch class const continue debugger default delete do else enum export
extends false finally for function if import in instanceof new null return super
switch this throw true try typeof var void while with
abstract as final get goto implements interface internal native package private
protected public set static synchronized throws transient volatile expando hide override
@cc_on @if @elif @else @end @set @_jscript @_jscript_version @_win32
boolean byte char decimal double float int long sbyte short uint ulong ushort Number String
enum void double int
''')

# ---------------------------------------------------------------- PowerShell
PS_KEYWORDS = words('''
begin break catch continue data do dynamicparam else elseif end exit filter finally for
foreach from function if in inlinescript param parallel process return sequence switch
throw trap try until while workflow default
''')
PS_COMMANDS = words('''
Add-History Clear-History Connect-PSSession Disable-PSRemoting Disable-PSSessionConfiguration
Disconnect-PSSession Enable-PSRemoting Enable-PSSessionConfiguration Enter-PSSession
Exit-PSSession Export-Console Export-ModuleMember ForEach-Object Get-Command Get-Help
Get-History Get-Job Get-Module Get-PSSession Get-PSSessionConfiguration Get-PSSnapin
Import-Module Invoke-Command Invoke-History New-Module New-ModuleManifest New-PSSession
New-PSSessionConfigurationFile New-PSSessionOption New-PSTransportOption Out-Default
Out-Host Out-Null Receive-Job Receive-PSSession Register-PSSessionConfiguration Remove-Job
Remove-Module Remove-PSSession Remove-PSSnapin Resume-Job Save-Help Set-PSDebug
Set-PSSessionConfiguration Set-StrictMode Start-Job Stop-Job Suspend-Job Test-ModuleManifest
Test-PSSessionConfigurationFile Unregister-PSSessionConfiguration Update-Help Wait-Job
Where-Object Add-PSSnapin
Add-Computer Add-Content Checkpoint-Computer Clear-Content Clear-EventLog Clear-Item
Clear-ItemProperty Complete-Transaction Convert-Path Copy-Item Copy-ItemProperty
Debug-Process Disable-ComputerRestore Enable-ComputerRestore Get-ChildItem
Get-ComputerRestorePoint Get-Content Get-ControlPanelItem Get-EventLog Get-HotFix Get-Item
Get-ItemProperty Get-Location Get-Process Get-PSDrive Get-PSProvider Get-Service
Get-Transaction Get-WmiObject Invoke-Item Invoke-WmiMethod Join-Path Limit-EventLog
Move-Item Move-ItemProperty New-EventLog New-Item New-ItemProperty New-PSDrive New-Service
New-WebServiceProxy Pop-Location Push-Location Register-WmiEvent Remove-Computer
Remove-EventLog Remove-Item Remove-ItemProperty Remove-PSDrive Remove-WmiObject
Rename-Computer Rename-Item Rename-ItemProperty Reset-ComputerMachinePassword Resolve-Path
Restart-Computer Restart-Service Restore-Computer Resume-Service Set-Content Set-Item
Set-ItemProperty Set-Location Set-Service Set-WmiInstance Show-ControlPanelItem
Show-EventLog Split-Path Start-Process Start-Service Start-Transaction Stop-Computer
Stop-Process Stop-Service Suspend-Service Test-ComputerSecureChannel Test-Connection
Test-Path Undo-Transaction Use-Transaction Wait-Process Write-EventLog
Add-Member Add-Type Clear-Variable Compare-Object ConvertFrom-Csv ConvertFrom-Json
ConvertFrom-StringData ConvertTo-Csv ConvertTo-Html ConvertTo-Json ConvertTo-Xml
Disable-PSBreakpoint Enable-PSBreakpoint Export-Alias Export-Clixml Export-Csv
Export-FormatData Export-PSSession Format-Custom Format-List Format-Table Format-Wide
Get-Alias Get-Culture Get-Date Get-Event Get-EventSubscriber Get-FormatData Get-Host
Get-Member Get-PSBreakpoint Get-PSCallStack Get-Random Get-TraceSource Get-TypeData
Get-UICulture Get-Unique Get-Variable Group-Object Import-Alias Import-Clixml Import-Csv
Import-LocalizedData Import-PSSession Invoke-Expression Invoke-RestMethod Invoke-WebRequest
Measure-Command Measure-Object New-Alias New-Event New-Object New-TimeSpan New-Variable
Out-File Out-GridView Out-Printer Out-String Read-Host Register-EngineEvent
Register-ObjectEvent Remove-Event Remove-PSBreakpoint Remove-TypeData Remove-Variable
Select-Object Select-String Select-Xml Send-MailMessage Set-Alias Set-Date Set-PSBreakpoint
Set-TraceSource Set-Variable Show-Command Sort-Object Start-Sleep Tee-Object Trace-Command
Unblock-File Unregister-Event Update-FormatData Update-List Update-TypeData Wait-Event
Write-Debug Write-Error Write-Host Write-Output Write-Progress Write-Verbose Write-Warning
Get-FileHash Get-Verb Write-Information Clear-RecycleBin Get-Clipboard Set-Clipboard
Format-Hex New-Guid New-TemporaryFile Expand-Archive Compress-Archive
ConvertFrom-SecureString ConvertTo-SecureString Get-Acl Get-AuthenticodeSignature
Get-Credential Get-ExecutionPolicy Get-PfxCertificate Set-Acl Set-AuthenticodeSignature
Set-ExecutionPolicy
Export-Counter Get-Counter Get-WinEvent Import-Counter New-WinEvent
Connect-WSMan Disable-WSManCredSSP Disconnect-WSMan Enable-WSManCredSSP Get-WSManCredSSP
Get-WSManInstance Invoke-WSManAction New-WSManInstance New-WSManSessionOption
Remove-WSManInstance Set-WSManInstance Set-WSManQuickConfig Test-WSMan
Get-CimInstance Get-CimClass Invoke-CimMethod New-CimInstance New-CimSession
Remove-CimInstance Remove-CimSession Set-CimInstance Get-CimSession
Register-CimIndicationEvent
Get-ScheduledJob Register-ScheduledJob Unregister-ScheduledJob New-JobTrigger Add-JobTrigger
New-PSWorkflowSession Start-Transcript Stop-Transcript Get-TimeZone Set-TimeZone
Get-ComputerInfo Enter-PSHostProcess Exit-PSHostProcess Debug-Job Debug-Runspace
Get-Runspace Wait-Debugger Register-ArgumentCompleter
cd mkdir prompt more help
Get-ChildItem Get-Content Set-Location Where-Object ForEach-Object
''')
PS_ALIASES = words('''
% ? ac asnp cat cd chdir clc clear cli clp cls clv compare copy cp cpi cpp curl cvpa dbp
del diff dir ebp echo epal epcsv erase fc fl foreach ft fw gal gbp gc gci gcm gcs gdr
ghy gi gjb gl gm gmo gp gps group gsn gsnp gsv gu gv gwmi h history icm iex ihy ii ipal
ipcsv ipmo irm ise iwmi iwr kill lp ls man md measure mi mount move mp mv nal ndr ni nmo
nsn nv ogv oh popd ps pushd pwd r rbp rcjb rd rdr ren ri rjb rm rmdir rmo rni rnp rp
rsnp rv rvpa rwmi sajb sal saps sasv sbp sc select set shcm si sl sleep sls sort sp spjb
spps spsv start sv swmi tee trcm type wget where write
''')

# ---------------------------------------------------------------- Python
PY_KEYWORDS = words('''
and as assert break class continue def del elif else except exec finally for from
global if import in is lambda not or pass print raise return try while with yield
''')
PY_EXCEPTIONS = words('''
ArithmeticError AssertionError AttributeError BaseException DeprecationWarning EOFError
EnvironmentError Exception FloatingPointError FutureWarning GeneratorExit IOError
ImportError ImportWarning IndentationError IndexError KeyError KeyboardInterrupt
LookupError MemoryError NameError NotImplementedError OSError OverflowError
PendingDeprecationWarning ReferenceError RuntimeError RuntimeWarning StandardError
StopIteration SyntaxError SyntaxWarning SystemError SystemExit TabError TypeError
UnboundLocalError UnicodeDecodeError UnicodeEncodeError UnicodeError UnicodeTranslateError
UnicodeWarning UserWarning ValueError Warning WindowsError ZeroDivisionError
''')
PY_BUILTINS = words('''
None True False NotImplemented Ellipsis __debug__ __import__ __name__
abs all any apply basestring bin bool buffer bytearray bytes callable chr classmethod cmp
coerce compile complex copyright credits delattr dict dir divmod enumerate eval execfile
exit file filter float format frozenset getattr globals hasattr hash help hex id input
int intern isinstance issubclass iter len license list locals long map max memoryview min
next object oct open ord pow property quit range raw_input reduce reload repr reversed
round set setattr slice sorted staticmethod str sum super tuple type unichr unicode vars
xrange zip
''')
PY_TYPES = words('''
BooleanType BufferType BuiltinFunctionType BuiltinMethodType ClassType CodeType
ComplexType DictProxyType DictType DictionaryType EllipsisType FileType FloatType
FrameType FunctionType GeneratorType InstanceType IntType LambdaType ListType LongType
MethodType ModuleType NoneType NotImplementedType ObjectType SliceType StringType
StringTypes TracebackType TupleType TypeType UnboundMethodType UnicodeType XRangeType
__builtins__ __file__
''')

# ---------------------------------------------------------------- SQL
SQL_KEYWORDS = words('''
ADD ALL ALTER AND ANY AS ASC BEGIN BETWEEN BREAK BY CASE CHECK CLOSE
COLUMN COMMIT CONSTRAINT CONTINUE CREATE CROSS CUBE CURSOR DATABASE DECLARE DEFAULT
DELETE DESC DISTINCT DROP ELSE END ESCAPE EXCEPT EXEC EXECUTE EXISTS FETCH FOREIGN FROM
FULL FUNCTION GO GOTO GRANT GROUP HAVING IF IN INDEX INNER INSERT INTERSECT INTO IS JOIN
KEY LEFT LIKE NOT NULL ON OPEN OPENQUERY OPENROWSET OR ORDER OUTER OVER PRIMARY
PROCEDURE REFERENCES RETURN REVOKE RIGHT ROLLBACK ROLLUP SELECT SET TABLE THEN TOP
TRANSACTION TRIGGER TRUNCATE UNION UNIQUE UPDATE USE VALUES VIEW WHEN WHERE WHILE WITH
AVG BigCount COUNT MAX MIN STDEV STDEVP SUM VAR VARP
Substring AddMonths TruncateTime AddDays AddHours AddMinutes AddSeconds AddYears
CreateDateTime CurrentDateTime DayOfYear DiffDays
DiffHours DiffMonths DiffSeconds
Contains EndsWith IndexOf Length LTrim RTrim Trim StartsWith ToLower ToUpper
Replace Abs Floor Round
''')

# ---------------------------------------------------------------- VBScript
VBS_FUNCTIONS = words('''
Abs Array Asc AscB AscW Atn CBool CByte CCur CDate CDbl Chr ChrB ChrW CInt CLng Cos
CreateObject CSng CStr Date DateAdd DateDiff DatePart DateSerial DateValue Day Escape
Eval Exp Filter Fix FormatCurrency FormatDateTime FormatNumber FormatPercent GetLocale
GetObject GetRef Hex Hour InputBox InStr InStrB InStrRev Int IsArray IsDate IsEmpty
IsNull IsNumeric IsObject Join LBound LCase Left LeftB Len LenB LoadPicture Log LTrim
Mid MidB Minute Month MonthName MsgBox Now Oct Replace RGB Right RightB Rnd Round RTrim
ScriptEngine ScriptEngineBuildVersion ScriptEngineMajorVersion ScriptEngineMinorVersion
Second SetLocale Sgn Sin Space Split Sqr StrComp String StrReverse Tan Time Timer
TimeSerial TimeValue Trim TypeName UBound UCase Unescape VarType Weekday WeekdayName Year
Echo Sleep
''')
VBS_OBJECTS = words('Dictionary Err FileSystemObject TextStream Match Matches RegExp WScript PowerShell WSH')
VBS_TYPES = words('''
As Boolean Byte Currency Double EndIf Enum Event Implements Integer Like Long LSet
Optional ParamArray RaiseEvent RSet Shared Single Static Type TypeOf Variant
''')
VBS_OPERATORS = words('And Eqv Imp Is Mod Not Or Xor')
VBS_CONSTANTS = words('''
vbCr vbLf vbCrLf vbNewLine vbNullChar vbNullString vbTab vbFormFeed vbVerticalTab
vbBlack vbRed vbGreen vbYellow vbBlue vbMagenta vbCyan vbWhite
vbBinaryCompare vbTextCompare
vbSunday vbMonday vbTuesday vbWednesday vbThursday vbFriday vbSaturday
vbUseSystemDayOfWeek vbFirstJan1 vbFirstFourDays vbFirstFullWeek
vbGeneralDate vbLongDate vbShortDate vbLongTime vbShortTime
vbOKOnly vbOKCancel vbAbortRetryIgnore vbYesNoCancel vbYesNo vbRetryCancel
vbCritical vbQuestion vbExclamation vbInformation
vbDefaultButton1 vbDefaultButton2 vbDefaultButton3 vbDefaultButton4
vbApplicationModal vbSystemModal vbMsgBoxHelpButton vbMsgBoxSetForeground vbMsgBoxRight
vbMsgBoxRtlReading
vbOK vbCancel vbAbort vbRetry vbIgnore vbYes vbNo
vbUseDefault vbTrue vbFalse
vbEmpty vbNull vbInteger vbLong vbSingle vbDouble vbCurrency vbDate vbString vbObject
vbError vbBoolean vbVariant vbDataObject vbDecimal vbByte vbArray vbObjectError
vbHide
vbUseSystem
''')
VBS_STATEMENTS = words('''
ByRef ByVal Call Case Class Const Default Dim Do Each Else ElseIf Empty End Erase Error
Execute ExecuteGlobal Exit Explicit False For Function Get GoTo If In Let Loop Me New
Next Nothing Null On Option Preserve Private Property Public Randomize ReDim Rem Resume
Select Set Step Sub Then To True Until Wend While With
''')

# ---------------------------------------------------------------- HTML
WEB_TAGS = words('''
tr head style html center table title font a href applet codebase code area bgsound src
body background embed fig form action frame iframe img dynsrc usemap input insert data
item classid link map name meta url object overlay param value script for td th
''')


# escapes: the block's own escape sequences, read inside it instead of the
# definition's; None: the block has no list of its own.
def block(start, end, color, back=None, whole=False, escapes=None):
    return {'start': start, 'end': end, 'color': color, 'back': back, 'whole': whole,
            'escapes': escapes}


def oblock(start, end, replace, nested, ignore, keywords=(), escapes=None):
    return {'start': start, 'end': end, 'replace': replace, 'nested': nested,
            'ignore': ignore, 'keywords': list(keywords), 'escapes': escapes}


def render_escapes(out, indent, escapes):
    if escapes is None:
        return
    out.append(indent + '<EscapeSequences>')
    out += [indent + '  ' + f'<EscapeSequence>{e}</EscapeSequence>' for e in escapes]
    out.append(indent + '</EscapeSequences>')


def outline(case, whole_words, escapes, blocks):
    return {'case': case, 'whole_words': whole_words, 'escapes': escapes, 'blocks': blocks}


QUOTE, APOS = '"', "'"
LF = '\\n'
# Written in quotes, which the reading takes away; a bare pair would be read as
# an empty list.
DOUBLED_QUOTE = '""""'
PS_ESCAPES = ['``', '`"']
# A backslash escapes the quote that ends a C-like string or character.
C_STRING, C_CHAR = [E3, E1], [E3, E2]

DEFINITIONS = {
    'cpp.xml': {
        'options': (DELIMS, SPECIAL, INTELLI, [E1, E3]),
        'keywords': [keyword_group('0000ff', True, CPP_KEYWORDS + CPP_COMPILER + ['wmain'] + CPP_DIRECTIVES, 94)],
        'blocks': [block('/*', '*/', 'DarkGreen', whole=True),
                   block(QUOTE, QUOTE, 'DarkRed', escapes=C_STRING),
                   block('//', '', 'DarkGreen')],
        'outline': outline(True, False, [E1, E3], [
            oblock(QUOTE, QUOTE, '""', False, True),
            oblock('{', '}', '...', True, False,
                   words('else struct enum switch catch try for operator class if union do while namespace')),
            oblock('//', LF, '/**/', False, True),
            oblock('/*', '*/', '/**/', False, False)]),
    },
    'cs.xml': {
        'options': (DELIMS, SPECIAL, INTELLI, []),
        'keywords': [keyword_group('"blue"', False, CS_KEYWORDS + CS_DIRECTIVES + CS_CONTEXTUAL, 107)],
        # A verbatim string may span rows and knows no backslash escapes: a
        # quote in it is doubled, and a backslash may stand before its end.
        'blocks': [block('/*', '*/', 'DarkGreen', whole=True),
                   block('//', '', 'DarkGreen'),
                   block(QUOTE, QUOTE, 'DarkRed', escapes=C_STRING),
                   block(APOS, APOS, 'DarkRed', escapes=C_CHAR),
                   block('@' + QUOTE, QUOTE, 'DarkRed', whole=True, escapes=[DOUBLED_QUOTE]),
                   block('@$' + QUOTE, QUOTE, 'DarkRed', whole=True, escapes=[DOUBLED_QUOTE])],
        'outline': outline(False, True, [E1, E2, E3], [
            oblock('@' + QUOTE, QUOTE, '""', False, True, escapes=[DOUBLED_QUOTE]),
            oblock('@$' + QUOTE, QUOTE, '""', False, True, escapes=[DOUBLED_QUOTE]),
            oblock(QUOTE, QUOTE, '""', False, True),
            oblock(APOS, APOS, "''", False, True),
            oblock('{', '}', '...', True, False,
                   words('if else struct enum switch catch try for foreach operator class union do while namespace')),
            oblock('#region', '#endregion', '#region', True, False)]),
    },
    'JScript.xml': {
        'options': (DELIMS, SPECIAL, INTELLI, [E1, E2, E3, '/*@', '@*/']),
        'keywords': [keyword_group('0000ff', True, JS_GLOBALS, 19),
                     keyword_group('808080', True, JS_OBJECTS, 16),
                     keyword_group('0000ff', True, JS_STATEMENTS, 86, distinct=82)],
        'blocks': [block('/*', '*/', 'DarkGreen', whole=True),
                   block(QUOTE, QUOTE, 'DarkRed', escapes=C_STRING),
                   block(APOS, APOS, 'DarkRed', escapes=C_CHAR),
                   block('//', '', 'DarkGreen')],
        'outline': outline(True, False, [E1, E2, E3], [
            oblock(QUOTE, QUOTE, '...', False, True),
            oblock(APOS, APOS, '...', False, True),
            oblock('{', '}', '...', True, False,
                   words('function class do while for enum package if else enum switch catch try')),
            oblock('@if', '@end', '@if...@end', True, False),
            oblock('/*@', '@*/', '/*@...@*/', True, False),
            oblock('//', LF, '/**/', False, True),
            oblock('/*', '*/', '/**/', False, False)]),
    },
    'markup.xml': {
        'options': (DELIMS, SPECIAL, INTELLI, []),
        'keywords': [],
        'blocks': [block(APOS, '', 'DarkRed'),
                   block(QUOTE, QUOTE, 'DarkRed'),
                   block(APOS, APOS, 'DarkRed'),
                   block('"LT!--"', '"--GT"', 'DarkRed', whole=True)],
        'outline': outline(False, True, [E1, E2, E3], [
            oblock(QUOTE, QUOTE, '""', False, True),
            oblock(APOS, APOS, '""', False, True),
            oblock('"LT!--"', '"--GT"', 'Comment', False, True)]),
    },
    'PowerShell.xml': {
        'options': (DELIMS_PS, SPECIAL, '.', []),
        'keywords': [keyword_group('0000ff', False, PS_KEYWORDS, 33),
                     keyword_group('0000aa', False, PS_COMMANDS, 306, distinct=301),
                     keyword_group('408080', False, PS_ALIASES, 137)],
        # A help block "<# ... #>" is a comment over as many lines as it
        # takes, coloured as the "#" comments are; here-strings are strings
        # over theirs. The backtick escapes in a double-quoted string; a
        # single-quoted one takes every character as it stands.
        'blocks': [block(QUOTE, QUOTE, 'DarkRed', escapes=PS_ESCAPES),
                   block(APOS, APOS, 'DarkRed'),
                   block('LT#', '#GT', 'DarkGreen', whole=True),
                   block('@' + QUOTE, QUOTE + '@', 'DarkRed', whole=True),
                   block('@' + APOS, APOS + '@', 'DarkRed', whole=True),
                   block('#', '', 'DarkGreen')],
        # Comments come first, passed over as the C-like definitions pass over
        # theirs: a quote in help text or a comment must not open a string
        # that hides the rest of the script from folding. Strings of every
        # kind hide their braces and quotes; in them a quote is doubled or
        # escaped with a backtick, never with a backslash.
        'outline': outline(False, True, [E1, E2, E3], [
            oblock('LT#', '#GT', '...', False, True),
            oblock('#', LF, '...', False, True),
            oblock('@' + QUOTE, QUOTE + '@', '...', False, True, escapes=[]),
            oblock('@' + APOS, APOS + '@', '...', False, True, escapes=[]),
            oblock(QUOTE, QUOTE, '...', False, True, escapes=PS_ESCAPES + [DOUBLED_QUOTE]),
            oblock(APOS, APOS, '...', False, True, escapes=[APOS + APOS]),
            oblock('{', '}', '...', True, False,
                   words('function if else switch catch try for foreach do while workflow inlinescript'))]),
    },
    'Python.xml': {
        'options': (DELIMS, SPECIAL, INTELLI, [E1, E3]),
        'keywords': [keyword_group('0000ff', False, PY_KEYWORDS, 31),
                     keyword_group('ff0000', False, PY_EXCEPTIONS, 47),
                     keyword_group('0000ff', False, PY_BUILTINS, 92),
                     keyword_group('808080', False, PY_TYPES, 37)],
        # Three quotes are written in quotes, which the reading takes away.
        'blocks': [block('"' + 3 * QUOTE + '"', '"' + 3 * QUOTE + '"', 'DarkRed', whole=True),
                   block(3 * APOS, 3 * APOS, 'DarkRed', whole=True),
                   block(QUOTE, QUOTE, 'DarkRed', escapes=C_STRING),
                   block('#', '', 'DarkGreen')],
        'outline': None,
    },
    'sql.xml': {
        'options': (DELIMS, SPECIAL, INTELLI, [E1, E2, E3]),
        'keywords': [keyword_group('"blue"', False, SQL_KEYWORDS, 133)],
        'blocks': [block('//', '', 'DarkGreen'),
                   block('--', '', 'DarkGreen'),
                   block(QUOTE, QUOTE, 'DarkRed'),
                   block(APOS, APOS, 'DarkRed'),
                   block('/*', '*/', 'DarkGreen', whole=True)],
        'outline': None,
    },
    'VBScript.xml': {
        'options': (DELIMS_VBS, SPECIAL, '.', []),
        'keywords': [keyword_group('0000ff', False, VBS_FUNCTIONS, 107),
                     keyword_group('808080', False, VBS_OBJECTS, 10),
                     keyword_group('ff0000', False, VBS_TYPES, 23),
                     keyword_group('0000ff', False, VBS_OPERATORS, 8),
                     keyword_group('408080', False, VBS_CONSTANTS, 85),
                     keyword_group('0000ff', False, VBS_STATEMENTS, 55)],
        'blocks': [block(QUOTE, QUOTE, 'DarkRed'),
                   block(APOS, '', 'DarkGreen'),
                   block('REM', '', 'DarkGreen')],
        # Block words are whole words ("sub" is no block in "sub1", nor "For"
        # in "ForReading"); a string doubles its quotes and knows no backslash.
        'outline': outline(False, True, [E1, E3], [
            oblock(QUOTE, QUOTE, '...', False, True, escapes=[DOUBLED_QUOTE]),
            oblock('For', 'Next', '...', True, False),
            oblock('while', 'wend', '...', True, False),
            oblock('do', 'loop', '...', True, False),
            # A block If ends its row with "Then"; an If with a statement
            # after "Then" is one row and opens no block, and neither does
            # "ElseIf", which continues the block of its If.
            oblock('ElseIf', LF, '...', False, True),
            oblock('then' + LF, 'end if', '...', True, False),
            oblock('Select', 'end select', '...', True, False),
            oblock('Property', 'end property', '...', True, False),
            oblock('sub', 'end sub', '...', True, False),
            oblock('function', 'end function', '...', True, False),
            oblock('class', 'end class', '...', True, False),
            oblock(APOS, LF, '...', False, True),
            # "Exit For", "Exit Sub" and the like leave a block: their block
            # word opens none.
            oblock('Exit', LF, '...', False, True)]),
    },
    'web.xml': {
        'options': None,
        'keywords': [keyword_group('"darkmagenta"', False, WEB_TAGS, 45)],
        'words': [('<', '"blue"'), ('>', '"blue"')],
        'blocks': [block(QUOTE, QUOTE, 'Blue'),
                   block('<%', '%>', None, back='Yellow', whole=True),
                   block('<!--', '-->', 'DarkGreen')],
        'outline': None,
    },
}


def tf(value):
    return 'True' if value else 'False'


def render(name, d):
    out = []
    ind = lambda n: '  ' * n
    root = name != 'web.xml'
    base = 1 if root else 0
    if root:
        out.append('<SETTINGS>')
    if d['options'] is not None:
        wd, sd, ic, esc = d['options']
        out.append(ind(base) + '<OPTIONS>')
        out.append(ind(base + 1) + f'<WordDelimeters>{wd}</WordDelimeters>')
        out.append(ind(base + 1) + f'<SpecialDelimiters>{sd}</SpecialDelimiters>')
        out.append(ind(base + 1) + f'<IntelliSenseChars>{ic}</IntelliSenseChars>')
        if esc:
            out.append(ind(base + 1) + '<EscapeSequences>')
            out += [ind(base + 2) + f'<EscapeSequence>{e}</EscapeSequence>' for e in esc]
            out.append(ind(base + 1) + '</EscapeSequences>')
        out.append(ind(base) + '</OPTIONS>')

    out.append(ind(base) + '<COLOR_DATA>')
    for g in d['keywords']:
        out.append(ind(base + 1) + '<KEYWORDS>')
        out.append(ind(base + 2) + f'<CaseSensitive>{tf(g["case"])}</CaseSensitive>')
        out.append(ind(base + 2) + f'<Color>{g["color"]}</Color>')
        out += [ind(base + 2) + f'<Keyword>{w}</Keyword>' for w in g['words']]
        out.append(ind(base + 1) + '</KEYWORDS>')
    if d.get('words'):
        out.append(ind(base + 1) + '<WORDS>')
        for val, color in d['words']:
            out.append(ind(base + 2) + f'<WORD><Val>{val}</Val><Color>{color}</Color></WORD>')
        out.append(ind(base + 1) + '</WORDS>')
    out.append(ind(base + 1) + '<BLOCKS>')
    for b in d['blocks']:
        out.append(ind(base + 2) + '<BLOCK>')
        out.append(ind(base + 3) + f'<Start>{b["start"]}</Start>')
        if b['end']:
            out.append(ind(base + 3) + f'<End>{b["end"]}</End>')
        if b['color'] is not None:
            out.append(ind(base + 3) + f'<Color>"{b["color"]}"</Color>')
        if b['back'] is not None:
            out.append(ind(base + 3) + f'<BackColor>"{b["back"]}"</BackColor>')
        out.append(ind(base + 3) + f'<WholeText>{tf(b["whole"])}</WholeText>')
        render_escapes(out, ind(base + 3), b['escapes'])
        out.append(ind(base + 2) + '</BLOCK>')
    out.append(ind(base + 1) + '</BLOCKS>')
    out.append(ind(base) + '</COLOR_DATA>')

    o = d['outline']
    if o is not None:
        out.append(ind(base) + '<OUTLINE_DATA>')
        out.append(ind(base + 1) + f'<CaseSensitive>{tf(o["case"])}</CaseSensitive>')
        out.append(ind(base + 1) + f'<WholeWords>{tf(o["whole_words"])}</WholeWords>')
        out.append(ind(base + 1) + '<IgnoreOneLineBlocks>False</IgnoreOneLineBlocks>')
        out.append(ind(base + 1) + '<IncludeSpaceLines>True</IncludeSpaceLines>')
        out.append(ind(base + 1) + '<EscapeSequences>')
        out += [ind(base + 2) + f'<EscapeSequence>{e}</EscapeSequence>' for e in o['escapes']]
        out.append(ind(base + 1) + '</EscapeSequences>')
        out.append(ind(base + 1) + '<BLOCKS>')
        for b in o['blocks']:
            out.append(ind(base + 2) + '<BLOCK>')
            out.append(ind(base + 3) + f'<Start>{b["start"]}</Start>')
            out.append(ind(base + 3) + f'<End>{b["end"]}</End>')
            out.append(ind(base + 3) + f'<ReplaceString>{b["replace"]}</ReplaceString>')
            out.append(ind(base + 3) + f'<AllowNestedBlocks>{tf(b["nested"])}</AllowNestedBlocks>')
            out.append(ind(base + 3) + f'<Ignore>{tf(b["ignore"])}</Ignore>')
            if b['keywords']:
                out.append(ind(base + 3) + '<KEYWORDS>')
                out += [ind(base + 4) + f'<Keyword>{w}</Keyword>' for w in b['keywords']]
                out.append(ind(base + 3) + '</KEYWORDS>')
            render_escapes(out, ind(base + 3), b['escapes'])
            out.append(ind(base + 2) + '</BLOCK>')
        out.append(ind(base + 1) + '</BLOCKS>')
        out.append(ind(base) + '</OUTLINE_DATA>')

    out.append(ind(base) + '<HYPERLINKS>')
    out.append(ind(base + 1) + '<EnableHyperlinkSupport>True</EnableHyperlinkSupport>')
    out.append(ind(base + 1) + '<HighlightWithColor>True</HighlightWithColor>')
    out.append(ind(base + 1) + '<URLPrefixes>')
    out += [ind(base + 2) + f'<URLPrefix>{p}</URLPrefix>' for p in URL_PREFIXES]
    out.append(ind(base + 1) + '</URLPrefixes>')
    out.append(ind(base) + '</HYPERLINKS>')
    if root:
        out.append('</SETTINGS>')
    return '\r\n'.join(out) + '\r\n'


# Keys that two groups of one definition share; the later group's colour wins.
SHARED_KEYS = {'JScript.xml': {'Number', 'String'}, 'PowerShell.xml': {'FOREACH', 'CD'}}


def check_shared_keys(name, d):
    seen, shared = set(), set()
    for g in d['keywords']:
        keys = {w if g['case'] else w.upper() for w in g['words']}
        shared |= keys & seen
        seen |= keys
    assert shared == SHARED_KEYS.get(name, set()), (name, sorted(shared))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'res', 'languages')
    os.makedirs(target, exist_ok=True)
    for name, d in DEFINITIONS.items():
        check_shared_keys(name, d)
        data = '\ufeff' + render(name, d)
        with open(os.path.join(target, name), 'wb') as f:
            f.write(data.encode('utf-16-le'))


main()
