// gdi-count PID: prints the number of GDI objects of process PID, counted
// inside it by gdi-probe.dll (GetGuiResources of another process is not
// answered under Wine).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gdi-count PID\n");
        return 2;
    }
    const DWORD pid = static_cast<DWORD>(std::strtoul(argv[1], nullptr, 10));
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring probe(self, n);
    probe = probe.substr(0, probe.find_last_of(L'\\') + 1) + L"gdi-probe.dll";

    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
    if (!process) {
        std::fprintf(stderr, "gdi-count: cannot open process %lu\n", pid);
        return 1;
    }
    const size_t bytes = (probe.size() + 1) * sizeof(wchar_t);
    void* remote = VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
    WriteProcessMemory(process, remote, probe.c_str(), bytes, nullptr);
    auto load = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
    HANDLE thread = CreateRemoteThread(process, nullptr, 0, load, remote, 0, nullptr);
    if (!thread) {
        std::fprintf(stderr, "gdi-count: no thread in process %lu\n", pid);
        return 1;
    }
    WaitForSingleObject(thread, 60000);
    CloseHandle(thread);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);

    char folder[MAX_PATH], path[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    std::snprintf(path, sizeof path, "%sgdi-count-%lu.txt", folder, pid);
    FILE* in = std::fopen(path, "r");
    unsigned long count = 0;
    if (!in || std::fscanf(in, "%lu", &count) != 1) {
        std::fprintf(stderr, "gdi-count: the probe wrote nothing\n");
        return 1;
    }
    std::fclose(in);
    std::remove(path);
    std::printf("%lu\n", count);
    return 0;
}
