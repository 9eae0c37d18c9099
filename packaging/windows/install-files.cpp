// konzol-files: the installer's and the uninstaller's list of the files an
// install wrote, so that nothing of the user's is ever replaced or removed.
//
//   konzol-files ours FOLDER            status 0 when FOLDER is missing, empty or
//                                       holds konzol's list; 1 when it holds
//                                       files of another origin
//   konzol-files record FOLDER FILE...  lists each FILE (a path inside FOLDER)
//                                       with its size and digest in FOLDER's list,
//                                       keeping what the list held of an earlier
//                                       install there that is still unchanged
//   konzol-files remove FOLDER          deletes each file on the list that is
//                                       unchanged, then the list, then bin, man
//                                       and FOLDER where they are left empty
//
// Status 2 with one line on standard error where the list cannot be read or
// written; remove names each file it keeps, changed since the install.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

const wchar_t list_name[] = L"konzol-files.txt";

struct Listed
{
    std::wstring path; // inside the folder, with backslashes
    std::uint64_t size = 0;
    std::uint64_t digest = 0;
};

int usage();
int ours(const std::wstring& folder);
int record(const std::wstring& folder, const std::vector<std::wstring>& files);
int remove(const std::wstring& folder);
std::optional<Listed> measured(const std::wstring& folder, const std::wstring& path);
std::optional<std::vector<Listed>> read_list(const std::wstring& folder);
bool write_list(const std::wstring& folder, const std::vector<Listed>& files);

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3 || argv[2][0] == L'\0')
        return usage();
    const std::wstring_view verb = argv[1];
    std::wstring folder = argv[2];
    while (folder.size() > 3 && folder.back() == L'\\')
        folder.pop_back();
    if (verb == L"ours" && argc == 3)
        return ours(folder);
    if (verb == L"record")
        return record(folder, {argv + 3, argv + argc});
    if (verb == L"remove" && argc == 3)
        return remove(folder);
    return usage();
}

namespace {

int usage()
{
    std::fputs("usage: konzol-files ours|remove FOLDER, or record FOLDER FILE...\n", stderr);
    return 2;
}

std::wstring inside(const std::wstring& folder, const std::wstring& path)
{
    return folder.back() == L'\\' ? folder + path : folder + L"\\" + path;
}

int ours(const std::wstring& folder)
{
    if (GetFileAttributesW(inside(folder, list_name).c_str()) != INVALID_FILE_ATTRIBUTES)
        return 0;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(inside(folder, L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    bool empty = true;
    do {
        const std::wstring_view name = found.cFileName;
        empty = empty && (name == L"." || name == L"..");
    } while (empty && FindNextFileW(search, &found));
    FindClose(search);
    return empty ? 0 : 1;
}

int record(const std::wstring& folder, const std::vector<std::wstring>& files)
{
    std::vector<Listed> list;
    for (const std::wstring& path : files) {
        const std::optional<Listed> file = measured(folder, path);
        if (!file) {
            std::fprintf(stderr, "konzol-files: %ls cannot be read\n",
                         inside(folder, path).c_str());
            return 2;
        }
        list.push_back(*file);
    }
    // What an earlier install here wrote and this one did not stays on the
    // list while it is unchanged, so that the uninstall takes it too.
    if (const std::optional<std::vector<Listed>> earlier = read_list(folder)) {
        for (const Listed& old : *earlier) {
            bool again = false;
            for (const Listed& now : list)
                again = again || CompareStringOrdinal(old.path.c_str(), -1, now.path.c_str(), -1,
                                                      TRUE) == CSTR_EQUAL;
            const std::optional<Listed> there = measured(folder, old.path);
            if (!again && there && there->size == old.size && there->digest == old.digest)
                list.push_back(old);
        }
    }
    if (!write_list(folder, list)) {
        std::fprintf(stderr, "konzol-files: %ls cannot be written\n",
                     inside(folder, list_name).c_str());
        return 2;
    }
    return 0;
}

int remove(const std::wstring& folder)
{
    const std::optional<std::vector<Listed>> list = read_list(folder);
    if (!list)
        return 0;
    for (const Listed& file : *list) {
        const std::optional<Listed> there = measured(folder, file.path);
        if (!there)
            continue;
        if (there->size == file.size && there->digest == file.digest)
            DeleteFileW(inside(folder, file.path).c_str());
        else
            std::fprintf(stderr, "konzol-files: %ls was changed since the install: kept\n",
                         inside(folder, file.path).c_str());
    }
    if (!DeleteFileW(inside(folder, list_name).c_str())) {
        std::fprintf(stderr, "konzol-files: %ls cannot be removed\n",
                     inside(folder, list_name).c_str());
        return 2;
    }
    // Only where nothing is left in them: a folder that holds a file of the
    // user's stays.
    RemoveDirectoryW(inside(folder, L"bin").c_str());
    RemoveDirectoryW(inside(folder, L"man").c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}

// The file's size and 64-bit FNV-1a digest; none where it cannot be read.
std::optional<Listed> measured(const std::wstring& folder, const std::wstring& path)
{
    const HANDLE file = CreateFileW(inside(folder, path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    Listed listed{path, 0, 0xcbf29ce484222325u};
    static unsigned char buffer[1 << 16];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0) && got > 0) {
        for (DWORD i = 0; i < got; i++)
            listed.digest = (listed.digest ^ buffer[i]) * 0x100000001b3u;
        listed.size += got;
    }
    CloseHandle(file);
    if (!ok)
        return std::nullopt;
    return listed;
}

// One line a file: its size, its digest in hex, and its path.
std::optional<std::vector<Listed>> read_list(const std::wstring& folder)
{
    std::FILE* f = _wfopen(inside(folder, list_name).c_str(), L"rb");
    if (f == nullptr)
        return std::nullopt;
    std::vector<Listed> list;
    unsigned long long size = 0, digest = 0;
    char path[MAX_PATH];
    while (std::fscanf(f, "%llu %llx %259[^\r\n]\n", &size, &digest, path) == 3) {
        std::wstring wide;
        for (const char* p = path; *p != '\0'; p++)
            wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
        list.push_back({wide, size, digest});
    }
    std::fclose(f);
    return list;
}

bool write_list(const std::wstring& folder, const std::vector<Listed>& files)
{
    std::FILE* f = _wfopen(inside(folder, list_name).c_str(), L"wb");
    if (f == nullptr)
        return false;
    for (const Listed& file : files) {
        std::string path;
        for (const wchar_t c : file.path)
            path += c < 0x80 ? static_cast<char>(c) : '?';
        std::fprintf(f, "%llu %016llx %s\r\n", static_cast<unsigned long long>(file.size),
                     static_cast<unsigned long long>(file.digest), path.c_str());
    }
    return std::fclose(f) == 0;
}

} // namespace
