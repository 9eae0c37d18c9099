// konzol-path: the installer's and the uninstaller's hand on the system PATH.
// PATH is a list of entries, and a long one: NSIS's own strings hold 1,024
// characters, so a PATH read and written through them is cut. This program
// reads the whole value, changes one entry and nothing else, and leaves a
// PATH that it cannot handle whole as it was.
//
//   konzol-path add FOLDER      puts FOLDER at the end of PATH, unless it is on it
//   konzol-path remove FOLDER   takes every entry that is FOLDER off PATH
//   konzol-path has FOLDER      status 0 when FOLDER is on PATH, 1 when not
//
// add and remove end with status 0 when they changed PATH, 3 when it was as
// asked already (FOLDER on it, or not), and 2 with one line on standard
// error when PATH was left as it was. An add that a remove undoes gives back
// the same bytes: the separator the add wrote goes with the entry, and a
// Path value that the add made is taken away again. A FOLDER with a ; in its
// name cannot stand on PATH: add refuses it.
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

const wchar_t environment_key[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
// Windows' bound on an environment variable, its terminating NUL included.
constexpr std::size_t longest_path = 32767 - 1;

struct Path
{
    std::wstring text;
    DWORD type = REG_EXPAND_SZ;
};

struct Entry
{
    std::size_t begin;
    std::size_t end;
};

int usage();
int fail(const char* why, LSTATUS status);
std::optional<Path> read_path(HKEY key, LSTATUS& status);
LSTATUS write_path(HKEY key, const Path& path);
std::vector<Entry> entries_of(std::wstring_view text, std::wstring_view folder);
bool same_folder(std::wstring_view entry, std::wstring_view folder);
std::wstring_view bare(std::wstring_view entry);

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3 || argv[2][0] == L'\0') {
        return usage();
    }
    const std::wstring_view verb = argv[1];
    const std::wstring_view folder = argv[2];
    const bool has = verb == L"has";
    if (!has && verb != L"add" && verb != L"remove") {
        return usage();
    }
    const REGSAM access = has ? KEY_QUERY_VALUE : KEY_QUERY_VALUE | KEY_SET_VALUE;
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, environment_key, 0, access, &key);
    if (status != ERROR_SUCCESS) {
        return fail("the system environment cannot be opened", status);
    }
    std::optional<Path> path = read_path(key, status);
    if (!path) {
        RegCloseKey(key);
        return fail("PATH cannot be read whole", status);
    }
    const std::vector<Entry> found = entries_of(path->text, folder);
    if (has) {
        RegCloseKey(key);
        return found.empty() ? 1 : 0;
    }
    if ((verb == L"add" && !found.empty()) || (verb == L"remove" && found.empty())) {
        RegCloseKey(key);
        return 3;
    }
    if (verb == L"add" && folder.find(L';') != folder.npos) {
        RegCloseKey(key);
        return fail("a folder whose name holds ; cannot stand on PATH", ERROR_SUCCESS);
    }

    std::wstring& text = path->text;
    if (verb == L"add") {
        if (text.empty()) {
            text = folder;
        } else if (text.back() == L';') {
            text.append(folder).push_back(L';');
        } else {
            text.append(L";").append(folder);
        }
        if (text.size() > longest_path) {
            RegCloseKey(key);
            return fail("PATH would grow longer than Windows allows", ERROR_SUCCESS);
        }
    } else {
        // From the last, so that the earlier places stay where they are.
        for (auto at = found.rbegin(); at != found.rend(); ++at) {
            if (at->begin > 0) {
                text.erase(at->begin - 1, at->end - at->begin + 1);
            } else {
                text.erase(0, at->end < text.size() ? at->end + 1 : at->end);
            }
        }
    }
    // A PATH that the remove leaves empty goes: an empty value names no
    // folder, and the add that made it found none.
    status = text.empty() ? RegDeleteValueW(key, L"Path") : write_path(key, *path);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        return fail("PATH cannot be written", status);
    }
    // New consoles and Explorer take the changed environment.
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                        reinterpret_cast<LPARAM>(L"Environment"), SMTO_ABORTIFHUNG, 5000, nullptr);
    return 0;
}

namespace {

int usage()
{
    std::fputs("usage: konzol-path add|remove|has FOLDER\n", stderr);
    return 2;
}

int fail(const char* why, LSTATUS status)
{
    if (status == ERROR_SUCCESS) {
        std::fprintf(stderr, "konzol-path: %s; PATH is left as it was\n", why);
    } else {
        std::fprintf(stderr, "konzol-path: %s (error %ld); PATH is left as it was\n", why,
                     static_cast<long>(status));
    }
    return 2;
}

// The value as it is stored: not expanded, REG_SZ or REG_EXPAND_SZ. A PATH
// that does not exist yet is an empty one.
std::optional<Path> read_path(HKEY key, LSTATUS& status)
{
    Path path;
    std::vector<wchar_t> buffer(4096);
    for (;;) {
        DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
        status =
            RegGetValueW(key, nullptr, L"Path", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                         &path.type, buffer.data(), &bytes);
        if (status == ERROR_FILE_NOT_FOUND) {
            path.type = REG_EXPAND_SZ;
            status = ERROR_SUCCESS;
            return path;
        }
        if (status == ERROR_MORE_DATA) {
            buffer.resize(bytes / sizeof(wchar_t) + 1);
            continue;
        }
        if (status != ERROR_SUCCESS) {
            return std::nullopt;
        }
        // RegGetValueW ends the text with a NUL, and counts it.
        std::size_t length = bytes / sizeof(wchar_t);
        while (length > 0 && buffer[length - 1] == L'\0') {
            --length;
        }
        path.text.assign(buffer.data(), length);
        return path;
    }
}

LSTATUS write_path(HKEY key, const Path& path)
{
    const DWORD bytes = static_cast<DWORD>((path.text.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, L"Path", 0, path.type,
                          reinterpret_cast<const BYTE*>(path.text.c_str()), bytes);
}

// The places of the entries that name FOLDER.
std::vector<Entry> entries_of(std::wstring_view text, std::wstring_view folder)
{
    std::vector<Entry> found;
    std::size_t begin = 0;
    for (;;) {
        std::size_t end = text.find(L';', begin);
        if (end == text.npos) {
            end = text.size();
        }
        if (same_folder(text.substr(begin, end - begin), folder)) {
            found.push_back({begin, end});
        }
        if (end == text.size()) {
            return found;
        }
        begin = end + 1;
    }
}

// Windows' names ignore case, and an entry may be quoted or end in a backslash.
bool same_folder(std::wstring_view entry, std::wstring_view folder)
{
    entry = bare(entry);
    folder = bare(folder);
    return !entry.empty() &&
           CompareStringOrdinal(entry.data(), static_cast<int>(entry.size()), folder.data(),
                                static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
}

std::wstring_view bare(std::wstring_view entry)
{
    if (entry.size() >= 2 && entry.front() == L'"' && entry.back() == L'"') {
        entry = entry.substr(1, entry.size() - 2);
    }
    while (!entry.empty() && entry.back() == L'\\') {
        entry.remove_suffix(1);
    }
    return entry;
}

} // namespace
