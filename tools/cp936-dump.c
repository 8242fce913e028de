/* Prints what WideCharToMultiByte makes of every UTF-16 unit in code page
 * 936, one line a unit: "XXXX" and the bytes in hex. Built with mingw and
 * run under Wine (or on Windows) for tools/cp936-extras.py:
 *   x86_64-w64-mingw32-gcc tools/cp936-dump.c -o cp936-dump.exe
 *   tools/wine-run.sh cp936-dump.exe > cp936.txt */
#include <windows.h>
#include <stdio.h>

int main(void) {
    for (unsigned int unit = 1; unit < 0x10000; ++unit) {
        WCHAR wide = (WCHAR)unit;
        char bytes[8];
        int count = WideCharToMultiByte(936, 0, &wide, 1, bytes, sizeof bytes, NULL, NULL);
        printf("%04X", unit);
        for (int i = 0; i < count; ++i) printf(" %02X", (unsigned char)bytes[i]);
        printf("\n");
    }
    return 0;
}
