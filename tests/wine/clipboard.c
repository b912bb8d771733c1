/* The Windows clipboard of a Wine prefix, read on the Windows side for the
 * desktop tests: what a program copies reaches X's clipboard only now and
 * then, while another Windows program of the prefix always finds it.
 *
 *     clipboard.exe empty      empties it
 *     clipboard.exe FILE       writes its text to FILE, UTF-8; exits with 1
 *                              while it holds no text, 2 while another
 *                              program has it open
 *
 * Wine passes a console program's output on through a pipe only now and
 * then, so the text goes through a file. */

#include <stdio.h>
#include <string.h>
#include <windows.h>

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2)
        return 3;
    if (!OpenClipboard(NULL))
        return 2;
    if (wcscmp(argv[1], L"empty") == 0) {
        int emptied = EmptyClipboard();
        CloseClipboard();
        return emptied ? 0 : 2;
    }
    int status = 1;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const wchar_t *text = data ? GlobalLock(data) : NULL;
    if (text != NULL) {
        int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
        char *utf8 = HeapAlloc(GetProcessHeap(), 0, size);
        WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, size, NULL, NULL);
        FILE *out = _wfopen(argv[1], L"wb");
        status = out != NULL && fwrite(utf8, 1, size - 1, out) == (size_t)(size - 1) && fclose(out) == 0 ? 0 : 3;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return status;
}
