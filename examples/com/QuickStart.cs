// Vextrane quick start in C#, late bound through dynamic (no interop assembly needed).
// Build as x64 to use the 64-bit DLL, as x86 for the 32-bit one (AnyCPU runs as x64 on a
// 64-bit Windows). The host objects are COM-visible classes that answer calls by name.
using System;
using System.Runtime.InteropServices;

[ComVisible(true), ClassInterface(ClassInterfaceType.AutoDispatch)]
public class Loader
{
    public int Lines, Arcs;
    public void Clear() { Lines = 0; Arcs = 0; }
    public void AddLine(ref string layer, ref float x1, float y1, ref float x2, float y2) { Lines++; }
    public void AddArc(ref string layer, ref float cx, float cy, ref float radius, object startAngle, float endAngle) { Arcs++; }
}

[ComVisible(true), ClassInterface(ClassInterfaceType.AutoDispatch)]
public class Templates
{
    public string Var(string name) => name.ToUpperInvariant() == "HOLE" ? "FO,9,{L},{B},{R},{T}" : "";
}

[ComVisible(true), ClassInterface(ClassInterfaceType.AutoDispatch)]
public class Variables
{
    private readonly System.Collections.Generic.Dictionary<string, string> values = new();
    public void Add(string name, string value) => values[name.ToUpperInvariant()] = value;
    public string Var(string name) => values.TryGetValue(name.ToUpperInvariant(), out var v) ? v : "";
    public string ValutaAll(string text)
    {
        for (int open = text.IndexOf('{'); open >= 0; open = text.IndexOf('{'))
        {
            int close = text.IndexOf('}', open);
            text = text.Substring(0, open) + Var(text.Substring(open + 1, close - open - 1)) + text.Substring(close + 1);
        }
        return text;
    }
}

[ComVisible(true), ClassInterface(ClassInterfaceType.AutoDispatch)]
public class Environment
{
    private readonly Variables variables = new();
    public object GetObject(string name) => variables;
}

public static class QuickStart
{
    [STAThread]
    public static void Main()
    {
        dynamic cad;
        try
        {
            cad = Activator.CreateInstance(Type.GetTypeFromProgID("Vextrane.cad", true));
        }
        catch (COMException e)
        {
            // Not registered for this process's bitness: class not registered (0x80040154) or
            // invalid class string (0x800401F3).
            Console.WriteLine($"cannot create Vextrane.cad: 0x{e.ErrorCode:X8}: {e.Message}; " +
                              "register the Vextrane.dll of this process's bitness (docs/com.md)");
            return;
        }
        try
        {
            // Drawing calls, then the preview, from which the user saves the DWG file.
            cad.Init("", 1.0f);
            cad.SetCurrentLayer("Outline");
            cad.DrawRectangle(0.0, 0.0, 600.0, 400.0, 0, 0, 1);
            cad.DrawString2("Side panel 600 x 400", 20.0, 380.0, 12.0, 0.0, 0);
            string name = @"C:\drawings\panel";
            cad.Save(ref name);
            cad.Termina();

            // A file read back through a loader.
            var loader = new Loader();
            bool read = cad.LoadEntities(@"C:\drawings\panel.DWG", loader);
            Console.WriteLine(read ? $"{loader.Lines} lines, {loader.Arcs} arcs" : "cannot read the file");

            // A panel job saved straight to a file.
            cad.ElaboraJob(false, "I,SIDE,600,400,18\r\nS,HOLE,L=95,B=95,R=105,T=105",
                           @"C:\drawings\side.dwg", null, new Templates(), new Environment());
        }
        catch (COMException e)
        {
            // A call that fails: an argument of the wrong type (DISP_E_TYPEMISMATCH, 0x80020005)
            // or beyond its range (DISP_E_OVERFLOW, 0x8002000A), or the component's own failure
            // with its reason (E_FAIL, 0x80004005), as docs/com.md lists them.
            Console.WriteLine($"Vextrane error 0x{e.ErrorCode:X8}: {e.Message}");
        }
    }
}
