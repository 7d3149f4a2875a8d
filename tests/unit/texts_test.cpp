// Every literal text and name of the launcher, pinned byte for byte in code page 936, so a
// toolchain or editor change cannot alter a caption unseen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/text.h"
#include "texts.h"
#include "utf16_units.h"

namespace {

// The bytes of a text's whole array but its last, which must be the NUL.
std::string Hex(const char* text, size_t room) {
    std::string out;
    char byte[4];
    for (size_t i = 0; i + 1 < room; ++i) {
        snprintf(byte, sizeof byte, out.empty() ? "%02X" : " %02X", static_cast<unsigned char>(text[i]));
        out += byte;
    }
    return out;
}

// A text's name, where it lies and the room the compiler gave it there.
#define PINNED_TEXT(name) #name, kTexts.name, sizeof kTexts.name

struct Pinned {
    const char* name;
    const char* text;
    size_t room;
    const char* hex;
};

// Walks kTexts from byte from to byte to through the table, which must follow the order of
// its list: every byte of every array is pinned, the text, then its one NUL and no padding.
template <size_t n>
void ExpectExactBytes(const Pinned (&pinned)[n], size_t from, size_t to) {
    const char* const first = reinterpret_cast<const char*>(&kTexts);
    size_t next = from;  // where the text after the last one walked begins
    for (const Pinned& p : pinned) {
        const size_t at = static_cast<size_t>(p.text - first);
        EXPECT_EQ(at, next) << p.name << ": a text before it is not pinned, or the table is out of order";
        next = at + p.room;
        EXPECT_EQ(Hex(p.text, p.room), p.hex) << p.name;
        EXPECT_EQ(p.text[p.room - 1], '\0') << p.name;
        EXPECT_EQ(static_cast<size_t>(TextLength(p.text)), p.room - 1) << p.name << ": a NUL inside the text";
    }
    EXPECT_EQ(next, to) << "a text after the table's last is not pinned";
}

// Where the names begin: behind the texts, at the first name of names.inc.
size_t FirstName() { return static_cast<size_t>(kTexts.windowClass - reinterpret_cast<const char*>(&kTexts)); }

// The launcher's own texts (src/texts.inc); a build with other texts leaves this test out.
TEST(Texts, EveryTextHasItsExactBytes) {
    const Pinned pinned[] = {
        {PINNED_TEXT(caption),
         "52 50 47 E1 B0 F4 E1 B5 C7 C2 BD C6 F7 A1 AA B2 E2 CA D4 76 31 2E 30 B0 E6"},
        {PINNED_TEXT(aboutCaption),
         "B9 D8 D3 DA"},
        {PINNED_TEXT(repairCaption),
         "D3 CE CF B7 D0 DE B8 B4 A3 A8 B4 F2 B2 BB BF AA A3 A9"},
        {PINNED_TEXT(loadCaption),
         "D4 D8 C8 EB D3 CE CF B7"},
        {PINNED_TEXT(errorCaption),
         "B4 ED CE F3"},
        {PINNED_TEXT(fatalHeading),
         "D4 CB D0 D0 CA B1 B3 F6 B4 ED 21 0D 0A 0D 0A"},
        {PINNED_TEXT(codeLabel),
         "B4 ED CE F3 B4 FA C2 EB A3 BA"},
        {PINNED_TEXT(messageLabel),
         "B4 ED CE F3 D0 C5 CF A2 A3 BA"},
        {PINNED_TEXT(windowFailed),
         "D4 D8 C8 EB C6 F4 B6 AF B4 B0 BF DA CA A7 B0 DC"},
        {PINNED_TEXT(allocationFailed),
         "B7 D6 C5 E4 20 25 64 20 D7 D6 BD DA C4 DA B4 E6 CA A7 B0 DC 21"},
        {PINNED_TEXT(titleValue),
         "E1 B0 F4 E1 52 50 47 CC D8 B1 F0 C6 AA"},
        {PINNED_TEXT(aboutBoxCaption),
         "B9 D8 D3 DA B3 CC D0 F2"},
        {PINNED_TEXT(aboutBoxText),
         "B1 BE B3 CC D0 F2 D3 C9 C4 AB BF C2 B3 AC CE DE C1 C4 A3 AC B4 B4 BD A8 A1 A3 0D 0A "
         "C9 CF CF C2 D7 F3 D3 D2 B7 D6 B1 F0 CE AA D0 A1 CA FD BC FC C5 CC A1 FC A1 FD A1 FB "
         "A1 FA 20 20 20 45 6E 74 65 72 BB D8 B3 B5 BC FC CE AA 20 C8 B7 B6 A8 0D 0A B1 BE B0 "
         "E6 B1 BE CE AA B2 E2 CA D4 76 30 2E 32 B0 E6 D6 BB B2 E2 CA D4 C8 CB CE EF A3 AC BC "
         "BC C4 DC A3 AC B9 A5 BB F7 20 E1 B0 F4 E1 B8 C4 BE E7 C7 E9 0D 0A D3 A2 D3 EF 20 58 "
         "20 CE AA B2 CB B5 A5 BB F2 D5 DF 20 CA FD D7 D6 30 20 D2 B2 CA C7 B2 CB B5 A5"},
        {PINNED_TEXT(startFailedCaption),
         "D4 D8 C8 EB D3 CE CF B7 CA A7 B0 DC"},
        {PINNED_TEXT(startFailedIntro),
         "CE DE B7 A8 C6 F4 B6 AF D3 CE CF B7 A3 BA 0D 0A"},
        {PINNED_TEXT(reasonLabel),
         "D4 AD D2 F2 A3 BA"},
        {PINNED_TEXT(repairFailedCaption),
         "D3 CE CF B7 D0 DE B8 B4 CA A7 B0 DC"},
        {PINNED_TEXT(repairFailedIntro),
         "CE DE B7 A8 D0 B4 C8 EB D3 CE CF B7 C9 E8 D6 C3 CE C4 BC FE A3 BA 0D 0A"},
        {PINNED_TEXT(missingFilesCaption),
         "D3 CE CF B7 CE C4 BC FE B2 BB C8 AB"},
        {PINNED_TEXT(missingFilesIntro),
         "D3 CE CF B7 C9 E8 D6 C3 CE C4 BC FE 20 47 61 6D 65 2E 69 6E 69 20 CF D6 D4 DA C3 BB "
         "D3 D0 CE CA CC E2 A3 AC B5 AB D3 CE CF B7 C8 B1 C9 D9 CF C2 C1 D0 CE C4 BC FE A3 AC "
         "C8 D4 C8 BB B4 F2 B2 BB BF AA A3 BA 0D 0A 0D 0A"},
        {PINNED_TEXT(missingLibrary),
         "C8 B1 C9 D9 D2 FD C7 E6 BF E2 20"},
        {PINNED_TEXT(missingScripts),
         "C8 B1 C9 D9 BD C5 B1 BE CE C4 BC FE 20"},
        {PINNED_TEXT(missingPlayer),
         "C8 B1 C9 D9 D3 CE CF B7 D6 F7 B3 CC D0 F2 20"},
        {PINNED_TEXT(lookedInFolder),
         "A3 A8 D2 D1 D4 DA D3 CE CF B7 CE C4 BC FE BC D0 20"},
        {PINNED_TEXT(lookedAlsoInSystemFolders),
         "20 BA CD CF B5 CD B3 CE C4 BC FE BC D0 D6 D0 B2 E9 D5 D2 A3 A9"},
        {PINNED_TEXT(lookedOnlyInFolder),
         "20 D6 D0 B2 E9 D5 D2 A3 A9"},
        {PINNED_TEXT(unusableReasonLead),
         "A1 A3"},
        {PINNED_TEXT(missingFilesAdvice),
         "0D 0A C7 EB B4 D3 D3 CE CF B7 B5 C4 D4 AD CA BC B0 B2 D7 B0 B0 FC D6 D0 B0 D1 C8 B1 "
         "C9 D9 B5 C4 CE C4 BC FE B8 B4 D6 C6 B5 BD D3 CE CF B7 CE C4 BC FE BC D0 A1 A3"},
        {PINNED_TEXT(missingLibraryAdvice),
         "D2 FD C7 E6 BF E2 D2 B2 BF C9 D2 D4 CD A8 B9 FD B0 B2 D7 B0 20 52 50 47 20 4D 61 6B "
         "65 72 20 58 50 20 B5 C4 D4 CB D0 D0 CA B1 B0 FC A3 A8 52 54 50 A3 A9 BB F1 B5 C3 A3 "
         "AC CB FC BB E1 B0 D1 D2 FD C7 E6 BF E2 D7 B0 BD F8 CF B5 CD B3 CE C4 BC FE BC D0 A1 "
         "A3 C7 EB B2 BB D2 AA B4 D3 CD F8 C9 CF B5 A5 B6 C0 CF C2 D4 D8 20 44 4C 4C 20 CE C4 "
         "BC FE A1 A3"},
    };
    ExpectExactBytes(pinned, 0, FirstName());
}

// The launcher's own release facts (src/texts.inc), which only its version block carries: the
// numbers, and the names as the block's UTF-16 units.
TEST(Texts, ReleaseFactsAreTheLaunchersOwn) {
    const std::vector<unsigned> version = {LAUNCHER_VERSION};
    EXPECT_EQ(version, std::vector<unsigned>({1, 0, 0, 0}));
    // Read outside the checks, which spell their arguments out in code page 936.
    const std::wstring product = L"" LAUNCHER_PRODUCT_NAME, description = L"" LAUNCHER_FILE_DESCRIPTION,
                       company = L"" LAUNCHER_COMPANY_NAME;
    using testbed::Utf16Units;
    EXPECT_EQ(Utf16Units(product), "5C9A 7FCE 0052 0050 0047");
    EXPECT_EQ(Utf16Units(description), "5C9A 7FCE 0052 0050 0047");
    EXPECT_EQ(Utf16Units(company), "58A8 67EF");
}

// The names (src/names.inc), the same in every build, whatever its texts.
TEST(Names, EveryNameHasItsExactBytes) {
    const Pinned pinned[] = {
        {PINNED_TEXT(windowClass),
         "4C 61 6E 4C 69 6E 67 4C 61 75 6E 63 68 65 72 57 69 6E 64 6F 77"},
        {PINNED_TEXT(buttonClass),
         "42 55 54 54 4F 4E"},
        {PINNED_TEXT(aboutName),
         "B0 B4 C5 A5 33"},
        {PINNED_TEXT(repairName),
         "B0 B4 C5 A5 32"},
        {PINNED_TEXT(loadName),
         "B0 B4 C5 A5 31"},
        {PINNED_TEXT(decimalFormat),
         "25 64"},
        {PINNED_TEXT(unsignedFormat),
         "25 6C 75"},
        {PINNED_TEXT(lineEnd),
         "0D 0A"},
        {PINNED_TEXT(paragraphEnd),
         "0D 0A 0D 0A"},
        {PINNED_TEXT(space),
         "20"},
        {PINNED_TEXT(escapedLineBreak),
         "0D 0A"},
        {PINNED_TEXT(escapedCarriageReturn),
         "0D"},
        {PINNED_TEXT(escapedTab),
         "09"},
        {PINNED_TEXT(playerName),
         "5C 47 61 6D 65 2E 65 78 65"},
        {PINNED_TEXT(separator),
         "5C"},
        {PINNED_TEXT(game),
         "47 61 6D 65"},
        {PINNED_TEXT(iniExtension),
         "2E 69 6E 69"},
        {PINNED_TEXT(quote),
         "22"},
        {PINNED_TEXT(replacementExtension),
         "2E 6E 65 77"},
        {PINNED_TEXT(backupExtension),
         "2E 6F 6C 64"},
        {PINNED_TEXT(archiveName),
         "5C 47 61 6D 65 2E 72 67 73 73 61 64"},
        {PINNED_TEXT(libraryKey),
         "4C 69 62 72 61 72 79"},
        {PINNED_TEXT(libraryValue),
         "52 47 53 53 31 30 33 4A 2E 64 6C 6C"},
        {PINNED_TEXT(scriptsKey),
         "53 63 72 69 70 74 73"},
        {PINNED_TEXT(scriptsValue),
         "44 61 74 61 5C 53 63 72 69 70 74 73 2E 72 78 64 61 74 61"},
        {PINNED_TEXT(titleKey),
         "54 69 74 6C 65"},
        {PINNED_TEXT(rtp1Key),
         "52 54 50 31"},
        {PINNED_TEXT(rtp2Key),
         "52 54 50 32"},
        {PINNED_TEXT(rtp3Key),
         "52 54 50 33"},
        {PINNED_TEXT(emptyValue),
         ""},
        {PINNED_TEXT(sectionOpen),
         "5B"},
        {PINNED_TEXT(sectionClose),
         "5D"},
        {PINNED_TEXT(repairLockPrefix),
         "4C 61 6E 4C 69 6E 67 4C 61 75 6E 63 68 65 72 2E 47 61 6D 65 52 65 70 61 69 72 2E"},
        {PINNED_TEXT(backgroundResource),
         "42 41 43 4B 47 52 4F 55 4E 44"},
        {PINNED_TEXT(iconResource),
         "44 45 46 41 55 4C 54 5F 49 43 4F 4E"},
    };
    ExpectExactBytes(pinned, FirstName(), sizeof kTexts);
}

TEST(Names, RepairValuesMakeTheEngineLines) {
    // The six lines the repair leaves in section "Game", as key=value.
    EXPECT_STREQ(kTexts.emptyValue, "");
    EXPECT_STREQ(kTexts.libraryValue, "RGSS103J.dll");
    EXPECT_STREQ(kTexts.scriptsValue, "Data\\Scripts.rxdata");
}

}  // namespace
