/*
 * Reads a list of names from a text file and writes them sorted, one a line,
 * with the count at the end. Runs under the script host.
 */
var fso = new ActiveXObject("Scripting.FileSystemObject");
var ForReading = 1, ForWriting = 2;

// Names that differ only in case are the same name.
function compareNames(a, b) {
    var x = a.toLowerCase(), y = b.toLowerCase();
    if (x < y) {
        return -1;
    } else if (x > y) {
        return 1;
    }
    return 0;
}

function readNames(path) {
    var names = new Array();
    var file = fso.OpenTextFile(path, ForReading);
    try {
        while (!file.AtEndOfStream) {
            var line = file.ReadLine().replace(/^\s+|\s+$/g, '');
            if (line.length > 0 && line.charAt(0) != '#') names.push(line);
        }
    } catch (e) {
        WScript.Echo("cannot read " + path + ": " + e.message);
    } finally {
        file.Close();
    }
    return names;
}

var args = WScript.Arguments;
var input = args.length > 0 ? args(0) : "names.txt";
var names = readNames(input).sort(compareNames);
var out = fso.CreateTextFile(input + ".sorted", true);
for (var i = 0; i < names.length; i++) {
    out.WriteLine(names[i]);
}
out.WriteLine("// " + names.length + " names, \"sorted\"");
out.Close();
/*@cc_on
@if (@_jscript_version >= 5)
    WScript.Echo(typeof names + " of " + Math.max(names.length, 0));
@end
@*/
if (isNaN(parseInt(names.length, 10)) || names.length === undefined) WScript.Quit(1);
