// The program file itself: a 32-bit GUI executable that runs on a bare Windows, with its
// icon group, its built-in picture, its version block and no manifest.
#include <gtest/gtest.h>

#include <set>

#include "driver.h"
#include "utf16_units.h"

using namespace e2e;

namespace {

// Each test reads the launcher's file once. The size assertion stops a test on a file too small to
// hold the headers the other checks read.
class ProgramFile : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = LauncherExe();
        bytes_ = ReadWholeFile(path_);
        ASSERT_GT(bytes_.size(), 4096u);
    }
    // Follows e_lfanew from the DOS header to the PE headers, read with the 32-bit layout. Callers
    // check the signatures before trusting the fields.
    const IMAGE_NT_HEADERS32* Headers() const {
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes_.data());
        return reinterpret_cast<const IMAGE_NT_HEADERS32*>(bytes_.data() + dos->e_lfanew);
    }
    std::string path_;
    std::string bytes_;
};

TEST_F(ProgramFile, IsA32BitWindowsGuiProgramWithoutATimeStamp) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes_.data());
    ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
    const IMAGE_NT_HEADERS32* nt = Headers();
    ASSERT_EQ(nt->Signature, IMAGE_NT_SIGNATURE);
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    EXPECT_EQ(nt->FileHeader.TimeDateStamp, 0u);  // two builds of one commit are the same bytes
}

