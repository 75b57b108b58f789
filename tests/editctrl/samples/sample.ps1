<#
.Synopsis
    Lists the log files of a folder that are older than a number of days,
    and removes them when asked ("-Remove").
.Parameter Days
    How old a file must be, in days; the default is 14, for two weeks.
    A file in use is listed; "-Remove" tries it and says so if it cannot.
.Example
    ./sample.ps1 -Folder C:\Logs -Days 30
#>
param(
    [string]$Folder = ".",
    [int]$Days = 14,
    [switch]$Remove
)

# The cut-off date; a file last written before it is old.
$limit = (Get-Date).AddDays(-$Days)

function Get-OldLog {
    param([string]$Path)
    begin { $count = 0 }
    process {
        Get-ChildItem -Path $Path -Filter '*.log' |
            Where-Object { $_.LastWriteTime -lt $limit } |
            ForEach-Object {
                $count++
                $_
            }
    }
    end { Write-Verbose "found $count old files # not a comment" }
}

$old = @(Get-OldLog -Path $Folder)
Write-Host "Hello `"$env:USERNAME`" and more, ``quoted`` in ""$Folder"""
$archive = "C:\Logs\Archive\"
$title = $Folder.Trim('"', "'")
$header = @"
Stage 1 report for $Name, written in "$Folder"
# not a comment; { not a block
"@
$footer = @'
End of report for $Name: if anything failed,
see 'errors.log' and { this } is plain text
'@
if ($old.Count -eq 0) {
    Write-Host "Nothing to do in `"$Folder`"."
    return
} elseif ($Remove) {
    foreach ($file in $old) {
        try {
            Remove-Item -LiteralPath $file.FullName -ErrorAction Stop
        } catch {
            Write-Warning ('could not remove ' + $file.Name + ': ' + $_)
        } finally {
            $done = $true
        }
    }
} else {
    $old | % { $_.Name } | sort
    switch ($old.Count) {
        1 { 'one file' }
        default { "$($old.Count) files" }
    }
}
gci $Folder | ? { $_.PSIsContainer } | ft Name
