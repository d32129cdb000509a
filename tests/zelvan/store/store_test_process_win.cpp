// The probe process on Windows. There is no per-process file size limit here (see FileSizeLimit).
#include "store_test_support.h"

#include <stdexcept>
#include <windows.h>

namespace storetest {

namespace {

// One argument as the C runtime's command-line parser reads it back: quoted when it is empty or holds a
// blank, a tab or a quote; backslashes doubled only where they come before a quote.
std::wstring quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

std::wstring wide(const std::string& utf8) {
    const int size =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(std::size_t(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), out.data(), size);
    return out;
}

} // namespace

int runOpenProbe(const std::filesystem::path& folder, const std::string& box) {
    const std::filesystem::path program = BOX_OPEN_PROBE;
    std::wstring commandLine =
        quoted(program.wstring()) + L" " + quoted(folder.wstring()) + L" " + quoted(wide(box));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &child))
        throw std::runtime_error("cannot start " + program.string());
    ::CloseHandle(child.hThread);
    ::WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(child.hProcess, &status);
    ::CloseHandle(child.hProcess);
    return int(status);
}

} // namespace storetest