// DONT_RESOLVE_DLL_REFERENCES maps the image at its virtual layout, so an RVA plus base finds the
// import table, without loading any imported DLL or running the entry point. The descriptors end
// at one whose Name is 0. Names are lowercased because an import may spell a DLL in any letter
// case.
TEST_F(ProgramFile, ImportsOnlyDllsOfTheSystem) {
    HMODULE image = LoadLibraryExA(path_.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(image, nullptr);
    const BYTE* base = reinterpret_cast<const BYTE*>(image);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::set<std::string> imported;
    for (const auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         entry->Name != 0; ++entry) {
        std::string name = reinterpret_cast<const char*>(base + entry->Name);
        for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        imported.insert(name);
    }
    FreeLibrary(image);
    const std::set<std::string> system = {"kernel32.dll", "user32.dll", "gdi32.dll", "ole32.dll", "msvcrt.dll"};
    for (const std::string& name : imported) EXPECT_TRUE(system.count(name)) << name << " is not part of Windows";
    // ole32.dll must actually be imported, not merely allowed.
    EXPECT_TRUE(imported.count("ole32.dll"));
}

// Looks up an exact type, name and language. A missing resource gives an empty string, so the
// caller's comparison fails instead of reading through null.
std::string Resource(HMODULE module, const char* type, const char* name, WORD language) {
    HRSRC found = FindResourceExA(module, type, name, language);
    if (found == nullptr) return std::string();
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return std::string(data, SizeofResource(module, found));
}

// Callback for EnumResourceNamesA: the last argument carries the counter's address, and TRUE keeps
// the enumeration going.
BOOL CALLBACK CountName(HMODULE, LPCSTR, LPSTR, LONG_PTR count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

TEST_F(ProgramFile, CarriesTheIconSetAndPictureInTheNeutralLanguageAndNoManifest) {
    // LOAD_LIBRARY_AS_DATAFILE maps the file only for reading its resources.
    HMODULE module = LoadLibraryExA(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    const WORD neutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
    const std::string assets = ProgramFromEnvironment("ASSETS_DIR");

    EXPECT_EQ(Resource(module, RT_RCDATA, "BACKGROUND", neutral), ReadWholeFile(assets + "\\background.bmp"));

    // The group's seven entries are the icon file's seven images, in order and byte for byte.
    const std::string group = Resource(module, RT_GROUP_ICON, "DEFAULT_ICON", neutral);
    const std::string icon = ReadWholeFile(assets + "\\launcher.ico");
    // A group resource is a 6-byte header plus 14-byte entries, and an .ico file is a 6-byte
    // header plus 16-byte entries. Their first 12 bytes agree (size, colours, planes, bit count,
    // image bytes). The group then holds a 2-byte RT_ICON id, the file a 4-byte offset to the
    // image.
    ASSERT_EQ(group.size(), 6u + 7u * 14u);
    ASSERT_EQ(icon.size(), 84070u);
    for (int i = 0; i < 7; ++i) {
        const char* entry = group.data() + 6 + i * 14;
        const char* fileEntry = icon.data() + 6 + i * 16;
        EXPECT_EQ(std::string(entry, 12), std::string(fileEntry, 12)) << "entry " << i;
        const WORD id = *reinterpret_cast<const WORD*>(entry + 12);
        const DWORD size = *reinterpret_cast<const DWORD*>(fileEntry + 8);
        const DWORD offset = *reinterpret_cast<const DWORD*>(fileEntry + 12);
        // Each RT_ICON resource named by the group's id must equal the icon file's bytes at that
        // entry's offset and size.
        EXPECT_EQ(Resource(module, RT_ICON, MAKEINTRESOURCEA(id), neutral), icon.substr(offset, size)) << i;
    }

    int manifests = 0;
    // 24 is the numeric resource type of manifests (RT_MANIFEST), so the count stays 0 when the
    // file carries none.
    EnumResourceNamesA(module, MAKEINTRESOURCEA(24), CountName, reinterpret_cast<LONG_PTR>(&manifests));
    EXPECT_EQ(manifests, 0);
    FreeLibrary(module);
}

// The program is its artwork plus a small budget for code, tables, headers and the padding of
// file-aligned sections; the sections lie in the file as in memory, so Wine maps the artwork.
TEST_F(ProgramFile, StaysWithinItsSizeBudgetWithTheArtworkMapped) {
    // Six 4 KiB pages of code and one for each other section.
    constexpr unsigned kBudgetBeyondArtwork = 60 * 1024;
    const std::string assets = ProgramFromEnvironment("ASSETS_DIR");
    const size_t artwork =
        ReadWholeFile(assets + "\\background.bmp").size() + ReadWholeFile(assets + "\\launcher.ico").size();
    // Keeps the budget from being checked against missing or empty artwork.
    ASSERT_GT(artwork, 1000000u);
    EXPECT_LE(bytes_.size(), artwork + kBudgetBeyondArtwork)
        << bytes_.size() - artwork << " bytes beyond the artwork";
    const IMAGE_NT_HEADERS32* nt = Headers();
    // File and section alignment equal at 4096 is what lets each section lie in the file exactly
    // as in memory.
    EXPECT_EQ(nt->OptionalHeader.FileAlignment, 4096u);
    EXPECT_EQ(nt->OptionalHeader.SectionAlignment, 4096u);
}

using testbed::Utf16Units;

// The version block carries the release's facts as the build's texts file sets them (the
// launcher's own are pinned with its texts), in Simplified Chinese and Unicode, as the
// file's Properties read them.
TEST_F(ProgramFile, HasTheVersionBlockOfItsReleaseInSimplifiedChinese) {
    const std::wstring path = WidePath(path_);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::string block(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, &block[0]));
    WORD* translation = nullptr;
    UINT length = 0;
    ASSERT_TRUE(
        VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    // The Translation value's length is in bytes, so 4 is one language and code-page pair. 0x0804
    // is Simplified Chinese (PRC) and 1200 is UTF-16, the pair spelled 080404b0 in the
    // string-table query below.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0804);
    EXPECT_EQ(translation[1], 1200);

    const unsigned version[] = {LAUNCHER_VERSION};
    static_assert(sizeof version / sizeof version[0] == 4, "a version is four numbers");
    VS_FIXEDFILEINFO* fixed = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(version[1], version[0]));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(version[3], version[2]));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

    wchar_t versionText[48];
    swprintf(versionText, 48, L"%u.%u.%u.%u", version[0], version[1], version[2], version[3]);
    // The L"" prefix joined to each macro's narrow literal makes a wide literal of the build's
    // text. The values are then compared as UTF-16 units.
    const struct {
        const wchar_t* name;
        std::wstring value;
    } values[] = {{L"FileVersion", versionText},
                  {L"ProductVersion", versionText},
                  {L"FileDescription", L"" LAUNCHER_FILE_DESCRIPTION},
                  {L"ProductName", L"" LAUNCHER_PRODUCT_NAME},
                  {L"CompanyName", L"" LAUNCHER_COMPANY_NAME}};
    for (const auto& v : values) {
        wchar_t* text = nullptr;
        // Each string is looked up under the same language and code-page block the Translation
        // entry names.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\080404b0\\") + v.name;
        ASSERT_TRUE(VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &length))
            << NarrowPath(v.name);
        EXPECT_EQ(Utf16Units(text), Utf16Units(v.value)) << NarrowPath(v.name);
    }
}

}  // namespace
