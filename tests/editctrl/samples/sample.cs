// Keeps the last lines written to it, for a status window.
using System;
using System.Collections.Generic;

namespace Tools.Logging
{
    /// <summary>A log that forgets all but its newest lines.</summary>
    public sealed class TailLog : IDisposable
    {
        #region Fields
        private readonly Queue<string> lines = new Queue<string>();
        private readonly int capacity;
        private bool disposed;
        private const string Folder = @"C:\temp\new folder\";
        private const string Banner = @"The ""tail"" of {0}
in C:\logs\ for {1}";
        #endregion

        public TailLog(int capacity)
        {
            if (capacity <= 0) throw new ArgumentOutOfRangeException("capacity");
            this.capacity = capacity;
        }

        public event EventHandler Changed;

        public void Write(string line)
        {
            lock (lines)
            {
                while (lines.Count >= capacity) lines.Dequeue();
                lines.Enqueue(line ?? string.Empty);
            }
            Changed?.Invoke(this, EventArgs.Empty);
        }

        public IEnumerable<string> Lines()
        {
            foreach (var line in lines.ToArray())
            {
                yield return line.Replace('\t', ' ');
            }
        }

        public string Describe(int count)
        {
            switch (count)
            {
                case 0: return string.Format("{0} is empty", Folder);
                default:
                    try
                    {
                        return string.Format(Banner, count, Folder.Trim('"'));
                    }
                    catch (FormatException)
                    {
                        return $@"{count} lines in {Folder}\";
                    }
            }
        }

        /* Nothing to release but the handlers. */
        public void Dispose()
        {
            if (disposed) return;
            Changed = null;
            disposed = true;
        }

        public override string ToString() => $"{lines.Count} lines, \"newest\" last";
    }
}
