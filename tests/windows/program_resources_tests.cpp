// Both programs carry an icon and version information, as Explorer shows them: the icon
// drawn from the title art at four sizes, the version the one the programs print.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// Wine reaches the build machine's folders through Z:.
std::wstring ProgramPath(const char* name) {
    std::string path = std::string("Z:") + MI_PROGRAMS_FOLDER + "/" + name;
    return std::wstring(path.begin(), path.end());
}

std::wstring VersionString(const std::wstring& program, const wchar_t* field) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    if (size == 0) return L"";
    std::string block(size, '\0');
    if (!GetFileVersionInfoW(program.c_str(), 0, size, block.data())) return L"";
    wchar_t* value = nullptr;
    UINT length = 0;
    std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + field;
    if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length)) return L"";
    return std::wstring(value, length > 0 ? length - 1 : 0);
}

BOOL CALLBACK CountIcon(HMODULE, LPCWSTR, LPWSTR, LONG_PTR count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

TEST(ProgramResources, BothProgramsHaveTheIconAndTheirVersion) {
    const std::string version = MI_VERSION;
    for (const char* name : {"magicitems.exe", "magicitems-tables.exe"}) {
        SCOPED_TRACE(name);
        std::wstring program = ProgramPath(name);
        EXPECT_EQ(VersionString(program, L"ProductVersion"), std::wstring(version.begin(), version.end()));
        EXPECT_EQ(VersionString(program, L"ProductName"), L"Magic Items");
        std::string file(name);
        EXPECT_EQ(VersionString(program, L"OriginalFilename"), std::wstring(file.begin(), file.end()));

        HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr) << GetLastError();
        // RT_GROUP_ICON and RT_ICON, as wide names.
        int groups = 0, images = 0;
        EnumResourceNamesW(module, MAKEINTRESOURCEW(14), CountIcon, reinterpret_cast<LONG_PTR>(&groups));
        EnumResourceNamesW(module, MAKEINTRESOURCEW(3), CountIcon, reinterpret_cast<LONG_PTR>(&images));
        EXPECT_EQ(groups, 1);
        EXPECT_EQ(images, 4);
        // Windows draws the small one in the title bar and the taskbar.
        HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0));
        EXPECT_NE(icon, nullptr) << GetLastError();
        if (icon != nullptr) DestroyIcon(icon);
        FreeLibrary(module);
    }
}

}  // namespace
